#pragma once

#include "app/modules/framework/login_area_fixture.h"

#include "core/snack_bar.h"
#include "global_widgets/input/app_input_field.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/printer_sim/printer_sim_process.h"
#include "support/task_probe.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

// The printer screens over the application's routes, signed in, printing to
// the printer simulator.
class PrinterScreensFixture : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        LoginAreaFixture::SetUp();
        m_options->authSettings.logined = true;
        m_printer = std::make_unique<PrinterSimProcess>(path(QStringLiteral("jobs")));
        ASSERT_TRUE(m_printer->start());
        m_print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
        m_print->setPrinterAccess(&m_access);
        m_print->setTransportSettings({m_printer->port(), QString()});
        // A screen under the printer screens, so that leaving them has somewhere to go.
        navigator()->pushPage(QStringLiteral("/under"), new QWidget);
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        m_printer.reset();
        LoginAreaFixture::TearDown();
    }

    template<typename W = QWidget> W *find(const QString &name)
    {
        QWidget *page = navigator()->currentPage();
        return page ? page->findChild<W *>(name) : nullptr;
    }
    void tap(const QString &name)
    {
        QWidget *widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        FakeClock::drainEvents();
    }
    void type(const QString &field, const QString &text)
    {
        auto *input = find<AppInputField>(field);
        ASSERT_NE(input, nullptr) << field.toStdString();
        input->edit()->clear();
        QTest::keyClicks(input->edit(), text);
        FakeClock::drainEvents();
    }
    // The print service waits between chunks on the process clock, which
    // stands still unless the wait moves it on.
    template<typename T> T awaitWithClock(QCoro::Task<T> task)
    {
        TaskProbe<T> probe(std::move(task));
        spinUntil([&] {
            m_clock->advance(25);
            return probe.done();
        });
        EXPECT_TRUE(probe.done());
        return probe.done() ? probe.value() : T();
    }
    Json awaitJob(int number)
    {
        const QString file = path(QStringLiteral("jobs/job-%1.json").arg(number));
        spinUntil([&] {
            m_clock->advance(25);
            return QFileInfo::exists(file);
        });
        return m_printer->awaitJob(number);
    }

    // The snack bar that ends a print, moving the print's pauses on meanwhile.
    // The clock stops once it shows, so that its own timer cannot take it
    // away again while a slow machine is still writing the job out.
    SnackBar *awaitPrintSnack()
    {
        SnackBar *snack = nullptr;
        spinUntil([&] {
            snack = qobject_cast<SnackBar *>(m_window->overlays()->topmost());
            if (snack && !snack->isFinished())
                return true;
            m_clock->advance(25);
            return false;
        });
        return snack && !snack->isFinished() ? snack : nullptr;
    }
    // The newest snack bar, once one shows.
    SnackBar *awaitSnack()
    {
        SnackBar *snack = nullptr;
        spinUntil([&] {
            snack = qobject_cast<SnackBar *>(m_window->overlays()->topmost());
            return snack != nullptr && !snack->isFinished();
        });
        return snack;
    }
    // The snack bar's "title: message", closing it; empty without one.
    QString takeSnack()
    {
        auto *snack = qobject_cast<SnackBar *>(m_window->overlays()->topmost());
        if (!snack || snack->isFinished())
            return {};
        const QString text = snack->title() + QStringLiteral(": ") + snack->message();
        snack->finish();
        FakeClock::drainEvents();
        return text;
    }

    std::unique_ptr<PrinterSimProcess> m_printer;
    std::shared_ptr<PrintXService> m_print;
    PrinterAccess m_access;
};
