#pragma once

#include "common/json.h"

#include <QProcess>
#include <QString>

// The built printer simulator as its own process, on a free port, writing
// its jobs into a folder of the test's. Stopped with the object.
class PrinterSimProcess {
public:
    // mode: "accept", "close" or "stall"; withPty also opens its serial side.
    explicit PrinterSimProcess(QString outFolder, QString mode = QStringLiteral("accept"), bool withPty = false);
    ~PrinterSimProcess();
    PrinterSimProcess(const PrinterSimProcess &) = delete;
    PrinterSimProcess &operator=(const PrinterSimProcess &) = delete;

    // Starts it and reads its ready line; false when it does not come.
    bool start();
    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    // The pseudo-terminal's slave, for the built-in printer; empty without one.
    QString ptyPath() const { return m_ptyPath; }

    // job-N.json once the simulator has written it whole; null when it
    // never does.
    Json awaitJob(int number) const;
    QString transcript(int number) const;
    // The text of each line event of a job, in order.
    static QStringList linesOf(const Json &job);

private:
    QString m_folder;
    QString m_mode;
    bool m_withPty = false;
    QString m_ptyPath;
    QProcess m_process;
    quint16 m_port = 0;
};
