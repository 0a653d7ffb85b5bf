/*
 * Counts a cash drawer: a field per denomination feeds a running total, which the ok button
 * returns as the dialog's answer. A change in a field recomputes the total from the fields, and a
 * notifier on the total writes the caption. A count that is not accepted draws a warning while
 * typing and again on ok, where it also keeps the dialog open. The caller turns the answer into
 * field text with amountText, which gives nothing for a cancel or a zero.
 */
#include "cash_input_form.h"

#include "config/config_x_service.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "modules/sale/home/dialogs/dialog_chrome.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CashInputForm::CashInputForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CashInputForm"));
    const bool mobile = SalesDialogChrome::mobile();
    auto *title = SalesDialogChrome::title(Texts::lookup(QStringLiteral("cash_calculator")));
    title->setAlignment(Qt::AlignCenter);

    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(qRound(ScreenUnits::h(16)));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(mobile ? 8 : qRound(ScreenUnits::w(16)));
    grid->setVerticalSpacing(mobile ? 8 : qRound(ScreenUnits::h(12)));
    // One setting decides the keyboard for the whole form, so the fields do not mix the custom
    // keyboard with the system's.
    const InputFields kind = configXService().customKeyboardEnabled ? InputFields::customNumber : InputFields::number;
    // Counts are whole pieces: a sign or a point is not even typed.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    const QString fieldKey = QStringLiteral("count_%1");
    for (int i = 0; i < CashDenominations::count; ++i) {
        // The table supplies the key for the field's name, the face value and the grid cell, so
        // the position in m_fields matches the position in the table.
        const CashDenomination &denomination = CashDenominations::all()[size_t(i)];
        GenericTextfieldSettings settings;
        // On the phone three columns only fit with each value over its field.
        if (!mobile)
            settings.width = ScreenUnits::w(110);
        settings.textAlign = Qt::AlignLeft;
        // The total is recomputed after a refused count too, so it is not left at the value of an
        // earlier text.
        settings.onChanged = [this](const QString &text) {
            if (!CashDenominations::countAccepted(text))
                refuseCount();
            calcSummary();
        };
        auto *field = new AppInputField(kind, settings, body);
        field->setObjectName(fieldKey.arg(QString::fromLatin1(denomination.key)));
        // The fields share one validator, which belongs to the form and so outlives none of them
        // by more than the form's own destruction.
        field->edit()->setValidator(digits);
        m_fields[size_t(i)] = field;
        auto *value = new QLabel(NumberDisplay::toMoneyString(denomination.value.toDouble()), body);
        AppTextStyle::normalMedium().applyTo(value);
        // The cast is needed because the two layout classes are siblings, and a conditional
        // expression finds no common pointer type for them by itself.
        QBoxLayout *cell = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
        cell->setSpacing(mobile ? 4 : qRound(ScreenUnits::w(8)));
        if (mobile) {
            cell->addWidget(value);
            cell->addWidget(field);
        } else {
            cell->addWidget(field);
            cell->addWidget(value, 1);
        }
        grid->addLayout(cell, denomination.row, denomination.column);
    }
    m_column->addLayout(grid);

    auto *totalRow = new QHBoxLayout;
    auto *totalCaption = new QLabel(Texts::lookup(QStringLiteral("total")) + QLatin1Char(':'), body);
    AppTextStyle::largeSemibold().applyTo(totalCaption);
    m_totalText = new QLabel(body);
    m_totalText->setObjectName(QStringLiteral("total"));
    AppTextStyle::largeSemibold().applyTo(m_totalText);
    totalRow->addWidget(totalCaption);
    totalRow->addWidget(m_totalText, 1);
    m_column->addLayout(totalRow);
    m_column->addStretch();
    // The handle is stored in a member because the notification lasts only as long as it does.
    m_totalShown = m_total.addNotifier(
        [this] { m_totalText->setText(NumberDisplay::toMoneyString(m_total.value().toDouble())); });
    // The notifier does not run for the starting value, so the zero is written by hand.
    m_totalText->setText(NumberDisplay::toMoneyString(0.0));
    // The keyboard may already be up when the form opens, so its present inset is applied first
    // and later changes follow through the signal. m_column must exist by now, since
    // setBottomInset writes to it.
    setBottomInset(CustomKeyboards::instance()->inset());
    connect(CustomKeyboards::instance(), &CustomKeyboards::insetChanged, this, &CashInputForm::setBottomInset);

    auto *footer = SalesDialogChrome::cancelOkRow(this, [this] {
        // A count no drawer holds is refused, not left out of the total.
        for (const AppInputField *field : m_fields)
            if (!CashDenominations::countAccepted(field->text())) {
                // Returning before the close leaves the dialog and its counts in place for a
                // correction. The first refused field ends the loop, so one warning is shown
                // however many counts are wrong.
                refuseCount();
                return;
            }
        // The value closed with is a Decimal, the type that show asks the dialog for; the two must
        // stay the same.
        DialogHandle::of(this).close(m_total.value());
    });
    AppDialogFormSettings size;
    const int windowHeight = ScreenUnits::instance()->windowSize().height();
    size.width = mobile ? SalesDialogChrome::phoneWidth() : ScreenUnits::w(720);
    // The phone height keeps 80 pixels of the window free: a window 560 high gives 480, and one of
    // 600 or more gives 520.
    size.height = mobile ? qMin(520, windowHeight - 80) : qMin(ScreenUnits::h(520), windowHeight - 40.0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppDialogForm(title, body, footer, size, this));
}

void CashInputForm::refuseCount()
{
    SnackBarTips::showWarningSnackBar(Texts::lookup(QStringLiteral("tips_title")), CashDenominations::countRefusal());
}

// Sums from scratch instead of adjusting the old total, so a cleared or replaced count leaves no
// remainder behind.
void CashInputForm::calcSummary()
{
    std::array<qint64, CashDenominations::count> counts{};
    for (int i = 0; i < CashDenominations::count; ++i)
        counts[size_t(i)] = CashDenominations::countOf(m_fields[size_t(i)]->text());
    m_total = CashDenominations::total(counts);
}

// The margin is set and not added to, so repeated keyboard changes do not pile up. With the
// keyboard away the inset is 0 and 20 units remain.
void CashInputForm::setBottomInset(int inset)
{
    m_bottomInset = inset;
    // The fields stay above the keyboard strip and the body scrolls.
    m_column->setContentsMargins(0, 0, 0, inset + qRound(ScreenUnits::h(20)));
}

QCoro::Task<std::optional<Decimal>> CashInputForm::show()
{
    co_return co_await AppDialog::showFor<Decimal>(new CashInputForm);
}

// The zero test rounds to five decimals first, so 0.000004 counts as zero and gives nothing, while
// 25.5 gives "25.50".
std::optional<QString> CashInputForm::amountText(const std::optional<Decimal> &answer)
{
    if (!answer || answer->rounded(5).isZero())
        return std::nullopt;
    return answer->toFixedString(2);
}
