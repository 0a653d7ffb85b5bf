/*
 * Builds the dialog in which a gift card pays an amount, from the card and the amount that the
 * controller's state already holds. The labels are read once while the constructor runs, so the
 * state must be filled before the widget is created. Cancel empties both fields and closes the
 * dialog. The confirm button reads the amount and the password and passes them to giftCardVerify
 * on the controller, together with a guarded pointer to this widget.
 */
#include "gift_card_payment_widget.h"

#include "amount_input_validator.h"
#include "gift_card_controller.h"
#include "gift_card_dialog_parts.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"

#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

GiftCardPaymentWidget::GiftCardPaymentWidget(GiftCardController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("GiftCardPaymentWidget"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    setFixedWidth(GiftCardDialogParts::fitWidth(480));
    // A missing card does not stop the dialog: the code label stays empty and the balance further
    // down shows as 0.
    const std::optional<GiftCardInfoDTO> card = controller->state.cardInfo.value();
    const QString code = card ? card->cardCode.value_or(QString()) : QString();
    auto *column = GiftCardDialogParts::titledColumn(this);

    auto *cardRow = new QHBoxLayout;
    // Off mobile the icon is as tall as a line of the label's font, so the two line up at whatever
    // size the style gives.
    const int iconSize = mobile ? 20 : QFontMetrics(AppTextStyle::normalRegular().font()).height();
    auto *icon = new QLabel;
    icon->setPixmap(loyaltyIcon(LoyaltyIcon::creditCard, iconSize, AppColorStyle::highlight()).pixmap(iconSize));
    cardRow->addWidget(icon);
    auto *cardLabel = new QLabel(Texts::lookup(QStringLiteral("gift_card_id")));
    AppTextStyle::normalRegular().applyTo(cardLabel);
    cardRow->addWidget(cardLabel);
    auto *cardCode = new QLabel(code);
    cardCode->setObjectName(QStringLiteral("giftCardPayCode"));
    TextStyleExtension::highlight(AppTextStyle::normalSemibold()).applyTo(cardCode);
    cardRow->addWidget(cardCode, 1);
    column->addLayout(cardRow);

    // The amount asked over what the card still holds.
    auto *due = new QLabel(NumberDisplay::toMoneyString(controller->state.amountToPay.value()));
    due->setObjectName(QStringLiteral("giftCardDue"));
    due->setAlignment(Qt::AlignCenter);
    AppTextStyle::h1().applyTo(due);
    column->addWidget(due);
    auto *remaining = new QLabel(Texts::lookup(QStringLiteral("remaining")));
    remaining->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeRegular().applyTo(remaining);
    column->addWidget(remaining);
    auto *total = new QLabel(Texts::lookup(QStringLiteral("total")) + QLatin1Char(' ') +
                             NumberDisplay::toMoneyString(card ? JsonNumbers::orZero(card->cardBalance) : 0.0));
    total->setObjectName(QStringLiteral("giftCardBalance"));
    total->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeRegular().applyTo(total);
    column->addWidget(total);

    const auto fieldLabel = [column](const char *key) {
        auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)));
        AppTextStyle::normalMedium().applyTo(label);
        column->addWidget(label);
    };
    fieldLabel("amount");
    m_amount = new AppInputField(InputFields::customNumber);
    m_amount->edit()->setObjectName(QStringLiteral("giftCardAmount"));
    // The upper limit is read from the controller once, here; a later change of the card or amount
    // does not move it. The line edit is the validator's parent and deletes it along with itself.
    m_amount->edit()->setValidator(new AmountInputValidator(controller->maxPayAmount(), m_amount->edit()));
    column->addWidget(m_amount);
    fieldLabel("password");
    m_password = new AppInputField(InputFields::password);
    m_password->edit()->setObjectName(QStringLiteral("giftCardPassword"));
    column->addWidget(m_password);

    // The verification is a coroutine that can still run after the dialog is destroyed. This
    // pointer turns null then, where a plain this would dangle.
    const QPointer<QWidget> self(this);
    const GiftCardDialogParts::Buttons buttons = GiftCardDialogParts::buttonRow(
        column, QStringLiteral("giftCardPay"), QStringLiteral("ok"), 140,
        [this] {
            clearFields();
            DialogHandle::of(this).close();
        },
        [this, self] {
            // m_controller is a QPointer as well, so a press after the controller has gone does
            // nothing.
            if (!m_controller)
                return;
            // Text that does not read as a number, an empty field included, becomes 0 and is still
            // handed to the controller; nothing is refused at this point.
            const Decimal value = StrictNumber::readTyped(m_amount->text()).value_or(Decimal());
            GuardedZone::start(m_controller->giftCardVerify(value, m_password->text(), self));
        });
    m_ok = buttons.confirm;
}

// Used on cancel, before closing, so that neither the amount nor the password stays in its field.
void GiftCardPaymentWidget::clearFields()
{
    m_amount->edit()->clear();
    m_password->edit()->clear();
}
