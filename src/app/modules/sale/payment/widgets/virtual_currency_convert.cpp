/*
 * Lets the cashier enter either units of virtual currency or money on one keypad and fills in the
 * other by the redeem rule, where baseCurrency units are worth redeemAmount money. A tap on a
 * field selects it and builds a new keypad for it. Each key goes through the pad's callback: the
 * text is copied to the active field, conversion() writes the other one, and validConversion()
 * warns about limits. The pad's extra keys end in onAction(), which closes the dialog and so
 * settles the result that show() returns.
 */
#include "virtual_currency_convert.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "core/responsive.h"
#include "core/guarded_zone.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A field's text as a number; empty or no number counts as 0.
double fieldNumber(const AppInputField *field)
{
    return StrictNumber::typedOrZero(field->text());
}

// value × numerator ÷ denominator on exact decimals; none when the
// denominator is zero.
std::optional<double> convertedBy(double value, double numerator, double denominator)
{
    const Decimal divisor = BrannixNum::toDigitDecimal(denominator);
    // A zero divisor gives no result, and callers then leave or make the other field empty.
    if (divisor.isZero())
        return std::nullopt;
    // Multiplying first avoids rounding a ratio such as 1 ÷ 3 too early: 3 × 1 ÷ 3 gives 1.
    return (BrannixNum::toDigitDecimal(value) * BrannixNum::toDigitDecimal(numerator)) / divisor;
}

QLabel *fieldIcon(const QString &glyph)
{
    auto *icon = new QLabel(glyph);
    AppTextStyle::largeSemibold().withColor(AppColorStyle::primary()).applyTo(icon);
    icon->setAlignment(Qt::AlignCenter);
    icon->setMinimumWidth(24);
    return icon;
}

// The toast is started and not awaited, so a check can return its result at once.
void vcToast(const QString &message)
{
    GuardedZone::start(AppDialog::showToast(message));
}

} // namespace

// Both sides must be above zero because each is the divisor in one direction of the conversion. A
// missing value counts as 0 and makes the rule unusable.
bool VirtualCurrencyConvert::ruleConverts(const SettlementRedeemRule &rule)
{
    return NumberCompare::greaterThan(rule.baseCurrency.value_or(0), 0) &&
           NumberCompare::greaterThan(rule.redeemAmount.value_or(0), 0);
}

VirtualCurrencyConvert::VirtualCurrencyConvert(VirtualCurrencyConvertSettings settings,
                                               QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_exitText(Texts::lookup(QStringLiteral("exit")))
    , m_okText(Texts::lookup(QStringLiteral("ok")))
{
    setObjectName(QStringLiteral("virtualCurrencyConvert"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    const SettlementRedeemRule &rule = m_settings.rule;

    GenericTextfieldSettings source;
    source.suffix = fieldIcon(QStringLiteral("\u00A4"));
    GenericTextfieldSettings target;
    target.suffix = fieldIcon(QStringLiteral("$"));
    // An amount already set fills both fields. With 100 units worth 1, an amount of 5 gives 5 ×
    // 100 ÷ 1 = 500 units. Commas are removed since the text is read back as a number later. An
    // amount of zero leaves both fields empty.
    if (!consideredAsZero(m_settings.amount)) {
        target.initialText =
            NumberDisplay::toDecimal(m_settings.amount, 2, true).remove(QLatin1Char(','));
        if (const auto units = convertedBy(m_settings.amount, rule.baseCurrency.value_or(0),
                                           rule.redeemAmount.value_or(1)))
            source.initialText = DoubleDisplay::toPrecisionString(*units);
    }
    m_source = new AppInputField(InputFields::number, source, this);
    m_source->setObjectName(QStringLiteral("virtualCurrencyField"));
    m_target = new AppInputField(InputFields::number, target, this);
    m_target->setObjectName(QStringLiteral("moneyField"));
    for (AppInputField *field : {m_source, m_target}) {
        // The pad below types; the system keyboard stays away.
        field->edit()->setReadOnly(true);
        // Taps land on the inner line edit, so that is where they are caught and turned into
        // selectField().
        field->edit()->installEventFilter(this);
    }

    m_column = new QVBoxLayout(this);
    const int margin = mobile ? 12 : qRound(ScreenUnits::w(16));
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(mobile ? 8 : qRound(ScreenUnits::h(12)));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(m_source, 3);
    auto *swap = new QLabel(QStringLiteral("\u21C4"), this);
    AppTextStyle::largeMedium().withColor(AppColorStyle::hint()).applyTo(swap);
    fields->addWidget(swap, 0);
    fields->addWidget(m_target, 2);
    m_column->addLayout(fields);

    buildKeyboard();
    // The keypad must exist by now, as its width plus both margins sets the least width of the
    // dialog.
    setFixedWidth(qMax(m_keyboard->totalWidth() + 2 * margin,
                       mobile ? 0 : qRound(ScreenUnits::w(500))));
    // The notifier runs on changes only, not for the starting value, which is why the first focus
    // is set by hand below.
    m_activeNotifier = activeField.addNotifier([this] {
        const bool currency = activeField.value() == currencyField;
        m_source->setProperty("active", currency);
        m_target->setProperty("active", !currency);
        (currency ? m_source : m_target)->edit()->setFocus();
    });
    m_source->edit()->setFocus();
}

// Makes a keypad for the field that is active now, taking the place of any earlier one. It reads
// activeField and m_clearOnNextKey, so both have to be set before the call.
void VirtualCurrencyConvert::buildKeyboard()
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    AppInputField *active = activeField.value() == currencyField ? m_source : m_target;
    // The pad types into its own line; a key's value then goes to the active
    // field, so the pad's clearing after "ok" leaves the fields as they are.
    auto *typed = new QLineEdit(this);
    typed->hide();
    // The pad's line starts with the field's text, so a pad that does not clear on its first key
    // would continue from it.
    typed->setText(active->text());
    DigitKeyboardSettings keys;
    keys.editingController = typed;
    keys.showInputFile = false;
    keys.firstPressClear = m_clearOnNextKey;
    keys.nullValueListening = true;
    keys.navigateEnabled = false;
    keys.extend2 = m_exitText;
    keys.extend2Style = Buttons::secondary;
    keys.extend3 = m_okText;
    // The order matters: the active field gets the typed text, conversion() derives the other from
    // the value, and only then can both be checked. The minimum is left out while typing, since
    // entering 100 with a minimum of 50 passes through 1 and 10. A failed check only shows a
    // toast; the text stays.
    keys.onValueChanged = [this, typed](std::optional<double> value) {
        m_clearOnNextKey = false;
        (activeField.value() == currencyField ? m_source : m_target)->edit()->setText(typed->text());
        conversion(value);
        validConversion(false);
    };
    keys.onExtendClick = [this](const QString &label, const QString &) { onAction(label); };
    const qreal keyW = mobile ? 60 : ScreenUnits::w(90);
    const qreal keyH = mobile ? 52 : ScreenUnits::h(64);
    auto *keyboard = new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, keys, this);
    // The callback above uses this line, so it is handed to the keypad and lives exactly as long
    // as the pad does.
    typed->setParent(keyboard);
    if (m_keyboard) {
        m_column->replaceWidget(m_keyboard, keyboard);
        m_keyboard->hide();
        m_keyboard->deleteLater();
    } else {
        m_column->addWidget(keyboard, 0, Qt::AlignHCenter);
    }
    m_keyboard = keyboard;
}

// Selecting the field that is already active changes no property and moves no focus, but still
// gives a fresh pad whose next key starts over.
void VirtualCurrencyConvert::selectField(int field)
{
    m_clearOnNextKey = true;
    activeField = field;
    // The pad edits the chosen field and starts over on its next key.
    buildKeyboard();
}

bool VirtualCurrencyConvert::eventFilter(QObject *watched, QEvent *event)
{
    // A second quick tap arrives as a double click.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_source->edit())
            selectField(currencyField);
        else if (watched == m_target->edit())
            selectField(moneyField);
    }
    return QWidget::eventFilter(watched, event);
}

// Writes the field that is not being edited. With 100 units worth 1, typing 250 units gives 250 ×
// 1 ÷ 100 = 2.5 money, and typing 5 money gives 500 units. Money is rounded to a money amount,
// units are not. The keypad calls this, not a text change, so the two fields do not trigger each
// other.
void VirtualCurrencyConvert::conversion(std::optional<double> value)
{
    // No value means the pad's line holds no number, and a leftover amount in either field would
    // be misleading.
    if (!value) {
        m_source->edit()->clear();
        m_target->edit()->clear();
        return;
    }
    const SettlementRedeemRule &rule = m_settings.rule;
    if (activeField.value() == currencyField) {
        const auto money =
            convertedBy(*value, rule.redeemAmount.value_or(0), rule.baseCurrency.value_or(1));
        m_target->edit()->setText(
            money ? DoubleDisplay::toPrecisionString(NumberRounding::toMoney(*money)) : QString());
    } else {
        const auto units =
            convertedBy(*value, rule.baseCurrency.value_or(0), rule.redeemAmount.value_or(1));
        m_source->edit()->setText(units ? DoubleDisplay::toPrecisionString(*units) : QString());
    }
}

// Checks maximum, minimum and amount due in that order and stops at the first failure, so one
// toast shows at a time. A limit that is missing or 0 does not apply, and a value equal to a limit
// passes. With 20 due and 100 units worth 1, 2500 units make 25 and are refused.
bool VirtualCurrencyConvert::validConversion(bool checkMinimum)
{
    const SettlementRedeemRule &rule = m_settings.rule;
    const double currency = fieldNumber(m_source);
    const double money = fieldNumber(m_target);
    const double maxUse = rule.maxUseCurrency.value_or(0);
    if (NumberCompare::greaterThan(maxUse, 0) && NumberCompare::greaterThan(currency, maxUse)) {
        vcToast(Texts::lookup(QStringLiteral("greater_then_max_use_currency"),
                            {{QStringLiteral("maxUseCurrency"), numberText(maxUse)}}));
        return false;
    }
    const double minUse = rule.minUseCurrency.value_or(0);
    if (checkMinimum && NumberCompare::greaterThan(minUse, 0) &&
        NumberCompare::lessThan(currency, minUse)) {
        vcToast(Texts::lookup(QStringLiteral("less_then_min_use_currency"),
                            {{QStringLiteral("minUseCurrency"), numberText(minUse)}}));
        return false;
    }
    if (NumberCompare::greaterThan(money, m_settings.payAmount)) {
        vcToast(Texts::lookup(QStringLiteral("greater_then_pay_amount")));
        return false;
    }
    return true;
}

// Keys are told apart by label, compared with the same stored strings the pad was given. A failed
// check returns with the dialog still open, so the entry can be corrected.
void VirtualCurrencyConvert::onAction(const QString &label)
{
    const DialogHandle dialog = DialogHandle::of(this);
    if (label == m_exitText) {
        dialog.close(false);
        return;
    }
    if (label != m_okText || !validConversion(true))
        return;
    // The callback runs before the dialog closes, so the caller has both amounts by the time
    // show() returns true.
    if (m_settings.onConfirm)
        m_settings.onConfirm(fieldNumber(m_source), fieldNumber(m_target));
    dialog.close(true);
}

QCoro::Task<bool> VirtualCurrencyConvert::show(VirtualCurrencyConvertSettings settings)
{
    const std::optional<bool> closed =
        co_await AppDialog::showFor<bool>(new VirtualCurrencyConvert(std::move(settings)));
    // A dialog that closes without a result counts as not confirmed.
    co_return closed.value_or(false);
}
