/*
 * Shows the lock screen: a panel with the time, an avatar, the user's name and buttons to unlock
 * or switch user, painted over a background picture. Unlock opens a PIN pad, whose entry goes to
 * LockController::validate; a refusal updates the pad's wait, and an accepted PIN closes the pad
 * and calls unlocked. The pad's coroutines can outlast the screen, so they hold the controller by
 * QPointer and check it before use.
 */
#include "lock_page.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/pin/app_pin.h"
#include "core/responsive.h"
#include "modules/framework/lock/lock_controller.h"
#include "modules/framework/login/login_icons.h"
#include "modules/framework/login/pin_pad_wait.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Pictures are kept per flavor: for a flavor "x", avatar.png becomes
// ":/assets/images/x/avatar.png".
QString imagePath(const char *name)
{
    return QStringLiteral(":/assets/images/") + FlavorService::flavor() + u'/' +
           QString::fromLatin1(name);
}

// The round avatar ringed in the primary colour, with its black dot.
class LockAvatar : public QWidget {
public:
    explicit LockAvatar(QWidget *parent) : QWidget(parent), m_picture(imagePath("avatar.png"))
    {
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(6, 6, 40, 40);
        QPainterPath clip;
        clip.addEllipse(circle);
        // The round clip is for the picture only. Left in place, it would cut off the outer half
        // of the ring and part of the dot.
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(circle.toRect(), m_picture);
        painter.restore();
        painter.setPen(QPen(AppColorStyle::primary(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::black);
        // The circle ends at 46, so the dot's centre is at 42, 42. With radius 6 and its outline
        // it reaches just under 49 and fits the 52 pixel widget.
        painter.drawEllipse(QPointF(circle.right() - 4, circle.bottom() - 4), 6, 6);
    }

private:
    QPixmap m_picture;
};

// A free coroutine, so its arguments are copied into its own frame and stay valid while it is
// suspended, whatever becomes of the lambda that called it.
QCoro::Task<bool> validateThenAskWait(QPointer<LockController> controller, PinPadWait wait,
                                      QString pin)
{
    if (!controller)
        co_return false;
    const bool accepted = co_await controller->validate(std::move(pin));
    // The controller is checked a second time because it may have been destroyed during the login.
    if (!accepted && controller)
        wait.set(co_await controller->pinWait());
    co_return accepted;
}

QCoro::Task<> openUnlockPad(QPointer<LockController> controller)
{
    if (!controller)
        co_return;
    PinPadWait wait;
    // Asked before the pad opens, so that a wait still running from earlier attempts applies from
    // the start.
    wait.set(co_await controller->pinWait());
    PinValidateOptions options;
    options.waitFunction = wait.function();
    // This lambda is not a coroutine itself; it only passes its captures on as arguments.
    InputController::ValidationCallback validate = [controller, wait](QString pin) {
        return validateThenAskWait(controller, wait, std::move(pin));
    };
    // Made before the await: temporaries inside it are not safe with this compiler.
    std::function<void()> onCancel = [] { AppPin::close(); };
    std::function<void()> onAccepted = [controller] {
        // The pad is closed first, because unlocked replaces the route and ends the controller.
        AppPin::close();
        if (controller)
            controller->unlocked();
    };
    co_await AppPin::showValidatePin(std::move(onCancel), std::move(onAccepted),
                                     std::move(validate), std::move(options));
}

} // namespace

// A person name that is set wins even when it is empty; the user name is used only if there is
// none. Without options the name stays blank.
QString LockScreenWidget::shownName()
{
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    if (!options)
        return {};
    const InfrastructureAuthSettings &auth = options->authSettings;
    if (auth.personName)
        return *auth.personName;
    return auth.userName.value_or(QString());
}

LockScreenWidget::LockScreenWidget(LockController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("lockScreen"));
    // Read once, when the screen is built; the panel size and the button layout follow from it and
    // are not worked out again here.
    const bool mobile = Responsive::isMobile(ScreenUnits::instance()->windowSize());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, qRound(ScreenUnits::h(32)), qRound(ScreenUnits::w(32)), 0);

    auto *close = new LoginIconButton(LoginIcon::close, mobile ? 18 : ScreenUnits::h(24),
                                      AppColorStyle::highlight(), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Closes the whole window that holds the lock screen, not just this widget.
        if (QWidget *top = window())
            top->close();
    });
    m_close = close;
    outer->addWidget(close, 0, Qt::AlignRight);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("lockPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#lockPanel { background: %1; border-radius: %2px; }")
                             .arg(cssColour(AppColorStyle::backgroundNormal()))
                             .arg(qRound(ScreenUnits::w(8))));
    const QSize windowSize = ScreenUnits::instance()->windowSize();
    // Both layouts leave a margin in small windows. On a phone 400 pixels wide the panel is at
    // most 376 wide; in a desktop window 600 high it is at most 480 high, and it is never narrower
    // than 320.
    if (mobile)
        panel->setFixedSize(qMin(qRound(ScreenUnits::w(640)), windowSize.width() - 24),
                            qMin(qRound(ScreenUnits::h(600)), windowSize.height() - 120));
    else
        panel->setFixedSize(qMax(qRound(ScreenUnits::w(338)), 320),
                            qMin(qRound(ScreenUnits::h(550)), windowSize.height() - 120));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(qRound(ScreenUnits::w(32)), qRound(ScreenUnits::h(16)),
                               qRound(ScreenUnits::w(32)), qRound(ScreenUnits::h(32)));
    column->setSpacing(0);
    column->addSpacing(qRound(ScreenUnits::h(16)));
    const TextStyle big = AppTextStyle::h2().withColor(AppColorStyle::highlight());
    // The local time of day, passed on as milliseconds since midnight: 08:30 gives 30,600,000.
    const QTime built = Clock::instance().nowUtc().toLocalTime().time();
    auto *elapsed = new CurrentTimeWidget(
        big, true, std::chrono::milliseconds(built.msecsSinceStartOfDay()), panel);
    elapsed->setObjectName(QStringLiteral("elapsed"));
    elapsed->setAlignment(Qt::AlignCenter);
    elapsed->setMinimumHeight(elapsed->fontMetrics().height());
    column->addWidget(elapsed);
    column->addSpacing(qRound(ScreenUnits::h(32)));
    column->addWidget(new LockAvatar(panel), 0, Qt::AlignHCenter);
    column->addSpacing(qRound(ScreenUnits::h(32)));
    m_name = new QLabel(shownName(), panel);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setAlignment(Qt::AlignCenter);
    big.applyTo(m_name);
    column->addWidget(m_name);
    column->addSpacing(qRound(ScreenUnits::h(32)));
    column->addStretch();

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // The button handlers hold guarded pointers, so a press after the controller or the screen is
    // gone does nothing.
    QPointer<LockController> guard = controller;
    AppButtonSettings switchUser;
    switchUser.text = Texts::lookup(QStringLiteral("switch_user"));
    switchUser.width = mobile ? ScreenUnits::w(260) : qMax<qreal>(ScreenUnits::w(130), 120);
    switchUser.height = mobile ? 40 : qMax<qreal>(ScreenUnits::h(48), 44);
    switchUser.radius = 40;
    switchUser.onPressed = [guard] {
        if (guard)
            guard->switchUser();
    };
    // Copied once the sizes are set, so both buttons look alike; text and handler must be
    // replaced, or this button would switch users.
    AppButtonSettings unlock = switchUser;
    unlock.text = Texts::lookup(QStringLiteral("unlock"));
    QPointer<LockScreenWidget> self = this;
    unlock.onPressed = [self] {
        if (self)
            self->unlock();
    };
    m_switchUser = new AppButton(Buttons::secondary, switchUser, panel);
    m_switchUser->setObjectName(QStringLiteral("switchUser"));
    m_unlock = new AppButton(Buttons::primary, unlock, panel);
    m_unlock->setObjectName(QStringLiteral("unlock"));
    if (mobile) {
        // Stacked and centred together on a phone.
        auto *stack = new QVBoxLayout;
        stack->setSpacing(10);
        stack->addWidget(m_switchUser, 0, Qt::AlignHCenter);
        stack->addWidget(m_unlock, 0, Qt::AlignHCenter);
        row->addStretch();
        row->addLayout(stack);
        row->addStretch();
    } else {
        row->addWidget(m_switchUser);
        row->addStretch();
        row->addWidget(m_unlock);
    }
    column->addLayout(row);

    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignCenter);
    outer->addStretch();
}

void LockScreenWidget::unlock()
{
    // The task is dropped, and the coroutine runs on by itself until the pad is done.
    openUnlockPad(m_controller);
}

void LockScreenWidget::paintEvent(QPaintEvent *)
{
    // Loaded at the first paint and kept for every later lock screen, so the flavor at that moment
    // decides the picture.
    static const QPixmap background(imagePath("lock_bk.png"));
    QPainter painter(this);
    // Without a picture the screen is filled with the primary colour.
    if (background.isNull()) {
        painter.fillRect(rect(), AppColorStyle::primary());
        return;
    }
    // Covers the whole screen, cut to the window's proportions.
    const QSizeF scaled = QSizeF(background.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Centres the enlarged picture, so the overhang is cut equally on both sides. A 1600 by 900
    // picture in a 1000 by 1000 window becomes about 1778 by 1000 and starts at x = -389.
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter.drawPixmap(target, background, background.rect());
}

// Wraps the lock screen in the scaffold, without an app bar.
LockPage::LockPage(LockController *controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lockPage"));
    m_view = new LockScreenWidget(controller);
    QivScaffoldSettings frame;
    // A touch on the lock screen restarts the idle timer.
    frame.updateTimer = true;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(m_view, frame, this));
}
