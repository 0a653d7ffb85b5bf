#include "main_window.h"

#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/wheel_guard.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPointer<MainWindow> &primaryWindow()
{
    static QPointer<MainWindow> window;
    return window;
}
} // namespace

MainWindow *MainWindow::primary()
{
    return primaryWindow().data();
}

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_overlays(new OverlayLayer(this)),
      m_navigator(new Navigator(m_pages, m_overlays, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The screen sizes the window, never its pages: a page that asks for
    // more room than the screen has would push the window past its edges.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_pages);
    if (!primaryWindow())
        primaryWindow() = this;
    WheelGuard::install();
}

// The routes' controllers close while the pages still exist.
MainWindow::~MainWindow()
{
    delete m_navigator;
}
