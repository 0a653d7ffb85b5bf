#pragma once

#include "common/service_locator.h"
#include "dataservices/cash_declaration_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashdeclaration/cash_declaration_controller.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_main.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_in_dialog.h"
#include "modules/sale/home/home_controller.h"
#include "services/print/model/print_commands.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// The sales screen's opening, awaited to its end.
inline QCoro::Task<bool> openingDeclaration(std::shared_ptr<HomeController> home)
{
    co_await home->openingCashDeclaration();
    co_return true;
}

// What a test of the drawn declaration dialogs reads and taps, over a
// fixture with a shown cashier window.
template<typename Base> class CashDeclarationScreens : public Base {
protected:
    QList<CashDeclarationReq> declarations()
    {
        CashDeclarationDataService service;
        return awaitTask(service.queryListAsync()).data.value_or(QList<CashDeclarationReq>());
    }
    std::optional<CashDeclarationReq> declaration(const QString &requestID)
    {
        for (const CashDeclarationReq &row : declarations())
            if (row.requestID == requestID)
                return row;
        return std::nullopt;
    }

    // Runs the loop until done holds, moving the fake clock over the
    // printer's pauses between chunks.
    bool waitDriven(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(
            [&] {
                FakeClock::drainEvents();
                if (!done() && this->clock.clock().pendingTimers() > 0)
                    this->clock.clock().advance(PrintCommands::defaultDelayMs);
                return done();
            },
            30000);
    }

    template<typename T> T *shown() const { return this->window->template findChild<T *>(); }
    CashCountForm *form() const
    {
        const QList<CashCountForm *> forms = this->window->template findChildren<CashCountForm *>();
        // The newest dialog's count: the cash-in dialog lies over the closing.
        for (CashCountForm *each : forms)
            if (each->window() == this->window.get() && each->parentWidget()
                && each->parentWidget()->objectName() == QStringLiteral("CashInDialog"))
                return each;
        return forms.isEmpty() ? nullptr : forms.first();
    }
    AppInputField *count(const char *key) const
    {
        return form()->template findChild<AppInputField *>(QStringLiteral("count_") + QString::fromLatin1(key));
    }
    void typeInto(AppInputField *field, const QString &text)
    {
        ASSERT_TRUE(field);
        field->edit()->setFocus();
        field->edit()->selectAll();
        // A key replaces the selection; only an empty text needs the erase.
        if (text.isEmpty())
            QTest::keyClick(field->edit(), Qt::Key_Backspace);
        QTest::keyClicks(field->edit(), text);
        FakeClock::drainEvents();
    }
    QString amountText() const { return form()->amountField()->text(); }
    static QString label(QWidget *root, const char *name)
    {
        auto *found = root->findChild<QLabel *>(QString::fromLatin1(name));
        return found ? found->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    void press(QWidget *root, const char *button)
    {
        ASSERT_TRUE(root);
        this->tap(root->findChild<AppButton *>(QString::fromLatin1(button)));
    }
    // The closing result, once it shows text in the named value; null when it does not come.
    CashDeclarationClosingMain *resultShowing(const char *name, const QString &text)
    {
        CashDeclarationClosingMain *result = nullptr;
        const bool came = this->waitUntil([&] {
            result = shown<CashDeclarationClosingMain>();
            return result && label(result, name) == text;
        });
        return came ? result : nullptr;
    }
    // "exit_session", yes to the cash-in, which starts at startAmount, then
    // "confirm" with its ticket asked for.
    void finishWithCashIn(CashDeclarationClosingMain *result, const QString &startAmount)
    {
        this->dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("cash_in_now_tips"));
        press(result, "exit_session");
        ASSERT_TRUE(this->waitUntil([&] { return shown<CashInDialog>() != nullptr; }));
        EXPECT_EQ(amountText(), startAmount);
        this->dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
        press(shown<CashInDialog>(), "confirm");
    }
    // The next opening dialog offers the cash left in the drawer; cancelled.
    void expectNextOpeningWith(const QString &cashLeft)
    {
        TaskProbe<bool> next(openingDeclaration(this->home));
        ASSERT_TRUE(this->waitUntil([&] {
            auto *dialog = shown<CashDeclarationOpeningDialog>();
            return dialog && label(dialog, "cashInAmount") == cashLeft;
        }));
        press(shown<CashDeclarationOpeningDialog>(), "cancel");
        ASSERT_TRUE(this->waitUntil([&] { return next.done(); }));
    }
    static bool noController() { return !ServiceLocator::find<CashDeclarationController>(); }
};
