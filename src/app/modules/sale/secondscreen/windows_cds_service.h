#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

// Opens and closes the customer display: a second process of this program
// in the display role, placed full-size on one of the screens.
class WindowsCDSService {
public:
    // A display window that was opened; destroying it leaves the window be.
    class DisplayWindow {
    public:
        virtual ~DisplayWindow() = default;
        virtual void close() = 0;
    };
    // Opens a window with the argument text on frame.
    using WindowOpener =
        std::function<std::unique_ptr<DisplayWindow>(const QString &arguments, const QRect &frame)>;
    using ScreenLister = std::function<QList<QRect>()>;

    static WindowsCDSService &instance();

    // The connected screens' full frames; empty when they cannot be listed.
    QList<QRect> getWindowsScreenList() const;
    // On the screen numbered (from 1) by the configured customer display,
    // else on the last screen; nothing without a screen.
    void showWindowsSubScreen();
    void closeWindowsSubScreen();
    bool secondDisplayAvailable() const { return m_window != nullptr; }

    // The screen numbered by displayId (from 1), else the last one.
    static QRect targetFrame(const QList<QRect> &screens, const QString &displayId);

    // Tests replace how windows open and which screens there are; empty
    // functions restore the process and the platform's screens.
    void setWindowOpener(WindowOpener opener) { m_opener = std::move(opener); }
    void setScreenLister(ScreenLister lister) { m_lister = std::move(lister); }

    // The display process's arguments: the role, the argument text and the
    // frame, which SubApp reads back.
    static QStringList processArguments(const QString &arguments, const QRect &frame);

private:
    WindowsCDSService() = default;

    std::unique_ptr<DisplayWindow> m_window;
    WindowOpener m_opener;
    ScreenLister m_lister;
};
