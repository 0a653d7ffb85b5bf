#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DisplayChannelServer;
class DisplayChannelClient;

// Opens and closes the customer display: a second process of this program
// in the display role, placed full-size on one of the screens and fed its
// messages over a local channel.
class WindowsCDSService {
public:
    // A display window that was opened; destroying it leaves the window be.
    class DisplayWindow {
    public:
        virtual ~DisplayWindow() = default;
        virtual void close() = 0;
        // One message text for this window.
        virtual void deliver(const QString &text) { (void)text; }
        // True once the window's process has ended.
        virtual bool ended() const { return false; }
        virtual qint64 processId() const { return 0; }
    };
    // Opens a window with the argument text on frame.
    using WindowOpener =
        std::function<std::unique_ptr<DisplayWindow>(const QString &arguments, const QRect &frame)>;
    using ScreenLister = std::function<QList<QRect>()>;
    // Method name, argument and the sending window's id (0: the cashier's).
    using MethodHandler =
        std::function<void(const QString &method, const QString &argument, qint64 senderId)>;

    static WindowsCDSService &instance();

    // The connected screens' full frames; empty when they cannot be listed.
    QList<QRect> getWindowsScreenList() const;
    // On the screen numbered (from 1) by the configured customer display,
    // else on the last screen; nothing without a screen.
    void showWindowsSubScreen();
    void closeWindowsSubScreen();
    // A display started here is neither closed nor ended.
    bool secondDisplayAvailable() const;
    // Every display started here that has not ended gets the text; nothing
    // without a configured display number.
    void sendDataToWindowsCDS(const QString &text);

    // The display's side: the channel it was started with, and the handler
    // its controller installs; the channel connects once both are there.
    void setParentChannel(QString serverName, QString token);
    void installMethodHandler(MethodHandler handler);
    void removeMethodHandler();
    // Called when the cashier's side closes the channel.
    void setOnParentClosed(std::function<void()> onClosed) { m_onParentClosed = std::move(onClosed); }

    // The screen numbered by displayId (from 1), else the last one.
    static QRect targetFrame(const QList<QRect> &screens, const QString &displayId);

    // Tests replace how windows open and which screens there are; empty
    // functions restore the process and the platform's screens.
    void setWindowOpener(WindowOpener opener) { m_opener = std::move(opener); }
    void setScreenLister(ScreenLister lister) { m_lister = std::move(lister); }
    // The program a display runs; empty is this executable.
    void setDisplayProgram(QString path) { m_program = std::move(path); }
    // The channel's listening name, empty before the first display.
    QString channelServerName() const;
    // The process of the display shown last, 0 without one.
    qint64 displayProcessId() const { return m_window ? m_window->processId() : 0; }
    // Closes every channel at once, as when the cashier's side goes away.
    void dropChannels();

    // The display process's arguments: the role, the argument text and the
    // frame, which SubApp reads back, then the channel and its token.
    static QStringList processArguments(const QString &arguments, const QRect &frame,
                                        const QString &channel = {}, const QString &token = {});
    // The channel name and token of a display process's arguments, empty
    // when it was started without one.
    static std::pair<QString, QString> channelFromArguments(const QStringList &arguments);

private:
    WindowsCDSService();
    ~WindowsCDSService();
    void forgetEnded();
    void connectParentChannel();

    std::shared_ptr<DisplayWindow> m_window;
    std::vector<std::shared_ptr<DisplayWindow>> m_subWindows;
    WindowOpener m_opener;
    ScreenLister m_lister;
    QString m_program;
    DisplayChannelServer *m_server = nullptr;

    QString m_parentServerName;
    QString m_parentToken;
    MethodHandler m_handler;
    DisplayChannelClient *m_client = nullptr;
    std::function<void()> m_onParentClosed;
};
