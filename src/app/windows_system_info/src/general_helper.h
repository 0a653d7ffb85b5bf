#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Runs one program with its arguments, no shell between, and waits for it.
struct CommandOutput {
    int exitCode = -1;
    QByteArray output;
};
using CommandRunner = std::function<CommandOutput(const QString &program, const QStringList &arguments)>;

// Runs the inventory's commands and turns their "Name : value" output into
// records; the formatters turn records into the inventory map's sections.
class GeneralHelper {
public:
    explicit GeneralHelper(CommandRunner runner);

    // PowerShell first; on a failing exit its command line of the fallback
    // table through the shell, with every "=" read as ":"; else "".
    QString powerShell(const QString &command) const;
    // The command line that stands in for a PowerShell command, "" for none.
    static QString fallbackFor(const QString &command);

    static QVariantMap getValueAsMap(const QString &text, const QString &separator);
    static QList<QVariantMap> getValueAsList(const QString &text, const QString &separator);

    static QVariantMap formatChassis(QVariantMap record);
    static QVariantMap formatMemoryLayout(const QList<QVariantMap> &records);
    static QVariantMap formatDiskLayout2(const QList<QVariantMap> &records);
    static QVariantMap formatNetworkDetailsdata(const QList<QVariantMap> &records);
    static QVariantMap formatGraphics(const QList<QVariantMap> &basicDisplayParams,
                                      const QList<QVariantMap> &desktopMonitors,
                                      const QList<QVariantMap> &screens,
                                      const QList<QVariantMap> &connectionParams,
                                      const QList<QVariantMap> &videoControllers);

private:
    CommandRunner m_runner;
};

// The real runner: QProcess, standard output only.
CommandOutput runProcess(const QString &program, const QStringList &arguments);
