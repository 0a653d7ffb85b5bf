/*
 * Builds the user verification dialog and waits for its outcome. VerifyPage::show() makes an
 * overlay entry that owns both the controller and the view, and the view's buttons pass the typed
 * texts to the controller. The controller answers through closeWith, which finishes the entry, and
 * that resumes the coroutine waiting in show(). The controller has to exist before the view,
 * because the view keeps a plain pointer to it.
 */
#include "verify_page.h"

#include "core/await_finished.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "core/responsive.h"
#include "modules/framework/verify/verify_controller.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel *caption(const char *key, QWidget *parent)
{
    auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)), parent);
    AppTextStyle::normalRegular().withColor(AppColorStyle::highlight()).applyTo(label);
    return label;
}

// The key serves twice: it looks up the translated text and, untranslated, becomes the object
// name, so a button can be found by the same name in each language. The expanding width lets the
// footer's stretch factors share out the row.
AppButton *footerButton(Buttons kind, const char *key, std::function<void()> pressed,
                        QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(QString::fromLatin1(key));
    settings.padding = {};
    settings.radius = 40;
    settings.onPressed = std::move(pressed);
    auto *button = new AppButton(kind, settings, parent);
    button->setObjectName(QString::fromLatin1(key));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

UserVerifyScreenWidget::UserVerifyScreenWidget(VerifyController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("userVerify"));
    const bool mobile = Responsive::isMobile(parent ? parent : this);
    // On a mobile layout the width is 94 percent of the window, at most 520: a window of 400 gives
    // 376, one of 600 would give 564 and is held at 520. Otherwise the size follows the screen
    // units, with a height of at least 340.
    if (mobile)
        setFixedSize(qMin(qRound(ScreenUnits::instance()->windowSize().width() * 0.94), 520),
                     qMax(300, 340));
    else
        setFixedSize(qRound(ScreenUnits::w(440)), qMax(qRound(ScreenUnits::h(360)), 340));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(0);

    auto *header = new QLabel(Texts::lookup(QStringLiteral("user_verify")), this);
    AppTextStyle::h2().applyTo(header);
    header->setAlignment(Qt::AlignCenter);
    column->addWidget(header);

    // One scaled gap sets the vertical rhythm: whole between the blocks, half between a caption
    // and its field, so 16 pixels give 16 and 8.
    const int gap = qRound(ScreenUnits::h(16));
    column->addSpacing(gap);
    column->addWidget(caption("user_label", this));
    GenericTextfieldSettings userSettings;
    userSettings.hintText = Texts::lookup(QStringLiteral("user_hint"));
    m_user = new AppInputField(InputFields::text, userSettings, this);
    m_user->setObjectName(QStringLiteral("verifyUser"));
    column->addSpacing(gap / 2);
    column->addWidget(m_user);
    column->addSpacing(gap);
    column->addWidget(caption("password_label", this));
    GenericTextfieldSettings passwordSettings;
    passwordSettings.hintText = Texts::lookup(QStringLiteral("password_hint"));
    m_password = new AppInputField(InputFields::password, passwordSettings, this);
    m_password->setObjectName(QStringLiteral("verifyPassword"));
    column->addSpacing(gap / 2);
    column->addWidget(m_password);
    column->addStretch();

    auto *footer = new QHBoxLayout;
    footer->setSpacing(qRound(ScreenUnits::w(8)));
    // The button callbacks are stored outside this object, so they hold a guarded pointer and do
    // nothing once the view is destroyed.
    QPointer<UserVerifyScreenWidget> self = this;
    footer->addWidget(footerButton(Buttons::secondary, "back",
                                   [self] {
                                       if (self)
                                           self->m_controller->back();
                                   },
                                   this),
                      10);
    footer->addWidget(footerButton(Buttons::secondary, "clean",
                                   [self] {
                                       if (self)
                                           self->clean();
                                   },
                                   this),
                      10);
    // The returned task is dropped here, yet the check runs on by itself; the controller therefore
    // watches for its own destruction. The stretch makes this button the widest: 15 parts of 35,
    // or 12 of 32 on a mobile layout.
    footer->addWidget(footerButton(Buttons::primary, "ok",
                                   [self] {
                                       if (self)
                                           self->m_controller->verifyUser(
                                               self->m_user->text(), self->m_password->text());
                                   },
                                   this),
                      mobile ? 12 : 15);
    column->addLayout(footer);
}

// Empties both fields and leaves the dialog open; the controller is not involved.
void UserVerifyScreenWidget::clean()
{
    m_user->edit()->clear();
    m_password->edit()->clear();
}

// Draws the rounded dialog background itself, without an outline; the labels and fields are child
// widgets and appear on top of it.
void UserVerifyScreenWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::current().dialogBackground);
    const qreal radius = ScreenUnits::h(8);
    painter.drawRoundedRect(rect(), radius, radius);
}

QCoro::Task<std::optional<LoginResp>> VerifyPage::show()
{
    // Without an overlay layer the caller gets nothing, the same answer as after "back".
    OverlayLayer *overlays = AppDialog::layer();
    if (!overlays)
        co_return std::nullopt;
    auto *entry = new OverlayEntry(true);
    entry->setObjectName(QStringLiteral("verifyDialog"));
    // Lives as long as the dialog.
    auto *controller = new VerifyController(entry);
    // The callback belongs to the controller, which the entry owns, so it refers to the entry
    // through a guarded pointer and ignores an answer that comes after the entry is gone.
    QPointer<OverlayEntry> guard = entry;
    controller->closeWith = [guard](std::optional<LoginResp> user) {
        if (!guard)
            return;
        // Finishing without a value is what the caller of show() receives as an empty optional.
        if (user)
            guard->finish(*user);
        else
            guard->finish();
    };
    auto *outer = new QVBoxLayout(entry);
    outer->setContentsMargins(12, 24, 12, 24);
    outer->addWidget(new UserVerifyScreenWidget(controller, entry), 0, Qt::AlignCenter);
    // Opens the entry and suspends until closeWith finishes it.
    std::optional<LoginResp> result = co_await awaitResult<LoginResp>(overlays->open(entry));
    co_return result;
}
