/*
 * Shows the credit-offset dialog over a scripted source and checks what a user can do with it:
 * tick debts, confirm an offset, print the note, go to the customer's invoices. SetUp opens the
 * dialog and leaves its task pending in a probe, so each test starts with it on top and can tell
 * when it closes. Taps travel through the widget to FixedSource or to the two actions, and the
 * tests read the counters and lists kept there. An empty text from offset() or closePage() means
 * success; a filled one is expected in a message dialog.
 */
#include "app/global_widgets/widget_window_test.h"
#include "support/task_probe.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "core/overlay_layer.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "utils/number_extensions.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace ar_refund_after_credit_widget_test {

// The dialog's source as another screen could feed it: fixed rows, ticks
// that take whole debts, and an offset that answers the scripted text.
class FixedSource : public ArRefundAfterCreditSource {
public:
    QList<ArCloseItemDTO> debitRows() const override { return rows; }
    QList<int> tickedRows() const override { return ticked; }
    double creditedTotal() const override { return credited; }
    void toggle(int row) override
    {
        // A row without a balance counts as 0. The removeAll() below answers how many entries it
        // took out, so one call both tests the tick and clears it. Two taps on the row of 80 move
        // credited from 0 to -80 and back to 0.
        const double owed = JsonNumbers::orZero(rows[row].needBalance);
        if (ticked.removeAll(row) > 0) {
            credited += owed;
            rows[row].payAmount = JsonNumber(0.0);
        } else {
            ticked.append(row);
            credited -= owed;
            rows[row].payAmount = JsonNumber(owed);
        }
    }
    QCoro::Task<> reload() override
    {
        ++reloads;
        co_return;
    }
    QCoro::Task<QString> offset() override
    {
        // Counted before answering, so a refused offset is in the count as well.
        ++offsets;
        co_return failure;
    }

    QList<ArCloseItemDTO> rows;
    QList<int> ticked;
    double credited = 0;
    int reloads = 0;
    int offsets = 0;
    QString failure;
};

class ArRefundAfterCreditWidgetTest : public WidgetWindowTest {
protected:
    void SetUp() override
    {
        // Set before the dialog opens, so that no sheet animation is running when the tests tap.
        // The setting is static and outlasts the test, so TearDown sets 250 again.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        // The money texts read the terminal's number options.
        ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        for (const auto &[code, owed] : {std::pair{"INV1", 30.0}, std::pair{"INV2", 80.0}}) {
            ArCloseItemDTO row;
            row.needBillCode = QString::fromLatin1(code);
            row.coreMainCode = QStringLiteral("S-") + QString::fromLatin1(code);
            row.needBalance = JsonNumber(owed);
            source.rows.append(row);
        }
        // The credit note's bill amount is negative. The fixed source keeps its own credited
        // total, starting from 0, and does not take it from here.
        note.needBillCode = QStringLiteral("CN1");
        note.cusCode = QStringLiteral("C1");
        note.billAmount = JsonNumber(-100.0);
        ArRefundAfterCreditWidget::Actions actions;
        actions.toNeedClosePage = [this](ArNeedBillDTO shown) -> QCoro::Task<QString> {
            return closePage(std::move(shown));
        };
        actions.printBuz = [this](PrintContentTypes type, std::optional<TicketPrinter>) -> QCoro::Task<> {
            return printed(type);
        };
        dialog.emplace(closed(ArRefundAfterCreditWidget::show(source, note, QStringLiteral("c1@demo.invalid"), actions)));
        FakeClock::drainEvents();
        // Without an overlay on top the widget stays null, and the ASSERT below ends the set-up.
        widget = top() ? top()->findChild<ArRefundAfterCreditWidget *>() : nullptr;
        ASSERT_TRUE(widget);
    }
    void TearDown() override
    {
        WidgetWindowTest::TearDown();
        AppDialog::setSheetAnimationMs(250);
        ServiceLocator::reset();
    }
    QCoro::Task<QString> closePage(ArNeedBillDTO shown)
    {
        closePages.append(shown.cusCode.value_or(QString()));
        co_return closePageFailure;
    }
    QCoro::Task<> printed(PrintContentTypes type)
    {
        prints.append(type);
        co_return;
    }
    AppButton *named(const char *name) const
    {
        return widget->findChild<AppButton *>(QString::fromLatin1(name));
    }
    QString topName() const { return top() ? top()->objectName() : QString(); }
    AppButton *topButton(const char *name) const
    {
        return top() ? top()->findChild<AppButton *>(QString::fromLatin1(name)) : nullptr;
    }

    FixedSource source;
    ArNeedBillDTO note;
    static QCoro::Task<bool> closed(QCoro::Task<> shown)
    {
        // show() gives a task without a value; waiting for it here and answering true lets a
        // TaskProbe<bool> hold it.
        co_await std::move(shown);
        co_return true;
    }
    // Declared after source and so destroyed before it, as the dialog works on the source by
    // reference.
    std::optional<TaskProbe<bool>> dialog;
    ArRefundAfterCreditWidget *widget = nullptr;
    QStringList closePages;
    QString closePageFailure;
    QList<PrintContentTypes> prints;
};

TEST_F(ArRefundAfterCreditWidgetTest, ATapTicksTheRowAndTheCreditedTotalFollows)
{
    ASSERT_EQ(widget->rows().size(), 2);
    EXPECT_EQ(widget->credited()->text(), NumberDisplay::toMoneyString(0.0));
    tap(widget->rows().at(1));
    EXPECT_TRUE(widget->rows().at(1)->isTicked());
    EXPECT_FALSE(widget->rows().at(0)->isTicked());
    EXPECT_DOUBLE_EQ(widget->rows().at(1)->taken(), 80);
    EXPECT_EQ(widget->credited()->text(), NumberDisplay::toMoneyString(-80.0));
    tap(widget->rows().at(1));
    EXPECT_FALSE(widget->rows().at(1)->isTicked());
    EXPECT_EQ(widget->credited()->text(), NumberDisplay::toMoneyString(0.0));
}

TEST_F(ArRefundAfterCreditWidgetTest, OkAsksFirstAndShowsAFailure)
{
    // Nothing ticked: no question, no offset.
    tap(widget->okButton());
    // Still being on top means that no confirm dialog came up over it.
    EXPECT_EQ(top()->findChild<ArRefundAfterCreditWidget *>(), widget);
    EXPECT_EQ(source.offsets, 0);

    // One tap serves all three cases: this source does not clear its ticks after an offset, so the
    // row stays ticked.
    tap(widget->rows().at(0));
    struct Case {
        const char *name;
        const char *answer;
        const char *failure;
        int offsets;
        bool message;
    };
    // The offsets column is a running total over the cases: declining leaves 0, booking makes 1,
    // and the refused try makes 2.
    const Case cases[] = {
        {"declined", "cancel", "", 0, false},
        {"booked", "confirm", "", 1, false},
        {"refused", "confirm", "second booking refused", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source.failure = QString::fromLatin1(c.failure);
        tap(widget->okButton());
        EXPECT_EQ(topName(), QStringLiteral("confirmDialog"));
        tap(topButton(c.answer));
        EXPECT_EQ(source.offsets, c.offsets);
        if (c.message) {
            ASSERT_EQ(topName(), QStringLiteral("messageDialog"));
            QStringList texts;
            for (const QLabel *label : top()->findChildren<QLabel *>())
                texts.append(label->text());
            EXPECT_TRUE(texts.contains(QString::fromLatin1(c.failure))) << texts.join(u'|').toStdString();
            // Takes the message away, so that the dialog itself is on top again for the check
            // below.
            window.overlays()->closeTopmost();
            FakeClock::drainEvents();
        }
        // The dialog stays open after every answer.
        EXPECT_EQ(top()->findChild<ArRefundAfterCreditWidget *>(), widget);
    }
    EXPECT_FALSE(dialog->done());
    tap(widget->closeButton());
    EXPECT_TRUE(dialog->done());
}

TEST_F(ArRefundAfterCreditWidgetTest, TheNotesDocumentsAndTheCustomersInvoices)
{
    tap(named("offsetPrintA4"));
    tap(named("offsetPrintReceipt"));
    EXPECT_EQ(prints, QList<PrintContentTypes>({PrintContentTypes::printA4, PrintContentTypes::printTicket}));

    tap(named("offsetUnpaidInvoices"));
    EXPECT_EQ(closePages, QStringList({"C1"}));
    // The same button as before, but now a text comes back, and it has to be shown.
    closePageFailure = QStringLiteral("the closing screen is not there");
    tap(named("offsetUnpaidInvoices"));
    EXPECT_EQ(topName(), QStringLiteral("messageDialog"));
}

} // namespace ar_refund_after_credit_widget_test
} // namespace
