/*
 * Builds the takings screen from an app bar and a line widget, and turns the widget's presses into
 * coroutines on the shared controller. A count goes through the keypad or the cash calculator into
 * setCounted, and recalculate then brings the total up to date. Saving runs as a static coroutine
 * that owns the controller and only watches the page, so it can finish after the page is gone.
 */
#include "finalise_takings_page.h"

#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/amount_keypad.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "modules/sale/finalisetakings/widgets/screen_widget.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {
namespace finalise_takings_page {

// What "ok" takes from the keypad: nothing typed, or no number, is 0.
Decimal typedAmount(const QString &text)
{
    return StrictNumber::readTyped(text).value_or(Decimal());
}

// The keypad of one count, in a dialog of its own.
QWidget *countPad(std::shared_ptr<FinaliseTakingsController> controller, QString ssCode)
{
    // The callback stores the line's count only; countLine recomputes the total once the dialog
    // has closed. It owns a share of the controller, so it does not depend on the page.
    return AmountKeypad::make(QStringLiteral("takingsCountPad"), [controller, ssCode](const QString &text) {
        controller->setCounted(ssCode, typedAmount(text));
    });
}

} // namespace finalise_takings_page
} // namespace

using namespace finalise_takings_page;

FinaliseTakingsPage::FinaliseTakingsPage(std::shared_ptr<FinaliseTakingsController> controller,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("finaliseTakingsPage"));
    // The callbacks below hold this guarded pointer, which turns null when the page is destroyed,
    // so a late press does nothing.
    QPointer<FinaliseTakingsPage> self(this);
    TakingsPageFrame::Action history;
    // Without the right the action keeps its default, with no text and no handler.
    if (infraOptions().authSettings.inPermission(
            QString::fromLatin1(FinaliseTakingsController::historyRight))) {
        history.text = Texts::lookup(QStringLiteral("history"));
        // The history reloads nothing here when it closes.
        history.onPressed = [self] {
            if (Navigator *nav = TakingsPageFrame::navigatorOf(self))
                GuardedZone::start(nav->push(AppRoutes::finalisehistory, FinaliseHistoryArgs{}));
        };
    }
    QWidget *bar = TakingsPageFrame::appBar(
        Texts::lookup(QStringLiteral("finalise_takings")),
        [self] {
            if (self)
                self->leave(false);
        },
        history);

    TakingsScreenWidget::Actions actions;
    actions.count = [self](const QString &code) {
        if (self)
            GuardedZone::start(self->countLine(code));
    };
    actions.calculate = [self](const QString &code) {
        if (self)
            GuardedZone::start(self->calculateLine(code));
    };
    // The save gets its own share of the controller because it may outlive the page that started
    // it.
    const std::shared_ptr<FinaliseTakingsController> owner = m_controller;
    actions.save = [self, owner] { GuardedZone::start(save(owner, self)); };
    m_screen = new TakingsScreenWidget(m_controller, actions);
    TakingsPageFrame::install(this, bar, m_screen);
}

QCoro::Task<> FinaliseTakingsPage::countLine(QString ssCode)
{
    // The coroutine may resume after the page is destroyed, so it works on this local copy and
    // touches no member after the wait.
    const std::shared_ptr<FinaliseTakingsController> controller = m_controller;
    QWidget *pad = countPad(controller, ssCode);
    co_await AmountKeypad::show(pad);
    controller->recalculate();
}

QCoro::Task<> FinaliseTakingsPage::calculateLine(QString ssCode)
{
    const std::shared_ptr<FinaliseTakingsController> controller = m_controller;
    // An empty result means cancelled; a counted zero is a value and is stored.
    const std::optional<Decimal> counted = co_await CashInputForm::show();
    // A cancel keeps the count: a slip of the finger must not lose it.
    if (!counted)
        co_return;
    controller->setCounted(ssCode, *counted);
    controller->recalculate();
}

QCoro::Task<> FinaliseTakingsPage::save(std::shared_ptr<FinaliseTakingsController> controller,
                                        QPointer<FinaliseTakingsPage> page)
{
    const FinaliseTakingsController::SaveOutcome outcome = co_await controller->saveTakingRecord();
    if (outcome == FinaliseTakingsController::SaveOutcome::close) {
        if (page)
            page->leave(true);
        co_return;
    }
    if (outcome != FinaliseTakingsController::SaveOutcome::showHistory)
        co_return;
    Navigator *nav = TakingsPageFrame::navigatorOf(page);
    if (!nav)
        co_return;
    // The clientID is read before fetchTakingItems replaces the saved record, so the history can
    // select the record just stored.
    FinaliseHistoryArgs args;
    args.selectClientID = controller->state.takingBill.value().clientID;
    // The next period is gathered only after the push has finished and only if the page still
    // exists.
    co_await nav->push(AppRoutes::finalisehistory, args);
    if (page)
        co_await controller->fetchTakingItems();
}

void FinaliseTakingsPage::leave(bool saved)
{
    // A saved record leaves with true, any other exit with an empty value, so the two can be told
    // apart.
    if (Navigator *nav = TakingsPageFrame::navigatorOf(this))
        nav->removePage(this, saved ? std::any(true) : std::any());
}
