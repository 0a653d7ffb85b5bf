#include "windows_cds_service.h"

#include "routes/shell_settings.h"

#include "common/json.h"
#include "common/logging/log_util.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>

namespace {

// The display process, a child of the application object so that it ends
// with the cashier window at the latest.
class ProcessDisplayWindow final : public WindowsCDSService::DisplayWindow {
public:
    ProcessDisplayWindow(const QString &arguments, const QRect &frame)
        : m_process(new QProcess(QCoreApplication::instance()))
    {
        QProcess *process = m_process;
        QObject::connect(process, &QProcess::errorOccurred, process, [process] {
            logE(QStringLiteral("Customer display: ") + process->errorString());
        });
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       WindowsCDSService::processArguments(arguments, frame));
    }

    void close() override
    {
        if (m_process && m_process->state() != QProcess::NotRunning)
            m_process->terminate();
    }

private:
    QPointer<QProcess> m_process;
};

// The display does not read it; it names the window's role.
QString windowArgumentText()
{
    Json args = Json::object();
    args["args1"] = "Sub window";
    args["args3"] = true;
    args["business"] = "business_test";
    return QString::fromStdString(args.dump());
}

} // namespace

WindowsCDSService &WindowsCDSService::instance()
{
    static WindowsCDSService service;
    return service;
}

QList<QRect> WindowsCDSService::getWindowsScreenList() const
{
    if (m_lister)
        return m_lister();
    QList<QRect> frames;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return frames;
    for (const QScreen *screen : QGuiApplication::screens())
        frames.append(screen->geometry());
    return frames;
}

QRect WindowsCDSService::targetFrame(const QList<QRect> &screens, const QString &displayId)
{
    if (screens.isEmpty())
        return {};
    bool isNumber = false;
    const int number = displayId.trimmed().toInt(&isNumber);
    if (isNumber && number >= 1 && number <= screens.size())
        return screens.at(number - 1);
    return screens.last();
}

void WindowsCDSService::showWindowsSubScreen()
{
    try {
        const QList<QRect> screens = getWindowsScreenList();
        if (screens.isEmpty())
            return;
        const QRect frame = targetFrame(screens, ShellSettings::current().displayId());
        const QString arguments = windowArgumentText();
        m_window = m_opener ? m_opener(arguments, frame)
                            : std::make_unique<ProcessDisplayWindow>(arguments, frame);
    } catch (const std::exception &error) {
        logE(QStringLiteral("showWindowsSubScreen fail"), error);
    }
}

void WindowsCDSService::closeWindowsSubScreen()
{
    try {
        if (m_window)
            m_window->close();
    } catch (const std::exception &error) {
        logE(QStringLiteral("closeWindowsSubScreen fail"), error);
    }
    m_window.reset();
}

QStringList WindowsCDSService::processArguments(const QString &arguments, const QRect &frame)
{
    return {QStringLiteral("multi_window"), arguments,
            QStringLiteral("--frame=%1,%2,%3,%4")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())};
}
