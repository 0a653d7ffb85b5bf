#include "windows_cds_service.h"

#include "data/services/second_screen/display_channel.h"
#include "config/shell_settings.h"

#include "common/clock.h"
#include "common/json.h"
#include "common/logging/log_util.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace {

constexpr qint64 kEndAfterCloseMs = 2000;

// The display process, a child of the application object so that it ends
// with the cashier window at the latest, and its end of the channel.
class ProcessDisplayWindow final : public WindowsCDSService::DisplayWindow {
public:
    ProcessDisplayWindow(const QString &program, const QString &arguments, const QRect &frame,
                         DisplayChannel *channel, const QString &serverName)
        : m_process(new QProcess(QCoreApplication::instance()))
        , m_channel(channel)
        , m_ended(std::make_shared<bool>(false))
        , m_closed(std::make_shared<bool>(false))
    {
        QProcess *process = m_process;
        channel->setParent(process);
        QObject::connect(process, &QProcess::errorOccurred, process, [process] {
            logE(QStringLiteral("Customer display: ") + process->errorString());
        });
        QObject::connect(process, &QProcess::finished, process,
                         [process, channel, ended = m_ended, closed = m_closed](int code) {
                             *ended = true;
                             if (!*closed) {
                                 logE(QStringLiteral("Customer display ended by itself, exit code %1")
                                          .arg(code));
                                 channel->abandon(QStringLiteral("ended"));
                             }
                             process->deleteLater();
                         });
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                       WindowsCDSService::processArguments(arguments, frame, serverName,
                                                           channel->token()));
    }

    void close() override
    {
        *m_closed = true;
        if (m_channel)
            m_channel->close();
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        // The display quits when its channel closes; one that does not is ended.
        QPointer<QProcess> process = m_process;
        Clock::instance().startTimer(kEndAfterCloseMs, [process] {
            if (process && process->state() != QProcess::NotRunning)
                process->kill();
        });
    }

    void deliver(const QString &text) override
    {
        if (m_channel && !*m_ended)
            m_channel->send(text);
    }

    bool ended() const override { return *m_ended; }
    qint64 processId() const override { return m_process ? m_process->processId() : 0; }

private:
    QPointer<QProcess> m_process;
    QPointer<DisplayChannel> m_channel;
    std::shared_ptr<bool> m_ended;
    std::shared_ptr<bool> m_closed;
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

const QString kChannelPrefix = QStringLiteral("--channel=");
const QString kTokenPrefix = QStringLiteral("--token=");

} // namespace

WindowsCDSService::WindowsCDSService() = default;
WindowsCDSService::~WindowsCDSService() = default;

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
        if (m_opener) {
            m_window = m_opener(arguments, frame);
        } else {
            if (!m_server)
                m_server = new DisplayChannelServer(QCoreApplication::instance());
            if (!m_server->ensureListening())
                return;
            m_window = std::make_shared<ProcessDisplayWindow>(m_program, arguments, frame,
                                                              m_server->open(),
                                                              m_server->serverName());
        }
        if (m_window)
            m_subWindows.push_back(m_window);
    } catch (const std::exception &error) {
        logE(QStringLiteral("showWindowsSubScreen fail"), error);
    }
}

void WindowsCDSService::dropChannels()
{
    if (m_server)
        m_server->dropAll();
}

QString WindowsCDSService::channelServerName() const
{
    return m_server ? m_server->serverName() : QString();
}

void WindowsCDSService::closeWindowsSubScreen()
{
    try {
        if (m_window)
            m_window->close();
    } catch (const std::exception &error) {
        logE(QStringLiteral("closeWindowsSubScreen fail"), error);
    }
    std::erase(m_subWindows, m_window);
    m_window.reset();
    removeMethodHandler();
}

void WindowsCDSService::forgetEnded()
{
    std::erase_if(m_subWindows, [](const std::shared_ptr<DisplayWindow> &w) { return w->ended(); });
    if (m_window && m_window->ended())
        m_window.reset();
}

bool WindowsCDSService::secondDisplayAvailable() const
{
    return std::any_of(m_subWindows.cbegin(), m_subWindows.cend(),
                       [](const std::shared_ptr<DisplayWindow> &w) { return !w->ended(); });
}

void WindowsCDSService::sendDataToWindowsCDS(const QString &text)
{
    if (ShellSettings::current().displayId().trimmed().isEmpty())
        return;
    try {
        forgetEnded();
        const std::vector<std::shared_ptr<DisplayWindow>> windows = m_subWindows;
        for (const std::shared_ptr<DisplayWindow> &window : windows)
            window->deliver(text);
    } catch (const std::exception &error) {
        logE(QStringLiteral("sendDataToWindowsCDS fail"), error);
    }
}

void WindowsCDSService::setParentChannel(QString serverName, QString token)
{
    m_parentServerName = std::move(serverName);
    m_parentToken = std::move(token);
    connectParentChannel();
}

void WindowsCDSService::installMethodHandler(MethodHandler handler)
{
    m_handler = std::move(handler);
    connectParentChannel();
}

void WindowsCDSService::removeMethodHandler()
{
    m_handler = {};
}

void WindowsCDSService::connectParentChannel()
{
    if (m_client || !m_handler || m_parentServerName.isEmpty())
        return;
    m_client = new DisplayChannelClient(
        m_parentServerName, m_parentToken,
        [this](const QString &text) {
            // Only the cashier's window writes on this connection.
            if (m_handler)
                m_handler(QStringLiteral("data"), text, 0);
        },
        QCoreApplication::instance());
    QObject::connect(m_client, &DisplayChannelClient::closed, m_client, [this] {
        if (m_onParentClosed)
            m_onParentClosed();
    });
    m_client->connectToParent();
}

QStringList WindowsCDSService::processArguments(const QString &arguments, const QRect &frame,
                                                const QString &channel, const QString &token)
{
    QStringList list{QStringLiteral("multi_window"), arguments,
                     QStringLiteral("--frame=%1,%2,%3,%4")
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(frame.width())
                         .arg(frame.height())};
    if (!channel.isEmpty()) {
        list.append(kChannelPrefix + channel);
        list.append(kTokenPrefix + token);
    }
    return list;
}

std::pair<QString, QString> WindowsCDSService::channelFromArguments(const QStringList &arguments)
{
    QString channel;
    QString token;
    for (const QString &argument : arguments) {
        if (argument.startsWith(kChannelPrefix))
            channel = argument.mid(kChannelPrefix.size());
        else if (argument.startsWith(kTokenPrefix))
            token = argument.mid(kTokenPrefix.size());
    }
    return {channel, token};
}
