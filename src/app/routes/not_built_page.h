#pragma once

#include <QWidget>

// The page of a route whose screen is not built yet; its module replaces
// the row in place.
class NotBuiltPage : public QWidget {
    Q_OBJECT
public:
    explicit NotBuiltPage(const QString &routeName, QWidget *parent = nullptr);

    QString routeName() const { return m_routeName; }

private:
    QString m_routeName;
};
