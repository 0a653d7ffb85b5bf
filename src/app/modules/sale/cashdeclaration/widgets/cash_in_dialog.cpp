/*
 * Asks for the cash to leave in the drawer, starting from a given amount in the shared count form.
 * The result travels in the controller's state rather than in the answer, which only tells the two
 * buttons apart. On first showing, the dialog also sets the controller's request ID, so that the
 * save that follows applies to the right declaration.
 */
#include "cash_in_dialog.h"

#include "core/screen_units.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_parts.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace CashDeclarationParts;

CashInDialog::CashInDialog(Decimal initialAmount, const QString &title, const QString &amountLabel,
                           QString requestID, QWidget *parent)
    : QWidget(parent)
    , m_requestID(std::move(requestID))
{
    setObjectName(QStringLiteral("CashInDialog"));
    const DialogFrame frame = dialogFrame(this, 600, 12);
    QVBoxLayout *column = frame.body;
    m_form = new CashCountForm(initialAmount, title, amountLabel, this);
    column->addWidget(m_form);
    QPointer<CashInDialog> self(this);
    AppButton *none = button(Buttons::thirdly, "closing_no_cash_in", [self] {
        if (!self)
            return;
        // Overwrites whatever was counted, and does so before closing: the closing result ignores
        // the answer 2, so the total itself has to say that nothing is left.
        self->m_binding->state.cashTotal = Decimal(0, 2);
        DialogHandle::of(self).close(2);
    }, this);
    AppButton *confirm = button(Buttons::primary, "confirm", [self] {
        // Closing without a value makes show() return an empty optional; the total stays as
        // counted.
        if (self)
            DialogHandle::of(self).close();
    }, this);
    addButtons(frame, {none, confirm});
}

void CashInDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Later show events return above and leave the request ID alone.
    m_shown = true;
    // The finishing step closes the declaration this dialog was opened for.
    if (m_binding->requestID != m_requestID)
        m_binding->requestID = m_requestID;
}

QCoro::Task<std::optional<int>> CashInDialog::show(Decimal initialAmount, QString title, QString amountLabel,
                                                   QString requestID)
{
    auto *dialog = new CashInDialog(initialAmount, title, amountLabel, std::move(requestID));
    const std::optional<int> answer = co_await AppDialog::showFor<int>(dialog);
    co_return answer;
}
