#pragma once

#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>

class MainWindow;
class Navigator;

// The customer display's root, in a process of its own: its own window and
// navigator with the display's screen at "/" and "/presentation", in
// English and the light look. Whatever the arguments, it shows the display.
class SubApp {
public:
    explicit SubApp(QStringList arguments = {});
    ~SubApp();
    SubApp(const SubApp &) = delete;
    SubApp &operator=(const SubApp &) = delete;

    // On the frame the arguments name, else full screen.
    void show();

    MainWindow *window() const { return m_window.get(); }
    Navigator *navigator() const;
    std::optional<QRect> frame() const { return m_frame; }

    // "--frame=x,y,w,h" as the cashier window passes it; nothing when absent
    // or not four numbers with a size.
    static std::optional<QRect> frameFromArguments(const QStringList &arguments);

private:
    std::unique_ptr<MainWindow> m_window;
    std::optional<QRect> m_frame;
};
