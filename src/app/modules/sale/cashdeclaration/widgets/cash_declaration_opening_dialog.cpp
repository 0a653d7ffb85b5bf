/*
 * Builds the opening count with its summary and notes, and stores it on submit. Loading the last
 * closing starts in the constructor; current values are drawn once at its end, and property
 * notifiers carry later changes into the labels and the notes field. submit() does not close the
 * dialog itself but hands the controller a callback that does. Callers of show() learn that the
 * dialog has closed, not how.
 */
#include "cash_declaration_opening_dialog.h"

#include "common/clock.h"
#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_parts.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace CashDeclarationParts;

CashDeclarationOpeningDialog::CashDeclarationOpeningDialog(const QString &title, const QString &amountLabel,
                                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CashDeclarationOpeningDialog"));
    CashDeclarationController &controller = *m_binding;
    // Started before the widgets exist. That works because values already set are read while
    // building, and those that arrive later come through the notifiers registered at the end.
    GuardedZone::start(controller.loadLastClosingRelateInfo());
    const DialogFrame frame = dialogFrame(this, 720, 12);
    QVBoxLayout *column = frame.body;
    m_form = new CashCountForm(Decimal(0, 1), title, amountLabel, this);
    column->addWidget(m_form);

    // Side by side, the notes twice as wide; on a phone the notes go under the values.
    const bool mobile = ScreenUnits::instance()->isMobile();
    QBoxLayout *summary = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    summary->setSpacing(mobile ? 10 : 16);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    m_cashIn = valueRow(left, Texts::lookup(QStringLiteral("cash_in_amount")), "cashInAmount", this);
    m_total = valueRow(left, Texts::lookup(QStringLiteral("general.total")), "total", this);
    QLabel *start = valueRow(left, Texts::lookup(QStringLiteral("start_time")), "startTime", this);
    // Taken once while the dialog is built; the label does not follow the clock while the user
    // counts.
    start->setText(BrannixDateTime::getDetailString(Clock::instance().nowLocal()));
    summary->addLayout(left, 1);
    summary->addWidget(line(this, !mobile));
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    auto *notesCaption = new QLabel(Texts::lookup(QStringLiteral("notes")), this);
    AppTextStyle::normalRegular().withColor(AppColorStyle::hint()).applyTo(notesCaption);
    notesCaption->setMinimumWidth(0);
    // Ignoring the caption's own width, together with the zero minimum, keeps a long translation
    // from widening the notes column and upsetting the 1 to 2 split.
    notesCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    right->addWidget(notesCaption);
    m_notes = new AppInputField(InputFields::text, {}, this);
    m_notes->setObjectName(QStringLiteral("notes"));
    // setText() does not emit textEdited, so this first fill is not written back to the
    // controller.
    m_notes->edit()->setText(controller.reasonText.value());
    connect(m_notes->edit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { m_binding->reasonText = text; });
    right->addWidget(m_notes);
    if (!mobile)
        right->addStretch();
    // In the phone's vertical layout a stretch factor would share out height instead of width, so
    // the notes take 0 there.
    summary->addLayout(right, mobile ? 0 : 2);
    column->addLayout(summary);

    QPointer<CashDeclarationOpeningDialog> self(this);
    // Closes without an answer, which show() would discard anyway.
    AppButton *cancel = button(Buttons::action, "cancel", [self] {
        if (self)
            DialogHandle::of(self).close();
    }, this);
    AppButton *submitButton = button(Buttons::primary, "submit", [self] {
        if (self)
            GuardedZone::start(self->submit());
    }, this);
    addButtons(frame, {cancel, submitButton});

    // Captured by copy in the notifiers below, since they outlive this local lambda.
    const auto showMoney = [](QLabel *label, const Decimal &value) {
        label->setText(NumberDisplay::toMoneyString(value.toDouble()));
    };
    // The notifiers below fire on changes only, so the amounts known by now are written here
    // first.
    showMoney(m_cashIn, controller.state.closingCashIn.value());
    showMoney(m_total, controller.state.cashTotal.value());
    m_watches.push_back(controller.state.closingCashIn.addNotifier(
        [this, showMoney] { showMoney(m_cashIn, m_binding->state.closingCashIn.value()); }));
    m_watches.push_back(controller.state.cashTotal.addNotifier(
        [this, showMoney] { showMoney(m_total, m_binding->state.cashTotal.value()); }));
    m_watches.push_back(controller.reasonText.addNotifier([this] {
        // Skips the write when the change came from this field, which would otherwise send the
        // cursor to the end at every key typed.
        if (m_notes->edit()->text() != m_binding->reasonText.value())
            m_notes->edit()->setText(m_binding->reasonText.value());
    }));
}

// Fills in only the opening flag and the reason, then leaves the storing to the controller. A call
// whose guard is refused returns without touching the declaration.
QCoro::Task<> CashDeclarationOpeningDialog::submit()
{
    const std::shared_ptr<bool> saving = m_saving;
    SaveGuard guard(*saving);
    if (!guard)
        co_return;
    QPointer<CashDeclarationOpeningDialog> self(this);
    // Keeps the controller alive until the save completes, whatever happens to the dialog and its
    // binding.
    const std::shared_ptr<CashDeclarationController> controller = m_binding.controller();
    CashDeclarationReq declaration;
    declaration.isOpening = true;
    declaration.reason = controller->reasonText.value();
    // The controller may call this late, so it does nothing once the dialog is gone.
    std::function<void(std::any)> close = [self](std::any answer) {
        if (self)
            DialogHandle::of(self).close(std::move(answer));
    };
    // Named first: GCC 12 destroys a converted temporary of a co_await twice.
    QCoro::Task<> stored = controller->saveOpeningCashDeclaration(std::move(declaration), std::move(close));
    co_await std::move(stored);
}

QCoro::Task<> CashDeclarationOpeningDialog::show(QString title, QString amountLabel)
{
    co_await AppDialog::show(new CashDeclarationOpeningDialog(title, amountLabel));
}
