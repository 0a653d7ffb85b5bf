#pragma once

#include <memory>

class MainWindow;
class Navigator;

// The cashier window's root: the main window with its navigator over the
// route table, starting at the start page "/". Make it after the services
// are registered, then show it.
class MyApp {
public:
    MyApp();
    ~MyApp();
    MyApp(const MyApp &) = delete;
    MyApp &operator=(const MyApp &) = delete;

    // Full screen.
    void show();

    MainWindow *window() const { return m_window.get(); }
    Navigator *navigator() const;

private:
    std::unique_ptr<MainWindow> m_window;
};
