#include "main_window.h"

#include "core/navigator.h"
#include "core/overlay_layer.h"

#include <QStackedWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_overlays(new OverlayLayer(this)),
      m_navigator(new Navigator(m_pages, m_overlays, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

// The routes' controllers close while the pages still exist.
MainWindow::~MainWindow()
{
    delete m_navigator;
}
