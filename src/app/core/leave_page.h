#pragma once

#include "core/main_window.h"
#include "core/navigator.h"

#include <QWidget>

#include <any>

// Closes a route's page on the navigator of its window (the primary
// window's when it is in none), with the route's result.
inline void leavePage(const QWidget *page, std::any result = {})
{
    auto *main = qobject_cast<MainWindow *>(page->window());
    if (!main)
        main = MainWindow::primary();
    if (main)
        main->navigator()->removePage(page, std::move(result));
}
