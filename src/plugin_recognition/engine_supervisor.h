#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

using RecognitionLog = std::function<void(const QString &)>;

// Finds, starts and stops the recognition engine program.
class EngineSupervisor {
public:
    virtual ~EngineSupervisor() = default;
    // The configured program as a file that exists; false also when none is set.
    virtual bool programExists() const = 0;
    virtual bool isRunning(const RecognitionLog &log) = 0;
    // Starts it detached: it outlives the terminal. False with the reason.
    virtual bool start(QString *error) = 0;
    // What the started program wrote so far: standard output, standard error.
    virtual std::pair<QString, QString> output() const = 0;
    // Only the started process and processes of the configured program.
    virtual QCoro::Task<bool> stop(RecognitionLog log) = 0;
};

// On Linux: a QProcess started detached with its output in two files of the
// log folder, found again by /proc/<pid>/exe; stopped with SIGTERM, SIGKILL
// after 2 s on the clock.
class LinuxEngineSupervisor final : public EngineSupervisor {
public:
    LinuxEngineSupervisor(QString program, QString logFolder);

    bool programExists() const override;
    bool isRunning(const RecognitionLog &log) override;
    bool start(QString *error) override;
    std::pair<QString, QString> output() const override;
    QCoro::Task<bool> stop(RecognitionLog log) override;

private:
    QList<qint64> runningProcesses() const;
    QString programName() const;

    QString m_program;
    QString m_logFolder;
    qint64 m_started = 0;
};
