/*
 * Keeps one shared pair of window size and design size and derives the scale ratios from it.
 * attach() picks the root widget, whose resize events reach update() through the event filter, and
 * update() emits changed() when either size moves.
 */
#include "screen_units.h"

#include "core/responsive.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

ScreenUnits *ScreenUnits::instance()
{
    static ScreenUnits *units = new ScreenUnits(QCoreApplication::instance());
    return units;
}

void ScreenUnits::attach(QWidget *root, WindowKind kind)
{
    if (m_root)
        m_root->removeEventFilter(this);
    m_root = root;
    m_kind = kind;
    if (!root)
        return;
    root->installEventFilter(this);
    // Changing the kind alone can move the design size.
    m_design = {};
    // The cleared design size matches neither design, so this call emits changed() even for an
    // unchanged window size.
    update(root->size());
}

void ScreenUnits::update(QSize windowSize)
{
    // A 360 by 640 window takes the 720 by 1280 design, so scaleWidth() is 0.5; the customer
    // display skips the phone test.
    const QSize design = m_kind == WindowKind::customerDisplay || !Responsive::isMobile(windowSize)
                             ? desktopDesign
                             : mobileDesign;
    if (windowSize == m_window && design == m_design)
        return;
    m_window = windowSize;
    m_design = design;
    emit changed();
}

bool ScreenUnits::isMobile() const
{
    return m_design == mobileDesign;
}

qreal ScreenUnits::textScaleFactor() const
{
    return isMobile() ? 1.1 : 1.0;
}

qreal ScreenUnits::scaleWidth() const
{
    return m_window.width() > 0 ? qreal(m_window.width()) / m_design.width() : 1.0;
}

qreal ScreenUnits::scaleHeight() const
{
    return m_window.height() > 0 ? qreal(m_window.height()) / m_design.height() : 1.0;
}

Qt::ScreenOrientations ScreenUnits::preferredOrientations() const
{
    if (isMobile())
        return Qt::PortraitOrientation;
    return Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
}

bool ScreenUnits::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == QEvent::Resize)
        update(m_root->size());
    return false;
}
