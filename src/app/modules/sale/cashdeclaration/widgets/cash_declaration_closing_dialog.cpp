/*
 * Runs the closing count as an awaitable dialog: show() suspends until a button closes it, then
 * returns the answer as an int. The first show event starts loading the last opening's information
 * through the controller. Submitting saves the count, waits for the closing result to be dismissed
 * and only then closes this dialog.
 */
#include "cash_declaration_closing_dialog.h"

#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "core/screen_units.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_main.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_parts.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace CashDeclarationParts;

CashDeclarationClosingDialog::CashDeclarationClosingDialog(const QString &title, const QString &amountLabel,
                                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CashDeclarationClosingDialog"));
    const DialogFrame frame = dialogFrame(this, 620, 12);
    QVBoxLayout *column = frame.body;
    m_form = new CashCountForm(Decimal(0, 1), title, amountLabel, this);
    column->addWidget(m_form);
    // The callbacks can run after the widget is gone, so they hold a QPointer, which turns null on
    // destruction, instead of a bare this.
    QPointer<CashDeclarationClosingDialog> self(this);
    const auto closeWith = [self](int answer) {
        return [self, answer] {
            if (self)
                DialogHandle::of(self).close(answer);
        };
    };
    AppButton *cancel = button(Buttons::action, "cancel", closeWith(0), this);
    AppButton *leave = button(Buttons::thirdly, "exit_temp", closeWith(2), this);
    AppButton *submitButton = button(Buttons::primary, "submit", [self] {
        if (self)
            GuardedZone::start(self->submit());
    }, this);
    addButtons(frame, {cancel, leave, submitButton});
}

void CashDeclarationClosingDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before the load starts, so a later show event does not load again.
    m_shown = true;
    GuardedZone::start(m_binding->loadLastOpeningRelateInfo());
}

QCoro::Task<> CashDeclarationClosingDialog::submit()
{
    const std::shared_ptr<bool> saving = m_saving;
    SaveGuard guard(*saving);
    if (!guard)
        co_return;
    QPointer<CashDeclarationClosingDialog> self(this);
    // Holding the controller here lets the save run to its end even if the dialog and its binding
    // are destroyed meanwhile.
    const std::shared_ptr<CashDeclarationController> controller = m_binding.controller();
    const std::optional<QString> stored = co_await controller->saveClosingCashDeclaration();
    // Without a stored value the dialog stays open, its count still in the form.
    if (!stored || !self)
        co_return;
    (void)co_await CashDeclarationClosingMain::show(*stored);
    if (self)
        DialogHandle::of(self).close(1);
}

QCoro::Task<int> CashDeclarationClosingDialog::show(QString title, QString amountLabel)
{
    const std::any answer = co_await AppDialog::show(new CashDeclarationClosingDialog(title, amountLabel));
    // The pointer form of any_cast gives null for an empty answer or another type, which then
    // counts as 0.
    if (const int *value = std::any_cast<int>(&answer))
        co_return *value;
    co_return 0;
}
