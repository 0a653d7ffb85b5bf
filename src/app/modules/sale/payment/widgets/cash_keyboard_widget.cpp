/*
 * Turns an amount still to pay into a small set of cash buttons and passes the chosen sum to a
 * confirm callback. The amount is expanded into labels, the first labels become buttons and the
 * remainder is kept as quick amounts for a dialog. A numeric button confirms at once, while the
 * options button opens a keypad dialog where another sum can be typed. Changing the amount, or
 * landing in a window that needs the other arrangement, throws the buttons away and builds them
 * again from the stored amount.
 */
#include "cash_keyboard_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "core/responsive.h"
#include "core/guarded_zone.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// calcNumbers puts the options label no later than sixth, so cutting the list here never hides the
// way into the dialog.
constexpr int kShownKeys = 6;
constexpr int kExtraKeys = 4;
constexpr int kMobileColumns = 3;
// Below this window width six keys in a row do not fit beside the totals
// (a portrait tablet): they take the phone's rows of three.
constexpr int kOneRowWindowWidth = 800;

// A window 799 wide gets rows of three and one 800 wide gets a single row, unless it counts as
// mobile.
bool inRowsOfThree(const QWidget *widget)
{
    return Responsive::isMobile(widget) || widget->window()->width() < kOneRowWindowWidth;
}

Decimal wholeDecimal(int value)
{
    return Decimal(qint64(value));
}

// A typed or offered amount: no number counts as 0, kept to three decimals.
double dialogAmount(const QString &text)
{
    return NumberRounding::toPrecision(StrictNumber::typedOrZero(text), 3);
}

// Starts the callback without handing its accepted or refused answer back; a caller that needs the
// answer has to await the callback itself, as confirmFromDialog does. An empty callback is
// ignored.
void startConfirm(const CashKeyBoardWidget::OnConfirm &onConfirm, double value)
{
    if (!onConfirm)
        return;
    GuardedZone::start(onConfirm(value));
}

} // namespace

CashKeyBoardWidget::CashKeyBoardWidget(OnConfirm onConfirm, double amount, QWidget *parent)
    : QWidget(parent)
    , m_onConfirm(std::move(onConfirm))
    , m_amount(amount)
{
    setObjectName(QStringLiteral("cashKeyBoard"));
    // The grid has to exist before rebuild, which empties and fills it.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QStringList CashKeyBoardWidget::calcNumbers(double amount)
{
    QStringList labels;
    const Decimal x = BrannixNum::toDigitDecimal(amount);
    const Decimal twenty = wholeDecimal(20);
    // Twentieths are five-cent steps: 12.32 becomes 246.4, rounds to 246 and gives 12.30.
    const double toFiveCents = (x * twenty).rounded(0) / twenty;
    labels << NumberRounding::toPrecisionStr(toFiveCents);

    // Adding 0.49 before rounding lifts a fraction to the next whole amount but leaves a whole one
    // alone: 12.30 gives 12.79 and then 13, while 12.00 gives 12.49 and stays 12. The label is
    // skipped when it equals the five-cent amount, as for 12.98, where both are 13.
    const Decimal nextWhole = (x + Decimal(qint64(49), 2)).rounded(0);
    if (nextWhole != BrannixNum::toDigitDecimal(toFiveCents))
        labels << nextWhole.toString();

    const QString options = Texts::lookup(QStringLiteral("cash_options"));
    for (const int note : {5, 10, 20, 50, 100}) {
        // Holds the sixth place for the options label. For 12.30 the list is the amount, 13, 15,
        // 20, 50, options, 100: the second 20 is dropped as a duplicate, and 100 falls behind the
        // shown keys. The size passes five only once, so the label is not added twice here.
        if (labels.size() == 5)
            labels << options;
        const Decimal d = wholeDecimal(note);
        Decimal rest = x.remainder(d);
        // Makes the remainder non-negative, so a negative amount also moves up to the next
        // multiple: for -12.30 and 5, -2.30 becomes 2.70 and the result is -10.
        if (rest.sign() < 0)
            rest += d;
        // Always goes to a multiple above the amount, even from an exact one: 12.30 with 5 gives
        // 15, and 20 with 5 gives 25.
        const Decimal next = (x - rest + d).truncatedQuotient(wholeDecimal(1)).rounded(0);
        const QString text = next.toString();
        if (!labels.contains(text))
            labels << text;
    }
    // Reached without the label when duplicates kept the list at five or fewer entries.
    if (!labels.contains(options))
        labels << options;
    return labels;
}

void CashKeyBoardWidget::setAmount(double amount)
{
    // Compares the converted decimals, so a refresh with the same amount keeps the existing
    // buttons.
    if (BrannixNum::toDigitDecimal(amount) == BrannixNum::toDigitDecimal(m_amount))
        return;
    m_amount = amount;
    rebuild();
}

QList<AppButton *> CashKeyBoardWidget::keys() const
{
    QList<AppButton *> shown;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto *key = qobject_cast<AppButton *>(m_grid->itemAt(i)->widget()))
            shown << key;
    return shown;
}

void CashKeyBoardWidget::rebuild()
{
    // takeAt hands over only the layout item; its button still belongs to this widget and must be
    // deleted separately, or it would stay visible under the new ones.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_labels = calcNumbers(m_amount);
    // With at most eight labels in all, this holds no more than two amounts, and none when six or
    // fewer exist.
    m_extras = m_labels.mid(kShownKeys, kExtraKeys);
    const bool mobile = Responsive::isMobile(this);
    const bool rows = inRowsOfThree(this);
    // Stores the rows-of-three choice rather than the mobile one, since event compares it with
    // inRowsOfThree. A narrow tablet therefore has three columns but keeps the scaled sizes used
    // off mobile.
    m_builtMobile = rows;
    const int gap = mobile ? 8 : qRound(ScreenUnits::w(8));
    m_grid->setHorizontalSpacing(gap);
    m_grid->setVerticalSpacing(gap);
    const QStringList shown = m_labels.mid(0, kShownKeys);
    for (int i = 0; i < shown.size(); ++i) {
        const QString label = shown[i];
        AppButtonSettings key;
        key.text = label;
        key.radius = 8;
        key.height = mobile ? 50 : ScreenUnits::h(64);
        key.textStyle = AppTextStyle::largeMedium();
        key.onPressed = [this, label] { onKey(label); };
        auto *button = new AppButton(Buttons::action, key, this);
        button->setObjectName(QStringLiteral("cashKey"));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (rows)
            m_grid->addWidget(button, i / kMobileColumns, i % kMobileColumns);
        else
            m_grid->addWidget(button, 0, i);
    }
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 1);
}

bool CashKeyBoardWidget::event(QEvent *event)
{
    // The arrangement follows the window the keys land in.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) &&
        inRowsOfThree(this) != m_builtMobile)
        rebuild();
    return QWidget::event(event);
}

void CashKeyBoardWidget::onKey(const QString &label)
{
    bool number = false;
    // The label itself carries the amount, so every amount label must parse as a plain number;
    // whatever does not parse opens the dialog.
    const double value = label.toDouble(&number);
    if (number) {
        startConfirm(m_onConfirm, value);
        return;
    }
    GuardedZone::start(onShowMoreOptionDialog());
}

QCoro::Task<> CashKeyBoardWidget::onShowMoreOptionDialog()
{
    const bool mobile = Responsive::isMobile(this);
    const QString exitText = Texts::lookup(QStringLiteral("exit"));
    const QString okText = Texts::lookup(QStringLiteral("ok"));
    const OnConfirm onConfirm = m_onConfirm;

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("cashOptionsDialog"));
    // The dialog content can be gone by the time a handler or an awaited confirmation gets back to
    // it, so it is checked through this pointer before closing.
    QPointer<QWidget> guard(content);
    DigitKeyboardSettings settings;
    settings.title = Texts::lookup(QStringLiteral("amount")) + QLatin1Char('(') +
                     NumberDisplay::toMoneyString(m_amount) + QLatin1Char(')');
    // Matches the three decimals that dialogAmount keeps.
    settings.decimalPlaces = 3;
    settings.navigateEnabled = false;
    settings.extend2 = exitText;
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = okText;
    settings.extendNumberList = m_extras;
    settings.paddingWidth = mobile ? 12 : ScreenUnits::w(16);
    // A quick amount closes the dialog without waiting for the answer, unlike a typed one.
    settings.extendNumberClick = [onConfirm, guard](const QString &value) {
        startConfirm(onConfirm, dialogAmount(value));
        if (guard)
            DialogHandle::of(guard).close();
    };
    settings.onExtendClick = [this, exitText, guard](const QString &label, const QString &text) {
        if (!guard)
            return;
        // Keys are told apart by their displayed text, so the exit and ok texts must differ;
        // anything but exit confirms the typed amount.
        if (label == exitText) {
            DialogHandle::of(guard).close();
            return;
        }
        GuardedZone::start(confirmFromDialog(text, guard));
    };
    auto *footer = new QWidget;
    footer->setFixedHeight(mobile ? 12 : qRound(ScreenUnits::h(16)));
    settings.extendFooter = footer;
    const qreal keyW = mobile ? 60 : ScreenUnits::w(90);
    const qreal keyH = mobile ? 52 : ScreenUnits::h(64);
    auto *keyboard = new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings, content);
    keyboard->setContentsMargins(0, mobile ? 12 : qRound(ScreenUnits::h(12)), 0, 0);
    auto *column = new QGridLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(keyboard);
    if (mobile)
        co_await AppDialog::showSystemDialog(content, AppColorStyle::backgroundNormal());
    else
        co_await AppDialog::show(content);
}

// The text is taken by value because the coroutine outlives the key handler that supplied it.
QCoro::Task<> CashKeyBoardWidget::confirmFromDialog(QString text, QWidget *content)
{
    QPointer<QWidget> guard(content);
    if (!m_onConfirm)
        co_return;
    // The local copy keeps the callback alive across the await, after which no member is touched.
    const OnConfirm onConfirm = m_onConfirm;
    const bool accepted = co_await onConfirm(dialogAmount(text));
    // Refused: the dialog stays for another amount.
    if (accepted && guard)
        DialogHandle::of(guard).close();
}
