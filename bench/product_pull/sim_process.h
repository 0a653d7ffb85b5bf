#pragma once

#include <QProcess>
#include <QString>

// The built cloud simulator in a process of its own, serving a catalogue of
// uniform products from a store that is kept between runs: seeded on the
// first start, served as it is on the later ones with the same seed and size.
class SimProcess {
public:
    ~SimProcess();

    // Starts and waits for the ready line; exits the program on failure. The
    // console goes to logPath (a line per request would fill a pipe).
    void start(const QString &storePath, const QString &logPath, qint64 products, quint64 seed,
               const QString &merchant);
    void stop();

    QString baseUrl() const;
    // Processor time used by the simulator so far.
    double cpuSeconds() const;

private:
    QProcess m_process;
    quint16 m_port = 0;
};
