#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class Navigator;
class QStackedWidget;

// With QIVPOS_READY_LINE=1, prints "qivpos-ready <route> <ms>" (ms since the
// process started) the first time the start page and the login screen have
// painted, for the cold-start measure.
class ReadyLine : public QObject {
    Q_OBJECT
public:
    ReadyLine(Navigator *navigator, QStackedWidget *pages);

    static bool enabled();
    // Milliseconds since this process was started.
    static qint64 processAgeMs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Navigator *m_navigator;
    QStackedWidget *m_pages;
    QSet<QString> m_printed;
};
