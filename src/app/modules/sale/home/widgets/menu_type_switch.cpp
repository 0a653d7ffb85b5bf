/*
 * Draws the title's menu switch and follows two controller states: one decides whether it is
 * visible, the other which picture it paints. Changes arrive through property notifiers into
 * follow(), which refreshes visibility and tooltip and schedules a repaint. A click runs the given
 * press action, or else goes to the controller.
 */
#include "menu_type_switch.h"

#include "core/theme/app_styles.h"
#include "modules/sale/home/home_controller.h"

#include <QPainter>

MenuTypeSwitch::MenuTypeSwitch(HomeController *controller, std::function<void()> press, QWidget *parent)
    : QAbstractButton(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("menuTypeSwitch"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    QPointer<HomeController> owner = controller;
    connect(this, &QAbstractButton::clicked, this, [owner, press = std::move(press)] {
        if (press)
            press();
        else if (owner)
            owner->switchMenuType();
    });
    if (controller) {
        // Kept in m_notifiers because a QPropertyNotifier unsubscribes when it is destroyed.
        m_notifiers.push_back(controller->state.customMenuEnabled.addNotifier([this] { follow(); }));
        m_notifiers.push_back(controller->state.showCustomMenu.addNotifier([this] { follow(); }));
    }
    // Notifiers run on changes only, so the starting state is taken here.
    follow();
}

QString MenuTypeSwitch::imageName() const
{
    const bool desktop = m_controller && m_controller->state.showCustomMenu.value();
    return desktop ? QStringLiteral("switch_menu_type_0") : QStringLiteral("switch_menu_type_1");
}

void MenuTypeSwitch::follow()
{
    setVisible(m_controller && m_controller->state.customMenuEnabled.value());
    setToolTip(imageName());
    update();
}

void MenuTypeSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? AppColorStyle::primary().darker(115) : AppColorStyle::primary());
    p.drawRoundedRect(box, 8, 8);
    p.setBrush(Qt::white);
    // At 40 by 40 the box is 32 square and this area 18 square.
    const QRectF inner = box.adjusted(7, 7, -7, -7);
    if (m_controller && m_controller->state.showCustomMenu.value()) {
        // Back to the product panel: three rows.
        const qreal bar = inner.height() / 5;
        // Steps of two bars leave gaps as high as a bar: with bars of 3.6 the tops are 0, 7.2 and
        // 14.4, ending at 18.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(inner.left(), inner.top() + i * 2 * bar, inner.width(), bar), 1, 1);
        return;
    }
    // To the desktop: a grid of four tiles.
    const qreal gap = 3;
    const qreal side = (inner.width() - gap) / 2;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRoundedRect(QRectF(inner.left() + col * (side + gap), inner.top() + row * (side + gap), side, side), 2, 2);
}
