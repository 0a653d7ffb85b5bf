/*
 * Lays a shade and a panel over a page and moves the panel by one number, the shown fraction,
 * which place() turns into geometry. Opening builds the content, raises both layers and runs an
 * animation that feeds place(); closing and resizing call place() directly. The open flag makes
 * repeated calls harmless.
 */
#include "drawer_host.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// One value shared by all hosts; a change takes effect at the next opening.
int &slideMsecs()
{
    static int msecs = DrawerHost::openMsecs;
    return msecs;
}
} // namespace

void DrawerHost::setSlideDuration(int msecs)
{
    slideMsecs() = msecs;
}

DrawerHost::DrawerHost(QWidget *page, std::function<QWidget *()> buildContent, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_build(std::move(buildContent))
    , m_shade(new QWidget(this))
    , m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("drawerHost"));
    m_page->setParent(this);
    m_shade->setObjectName(QStringLiteral("drawerShade"));
    m_shade->setAttribute(Qt::WA_StyledBackground);
    m_shade->setStyleSheet(QStringLiteral("#drawerShade { background: rgba(0,0,0,90); }"));
    m_shade->installEventFilter(this);
    m_shade->hide();
    m_panel->setObjectName(QStringLiteral("drawer"));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel->hide();
}

void DrawerHost::openDrawer()
{
    if (m_open)
        return;
    m_open = true;
    // Deferred deletion lets old content finish any handler of its own that is still running.
    if (m_content)
        m_content->deleteLater();
    if (m_build) {
        m_content = m_build();
        m_panel->layout()->addWidget(m_content);
    }
    m_shade->show();
    m_shade->raise();
    m_panel->show();
    m_panel->raise();
    if (m_slide)
        m_slide->stop();
    if (slideMsecs() <= 0) {
        place(1);
        return;
    }
    auto *slide = new QVariantAnimation(this);
    m_slide = slide;
    slide->setDuration(slideMsecs());
    // Starts at the current fraction, which closeDrawer() leaves at 0.
    slide->setStartValue(m_shown);
    slide->setEndValue(1.0);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { place(value.toDouble()); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void DrawerHost::closeDrawer()
{
    if (!m_open)
        return;
    m_open = false;
    // Stopped first, or a later animation step would move the panel out again after place(0).
    if (m_slide)
        m_slide->stop();
    // Closing is at once: the action behind it must not wait for a slide.
    place(0);
    m_shade->hide();
    m_panel->hide();
}

void DrawerHost::place(qreal shown)
{
    m_shown = shown;
    const int width = qMin(drawerWidth, this->width());
    // At width 265 a fraction of 0 gives x = -265, just out of sight, 0.8 gives -53 and 1 gives 0.
    m_panel->setGeometry(qRound((shown - 1) * width), 0, width, height());
    m_shade->setGeometry(rect());
}

void DrawerHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_page->setGeometry(rect());
    place(m_shown);
}

bool DrawerHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shade && event->type() == QEvent::MouseButtonPress) {
        closeDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
