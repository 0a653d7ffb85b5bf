/*
 * Shows one menu entry and reports taps on it through a callback. The entry does not select
 * itself: a tap only calls m_onTap, and the look changes when the owner calls setSelected().
 */
#include "setting_function_list_module.h"

#include "core/theme/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

SettingFunctionListModule::SettingFunctionListModule(SettingIcons::Kind icon, QString title,
                                                     QString subtitle, std::function<void()> onTap,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_iconKind(icon)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("settingEntry"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    m_icon = new QLabel;
    m_icon->setFixedSize(24, 24);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("settingEntryTitle"));
    texts->addWidget(m_title);
    auto *sub = new QLabel(subtitle);
    sub->setObjectName(QStringLiteral("settingEntrySubtitle"));
    sub->setWordWrap(true);
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(sub);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    // Gives the icon its pixmap and the title its style, so it must come after both labels are
    // made.
    setSelected(false);
}

// The icon is drawn anew because its colour is part of the pixmap; update() then repaints the tint
// and bar.
void SettingFunctionListModule::setSelected(bool selected)
{
    m_selected = selected;
    const QColor colour = selected ? AppColorStyle::primary() : QColor(0x9E, 0x9E, 0x9E);
    m_icon->setPixmap(SettingIcons::icon(m_iconKind, 22, colour).pixmap(22, 22));
    AppTextStyle::normalMedium()
        .withColor(selected ? AppColorStyle::primary() : AppColorStyle::highlight())
        .applyTo(m_title);
    update();
}

void SettingFunctionListModule::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must be inside the entry, so dragging off before letting go cancels the tap. An
    // empty callback is skipped, as calling it would throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap)
        m_onTap();
}

void SettingFunctionListModule::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor tint = AppColorStyle::primary();
    // 26 of 255 is about a tenth, so the entry's background shows through.
    tint.setAlpha(26);
    p.fillRect(rect(), tint);
    // The short bar at the entry's end.
    p.setBrush(AppColorStyle::primary());
    // Half the height, centred: an entry 64 high gets a bar of 32 from y 16 to 48, in the last 4
    // pixels of the width.
    const qreal bar = height() * 0.5;
    p.drawRoundedRect(QRectF(width() - 4, (height() - bar) / 2, 4, bar), 2, 2);
}
