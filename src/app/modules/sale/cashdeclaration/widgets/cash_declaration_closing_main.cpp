/*
 * Shows the result of a stored closing and lets the user finish it or leave it for later. The
 * constructor builds named value labels and watches the controller's properties; the first show
 * event starts the load for the request ID, and the notifiers bring later values to the screen
 * through showSummary(). Notes travel both ways between the input field and the controller's
 * reasonText. Finishing goes through exitSession(), which may run the cash-in dialog first and
 * closes this one only after a successful save.
 */
#include "cash_declaration_closing_main.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_parts.h"
#include "modules/sale/cashdeclaration/widgets/cash_in_dialog.h"
#include "modules/sale/cashfloat/cash_drawer.h"
#include "modules/sale/home/sales_dialogs.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/date_time.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace CashDeclarationParts;

namespace {
namespace cash_declaration_closing_main {

QString text(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// A missing number is shown as zero money, so the labels have a text even before the information
// has been loaded.
QString money(const std::optional<JsonNumber> &value)
{
    return NumberDisplay::toMoneyString(value ? value->toDouble() : 0.0);
}

} // namespace cash_declaration_closing_main
} // namespace

using namespace cash_declaration_closing_main;

CashDeclarationClosingMain::CashDeclarationClosingMain(QString requestID, QWidget *parent)
    : QWidget(parent)
    , m_requestID(std::move(requestID))
{
    setObjectName(QStringLiteral("CashDeclarationClosingMain"));
    const DialogFrame frame = dialogFrame(this, 600, 10);
    QVBoxLayout *column = frame.body;
    const bool mobile = ScreenUnits::instance()->isMobile();

    // On a phone the drawer's button goes under the title, which needs the width.
    QBoxLayout *header = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    auto *heading = new QLabel(text("closing_cash_declaration_control"), this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setWordWrap(true);
    AppTextStyle::h2().applyTo(heading);
    header->addWidget(heading, 1);
    AppButton *drawer = button(Buttons::action, "open_drawer", {}, this);
    CashDrawer::bindButton(drawer);
    header->addWidget(drawer, 0, mobile ? Qt::AlignLeft : Qt::Alignment());
    column->addLayout(header);
    column->addWidget(line(this));

    const QColor highlight = AppColorStyle::highlight();
    const QColor hint = AppColorStyle::hint();
    // The expected and the counted side by side; on a phone one under the other.
    QBoxLayout *columns = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    columns->setSpacing(mobile ? 6 : 16);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    // The names given to these rows are object names that showSummary() looks up again through
    // value(). A name changed here must be changed there too, as the lookup result is used without
    // a null test.
    valueRow(left, text("cash_expected"), "expectedAmount", this, highlight);
    valueRow(left, QStringLiteral(" + ") + text("opening_cash"), "openingAmount", this, hint);
    valueRow(left, QStringLiteral(" + ") + text("payments_in_cash"), "cashReceived", this, hint);
    valueRow(left, QStringLiteral(" + ") + text("cash_float_in"), "cashIn", this, hint);
    valueRow(left, QStringLiteral(" - ") + text("cash_float_out"), "cashOut", this, hint);
    valueRow(left, text("start_time"), "startTime", this, highlight);
    columns->addLayout(left, 1);
    columns->addWidget(line(this, !mobile));
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    valueRow(right, text("counted_cash"), "totalAmount", this, highlight);
    valueRow(right, text("cash_difference"), "cashDifference", this, hint);
    // Side by side, the stretch pushes the end time to the bottom, level with the start time that
    // ends the longer left column. Stacked on a phone, there is nothing to line up with.
    if (!mobile)
        right->addStretch();
    valueRow(right, text("end_time"), "endTime", this, highlight);
    columns->addLayout(right, 1);
    column->addLayout(columns);

    auto *notesCaption = new QLabel(text("notes"), this);
    AppTextStyle::normalRegular().applyTo(notesCaption);
    column->addWidget(notesCaption);
    m_notes = new AppInputField(InputFields::text, {}, this);
    m_notes->setObjectName(QStringLiteral("notes"));
    // textEdited fires for the user's typing but not for setText(), so text written into the field
    // from reasonText does not come back here as an edit.
    connect(m_notes->edit(), &QLineEdit::textEdited, this,
            [this](const QString &typed) { m_binding->reasonText = typed; });
    column->addWidget(m_notes);

    QPointer<CashDeclarationClosingMain> self(this);
    AppButton *leave = button(Buttons::thirdly, "exit_temp", [self] {
        if (!self)
            return;
        self->m_notes->edit()->clearFocus();
        DialogHandle::of(self).close(2);
    }, this);
    AppButton *finish = button(Buttons::primary, "exit_session", [self] {
        if (self)
            GuardedZone::start(self->exitSession());
    }, this);
    addButtons(frame, {leave, finish});

    CashDeclarationController &controller = *m_binding;
    // A notifier stays registered only as long as its QPropertyNotifier lives. m_watches is the
    // last member declared and so the first destroyed, which ends the callbacks before the binding
    // they read goes away.
    m_watches.push_back(controller.cashDeclarationInfo.addNotifier([this] { showSummary(); }));
    m_watches.push_back(controller.state.cashDifference.addNotifier([this] { showSummary(); }));
    m_watches.push_back(controller.reasonText.addNotifier([this] {
        // Typing sets reasonText, which calls this in turn. The comparison leaves the field alone
        // then, as setText() would move the cursor to the end while the user edits in the middle.
        if (m_notes->edit()->text() != m_binding->reasonText.value())
            m_notes->edit()->setText(m_binding->reasonText.value());
    }));
    // addNotifier() reports later changes only, so the values present now have to be drawn once by
    // hand.
    showSummary();
}

// Searches all descendants by object name and returns null when no label has that name.
QLabel *CashDeclarationClosingMain::value(const char *name) const
{
    return findChild<QLabel *>(QString::fromLatin1(name));
}

// Redraws everything from two sources, the declaration information and the separately kept cash
// difference. Both are watched, so whichever changes last leaves the labels consistent.
void CashDeclarationClosingMain::showSummary()
{
    const CashDeclarationInfoDTO info = m_binding->cashDeclarationInfo.value();
    value("expectedAmount")->setText(money(info.expectedAmount));
    value("openingAmount")->setText(money(info.openingAmount));
    value("cashReceived")->setText(money(info.willIncrementValue.cashReceived));
    value("cashIn")->setText(money(info.willIncrementValue.cashIn));
    value("cashOut")->setText(money(info.willIncrementValue.cashOut));
    value("startTime")->setText(dateTimeString(info.startDateTime));
    value("totalAmount")->setText(money(info.totalAmount));
    value("endTime")->setText(dateTimeString(info.endDateTime));
    const double difference = m_binding->state.cashDifference.value().toDouble();
    QLabel *shown = value("cashDifference");
    shown->setText(NumberDisplay::toMoneyString(difference));
    // A shortage such as -5.00 gets the danger colour. Zero and a surplus such as 5.00 both get
    // the warning colour.
    const QColor colour = NumberCompare::lessThan(difference, 0.0) ? AppColorStyle::accentDanger()
                                                                   : AppColorStyle::accentWarning();
    AppTextStyle::normalRegular().withColor(colour).applyTo(shown);
}

void CashDeclarationClosingMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // The load belongs to the first showing only; a repeated show event returns above and keeps
    // the values already there.
    m_shown = true;
    GuardedZone::start(m_binding->loadClosingRelateInfo(m_requestID));
}

// Asks whether to count cash in now, runs that dialog on a yes, and then saves in either case.
// Declining the question therefore skips the cash-in but does not cancel the finish.
QCoro::Task<> CashDeclarationClosingMain::exitSession()
{
    // This copy keeps the flag alive in the coroutine while the guard uses it, even if the dialog
    // is destroyed during a wait.
    const std::shared_ptr<bool> saving = m_saving;
    SaveGuard guard(*saving);
    if (!guard)
        co_return;
    m_notes->edit()->clearFocus();
    QPointer<CashDeclarationClosingMain> self(this);
    const std::shared_ptr<CashDeclarationController> controller = m_binding.controller();
    const bool cashInNow = co_await controller->dialogs().confirm(SalesText("cash_in_now_tips"), SalesText("cash_in_title"));
    if (cashInNow) {
        const ConfigXService &config = configXService();
        // The configured default counts only while the option is enabled: with 200 configured the
        // form starts at 200 when enabled and at 0 when not. Enabled without an amount also gives
        // 0.
        const Decimal initial = config.closingCashInEnable
            ? Decimal::fromDouble(config.closingCashInDefaultAmount.value_or(0.0))
            : Decimal(0, 1);
        // Either answer finishes with the dialog's cash total.
        const QString title = text("cash_in_title");
        const QString amountLabel = text("cash_in");
        (void)co_await CashInDialog::show(initial, title, amountLabel, m_requestID);
    }
    // An empty optional does not equal true, so a save without a result is treated like one that
    // returned false: the dialog stays open.
    const std::optional<bool> finished = co_await controller->saveCashDeclarationPartFiled();
    if (finished == true && self)
        DialogHandle::of(self).close(2);
}

QCoro::Task<int> CashDeclarationClosingMain::show(QString requestID)
{
    const std::any answer = co_await AppDialog::show(new CashDeclarationClosingMain(std::move(requestID)));
    // An answer that is empty or not an int ends up as 0, distinct from the 2 that both buttons
    // lead to.
    if (const int *value = std::any_cast<int>(&answer))
        co_return *value;
    co_return 0;
}
