#pragma once

#include "support/drained_wait.h"
#include "support/fake_clock.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/order_widgets/order_action_widget.h"
#include "modules/sale/home/order_widgets/order_summary_widgets.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "modules/sale/home/widgets/panel_product_widget.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// What a cashier does on the terminal's own cashier window: taps once the
// spinner is gone, the buttons of the topmost dialog, the scanner, the
// opening float and the first scan of the sales screen. The window and the
// way time passes between a scanner's keys are the user's.
class TillSteps {
protected:
    virtual ~TillSteps() = default;
    virtual MainWindow *tillWindow() const = 0;
    // A fake clock moves on; the real one passes by itself.
    virtual void passTime(qint64 ms) { (void)ms; }

    [[nodiscard]] static bool waitUntil(const std::function<bool()> &done) { return waitDrained(done); }

    // As a cashier does, a press waits until the spinner is gone: the
    // loading overlay takes presses.
    // The widget is looked up once the spinner is gone: a screen may rebuild
    // a button (the payment's confirm key after a tender) while it shows.
    void tap(const std::function<QWidget *()> &find)
    {
        ASSERT_TRUE(waitUntil([] { return !AppLoading::isShowing(); }));
        QWidget *widget = find();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        FakeClock::drainEvents();
    }

    void tap(QWidget *widget)
    {
        const QPointer<QWidget> guard(widget);
        ASSERT_NE(widget, nullptr);
        tap([guard] { return guard.data(); });
    }

    OverlayEntry *topDialog() const { return tillWindow()->overlays()->topmost(); }

    // Waits for a dialog that holds a button of that name and presses it.
    void press(const QString &button, const QString &label = {})
    {
        AppButton *found = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            found = nullptr;
            OverlayEntry *top = topDialog();
            if (!top)
                return false;
            for (AppButton *each : top->findChildren<AppButton *>(button))
                if (each->isVisible() && (label.isEmpty() || each->settings().text == label))
                    found = each;
            return found != nullptr;
        })) << button.toStdString() << ' ' << label.toStdString();
        tap(found);
    }

    // The message of the topmost dialog, once one shows.
    QString message()
    {
        QLabel *text = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            text = topDialog() ? topDialog()->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
            return text != nullptr;
        }));
        return text ? text->text() : QString();
    }

    HomePage *page() const { return tillWindow()->findChild<HomePage *>(); }
    HomeController &home() const { return *page()->controller(); }
    OrderViewModel &order() const { return *home().orderModel; }
    HomeScreenWidget *screen() const { return qobject_cast<HomeScreenWidget *>(page()->body()); }
    HomeDigitKeyBoard *keypad() const { return screen()->panel()->actions()->keypad(); }
    OrderHeaderWidget *header() const { return page()->headerBox()->findChild<OrderHeaderWidget *>(); }
    qsizetype liveLines() const { return order().showOrderItemList().size(); }
    ScreenNewWidget *paymentScreen() const { return tillWindow()->findChild<ScreenNewWidget *>(); }
    PrintInvoiceAfterPaymentWidget *resultPage() const
    {
        return tillWindow()->findChild<PrintInvoiceAfterPaymentWidget *>();
    }

    void typeAsScanner(const QString &code)
    {
        ASSERT_TRUE(waitUntil([] { return !AppLoading::isShowing(); }));
        for (const QChar ch : code) {
            QTest::keyClick(page()->scanInput(), ch.toLatin1());
            passTime(15);
        }
        QTest::keyClick(page()->scanInput(), Qt::Key_Return);
        FakeClock::drainEvents();
    }

    void keys(const QString &text)
    {
        for (const QChar ch : text)
            tap(keypad()->key(QString(ch)));
    }

    // Signed in, the sales screen asks for the opening float: 100 is
    // counted, and the sales screen then waits for a scan.
    void countOpeningFloat()
    {
        CashDeclarationOpeningDialog *opening = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (opening = tillWindow()->findChild<CashDeclarationOpeningDialog *>()) != nullptr;
        }));
        QLineEdit *amount = opening->countForm()->amountField()->edit();
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("100"));
        press(QStringLiteral("submit"));
        // No opening ticket: the sale's jobs keep their numbers.
        press(QStringLiteral("cancel"), Texts::lookup(QStringLiteral("no")));
        ASSERT_TRUE(waitUntil([&] { return !tillWindow()->findChild<CashDeclarationOpeningDialog *>(); }));
        ASSERT_TRUE(page());
        ASSERT_TRUE(screen());
        ASSERT_TRUE(waitUntil([&] { return page()->scanInput()->hasFocus(); }));
    }

    // The first scan asks for the warehouse; the second adds the line.
    void scanFirst(const QString &code)
    {
        typeAsScanner(code);
        EXPECT_EQ(message(), Texts::lookup(QStringLiteral("warehouse_not_config")));
        press(QStringLiteral("confirm"));
        press(QStringLiteral("choice"));
        ASSERT_TRUE(waitUntil([&] { return !home().state.warehouseCode.value().isEmpty(); }));
        EXPECT_EQ(liveLines(), 0);
        ASSERT_TRUE(waitUntil([&] { return page()->scanInput()->hasFocus(); }));
        typeAsScanner(code);
        ASSERT_TRUE(waitUntil([&] { return liveLines() == 1; }));
    }

    // The payment screen's card key. The cells may be laid out again once
    // the methods are read: each look finds the one shown now.
    QWidget *cardCell() const
    {
        for (QWidget *cell : tillWindow()->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
            if (cell->isVisible() && cell->property("ssCode") == QStringLiteral("CARD"))
                return cell;
        return nullptr;
    }
};
