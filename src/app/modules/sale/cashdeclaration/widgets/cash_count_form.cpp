/*
 * Builds the form in which a cashier either types a cash amount or counts pieces per denomination,
 * and ties its fields to the shared declaration controller. Edits travel from a field's textEdited
 * signal to the controller, which updates its properties; the notifiers made by follow() carry
 * those values back into the fields. The form does no sums itself and shows a warning when the
 * controller refuses an edit. The starting amount is handed over at the first show, not during
 * construction.
 */
#include "cash_count_form.h"

#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_parts.h"
#include "modules/sale/cashfloat/cash_drawer.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
namespace cash_count_form {

// Keeps a field on its property without running the field's edit handler:
// only the cashier's edits (textEdited) count.
QPropertyNotifier follow(QProperty<QString> &property, AppInputField *field)
{
    // A notifier does not run when it is added, so the current value is copied by hand first.
    field->edit()->setText(property.value());
    // The returned notifier unregisters when destroyed, so the caller has to keep it. The lambda
    // refers to both property and field, and both must outlive it. Equal text is skipped because
    // setText would move the cursor to the end while the cashier is typing in the middle.
    return property.addNotifier([&property, field] {
        if (field->edit()->text() != property.value())
            field->edit()->setText(property.value());
    });
}

} // namespace cash_count_form
} // namespace

using namespace cash_count_form;

// Only stores initialAmount. Until the first show, the fields display whatever the controller
// already holds.
CashCountForm::CashCountForm(Decimal initialAmount, const QString &title, const QString &amountLabel,
                             QWidget *parent)
    : QWidget(parent)
    , m_initialAmount(initialAmount)
{
    setObjectName(QStringLiteral("CashCountForm"));
    CashDeclarationController &controller = *m_binding;
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // On a phone the drawer's button goes under the title, which needs the width.
    QBoxLayout *header = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setWordWrap(true);
    TextStyle headingStyle = AppTextStyle::h2();
    headingStyle.weight = QFont::Bold;
    headingStyle.applyTo(heading);
    header->addWidget(heading, 1);
    m_drawer = CashDeclarationParts::button(Buttons::action, "open_drawer", {}, this);
    CashDrawer::bindButton(m_drawer);
    // The left alignment keeps the button at its own width on a phone, where it would otherwise
    // stretch across the column.
    header->addWidget(m_drawer, 0, mobile ? Qt::AlignLeft : Qt::Alignment());
    column->addLayout(header);
    column->addWidget(CashDeclarationParts::line(this));

    auto *amountRow = new QHBoxLayout;
    auto *caption = new QLabel(amountLabel, this);
    caption->setObjectName(QStringLiteral("label"));
    AppTextStyle::largeSemibold().applyTo(caption);
    amountRow->addWidget(caption);
    GenericTextfieldSettings amountSettings;
    amountSettings.style = AppTextStyle::normalRegular();
    // Its pattern allows nine digits before the point: "-5" and "123.45" can be typed, the last
    // digit of "1.234" cannot.
    m_amount = new AppInputField(InputFields::number, amountSettings, this);
    m_amount->setObjectName(QStringLiteral("amount"));
    // Money: two places at most; a sign gets through so that it can be refused aloud.
    m_amount->edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}(\\.[0-9]{0,2})?")), this));
    amountRow->addWidget(m_amount, 1);
    auto *sign = new QLabel(NumberDisplay::currencySymbol(infraOptions().parameterSettings.getCurrency()), this);
    sign->setObjectName(QStringLiteral("currencySign"));
    AppTextStyle::normalSemibold().applyTo(sign);
    amountRow->addWidget(sign);
    column->addLayout(amountRow);
    // textEdited fires for typing but not for setText, so a value written back by follow() does
    // not return here as a new edit. The pattern also matches unfinished text such as "-", "." or
    // nothing, so the handler receives those too.
    connect(m_amount->edit(), &QLineEdit::textEdited, this, &CashCountForm::amountEdited);
    m_watches.push_back(follow(controller.currentCashAmount, m_amount));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("calculator"));
    const QColor panelColour = AppTheme::current().isDark() ? QColor(0x3A, 0x3D, 0x42) : QColor(0xF2, 0xF3, 0xF5);
    // The rule names the panel's object because QLabel is a QFrame as well: a plain QFrame rule
    // would also paint the labels inside.
    panel->setStyleSheet(QStringLiteral("QFrame#calculator { background: %1; border-radius: 8px; }")
                             .arg(panelColour.name()));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(12, 8, 12, 12);
    auto *toolTitle = new QLabel(QStringLiteral("\u2328  ") + Texts::lookup(QStringLiteral("cash_calculation_tool")), panel);
    AppTextStyle::normalMedium().applyTo(toolTitle);
    panelColumn->addWidget(toolTitle);
    panelColumn->addWidget(CashDeclarationParts::line(panel));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(mobile ? 6 : 16);
    grid->setVerticalSpacing(mobile ? 4 : 8);
    const InputFields kind = configXService().customKeyboardEnabled ? InputFields::customNumber : InputFields::number;
    // Counts are whole pieces: neither a sign nor a point is typed.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    // The index i links a denomination, its field in m_counts, its text in denominationTexts and
    // the argument of updateDenomination. All of them must keep the order of
    // CashDenominations::all().
    for (int i = 0; i < CashDenominations::count; ++i) {
        const CashDenomination &denomination = CashDenominations::all()[size_t(i)];
        auto *value = new QLabel(NumberDisplay::toMoneyString(denomination.value.toDouble()), panel);
        AppTextStyle::normalMedium().applyTo(value);
        value->setAlignment(mobile ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignRight | Qt::AlignVCenter);
        GenericTextfieldSettings settings;
        auto *field = new AppInputField(kind, settings, panel);
        field->setObjectName(QStringLiteral("count_%1").arg(QString::fromLatin1(denomination.key)));
        // One validator serves all the count fields. The form owns it, since a line edit does not
        // take ownership of its validator.
        field->edit()->setValidator(digits);
        m_counts[size_t(i)] = field;
        // i is captured by value, because the handler runs long after the loop has ended.
        connect(field->edit(), &QLineEdit::textEdited, this,
                [this, i](const QString &text) {
                    if (!m_binding->updateDenomination(i, text))
                        SnackBarTips::showWarningSnackBar(Texts::lookup(QStringLiteral("tips_title")),
                                                          CashDenominations::countRefusal());
                });
        m_watches.push_back(follow(controller.denominationTexts[size_t(i)], field));
        if (mobile) {
            // A phone's third of the panel is too narrow for both side by side.
            grid->addWidget(value, denomination.row * 2, denomination.column);
            // Each denomination takes two grid rows here: one in row 1, column 2 has its label at
            // (2, 2) and its field at (3, 2).
            grid->addWidget(field, denomination.row * 2 + 1, denomination.column);
        } else {
            // Each denomination takes two grid columns here: one in row 1, column 2 has its label
            // at (1, 4) and its field at (1, 5).
            grid->addWidget(value, denomination.row, denomination.column * 2);
            grid->addWidget(field, denomination.row, denomination.column * 2 + 1);
        }
    }
    // The empty fourth cell keeps its width, so the columns line up.
    if (mobile) {
        for (int c = 0; c < CashDenominations::gridColumns; ++c)
            grid->setColumnStretch(c, 1);
    } else {
        // Even columns hold labels and odd ones fields, so the fields get twice the labels' share
        // of spare width.
        for (int c = 0; c < CashDenominations::gridColumns * 2; ++c)
            grid->setColumnStretch(c, c % 2 ? 2 : 1);
    }
    panelColumn->addLayout(grid);
    column->addWidget(panel);
}

void CashCountForm::showEvent(QShowEvent *event)
{
    // Show events can come more than once, for instance when a hidden form is shown again or a
    // minimised window is restored.
    QWidget::showEvent(event);
    // Once: a later show must not overwrite what was counted meanwhile.
    if (m_started)
        return;
    // Set before the call, so that a show event arriving during startAt cannot start the count a
    // second time.
    m_started = true;
    m_binding->startAt(m_initialAmount);
}

// Passes the text on as typed. Any correction comes back through currentCashAmount and its
// notifier, so this handler only has to show the warning.
void CashCountForm::amountEdited(const QString &text)
{
    if (!m_binding->amountEdited(text))
        SnackBarTips::showWarningSnackBar(Texts::lookup(QStringLiteral("tips_title")),
                                          Texts::lookup(QStringLiteral("cash_amount_must_be_greater_zero")));
}
