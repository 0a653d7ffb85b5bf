#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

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

// A dialog of a neighbour whose screen is not built yet: the title, "not
// built yet" and a close button. Completes when it closes.
QCoro::Task<> showNotBuiltDialog(QString title);
