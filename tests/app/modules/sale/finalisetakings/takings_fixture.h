/*
 * Prepares a shop database, a user code and scripted dialogs for takings tests, and offers
 * builders that turn a few arguments into stored rows. A test makes payments with pay(), wraps
 * them in bill() and stores them, adds finalised records with storeTakings(), then calls
 * gathered() for a controller. The fetch runs inside gathered(), so whatever it should find has to
 * be stored first. Results are read back as table rows or as the short texts of linesOf().
 */
#pragma once

#include "app/modules/sale/sales_window_fixture.h"
#include "support/sqlite_cli.h"

#include "data/basic/dept_user_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "dataservices/finalise_taking_data_service.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/takings_reads.h"

#include <gtest/gtest.h>

// Terminal T1 of the small shop (it is 12:00 local on 5 March 2024) with
// its payment methods, its bills and takings rows, and the manager U1.
// Methods: "CASH" (cash), "CHG" (change), "RND" (rounding), "CARD", "EFT",
// a second cash "CASH2", a stopped "OLD", a single-tender "GIFT" and a
// virtual-currency "PTS".
class TakingsFixture : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        extraTableDefines.push_back(FinaliseTakingBillBrief::tableDefine());
        extraTableDefines.push_back(PersonBrief::tableDefine());
        extraTableDefines.push_back(DeptUserBrief::tableDefine());
        extraTableDefines.push_back(SupplierBrief::tableDefine());
        SalesWindowFixture::SetUp();
        // A failed ASSERT in the base set-up only leaves that function; without this check the
        // steps below would go on with a half-built shop.
        if (HasFatalFailure())
            return;
        // current() is shared state that outlives a test, so it goes back to the defaults both
        // here and in TearDown, and replaced reads do not reach the next test.
        TakingsReads::current() = TakingsReads::defaults();
        ServiceLocator::put<SalesDialogs>(dialogs);
        configXService().machineID = QStringLiteral("T1");
        options().authSettings.userCode = QStringLiteral("U1");
        storeRows<SettlementBrief>(Json::array({
            method("CASH", "Cash", 3),
            method("CHG", "Change", 1),
            method("RND", "Rounding", 2),
            method("CARD", "Card", 0),
            method("CASH2", "Cash 2", 3),
            method("OLD", "Old card", 0, true),
            method("GIFT", "Gift", 5),
            method("PTS", "Points", 10),
            method("EFT", "Eftpos", 0),
        }));
    }

    void TearDown() override
    {
        TakingsReads::current() = TakingsReads::defaults();
        SalesWindowFixture::TearDown();
    }

    static Json method(const char *code, const char *name, qint64 kind, bool stopped = false)
    {
        return {{"ssCode", code}, {"ssName", name}, {"kind", kind}, {"stopFlag", stopped ? 1 : 0}};
    }

    static Json pay(const char *code, double amount, qint64 flag = 0)
    {
        // The payment's name is its code, so "CASH" here against "Cash" in the method row shows
        // which of the two a result took its name from.
        return {{"ssCode", code}, {"ssName", code}, {"payAmount", amount}, {"paymentFlag", flag}};
    }

    // A bill of T1 at a local time of today ("14:30:15.900").
    static Json bill(const char *id, const char *time, double amount, Json payments,
                     qint64 needType = 1, Json extra = Json::object())
    {
        Json row = {{"clientNeedBillID", id},
                    {"needBillCode", id},
                    {"needType", needType},
                    {"billCode", needType == 3 ? "0220" : "0210"},
                    {"deptCode", "D1"},
                    {"machineID", "T1"},
                    {"billDate", std::string("2024-03-05T") + time},
                    {"localBillTime", std::string("2024-03-05T") + time},
                    {"billAmount", amount},
                    {"payActivities", std::move(payments)}};
        // Merged last, so extra overrides the defaults: {"machineID": "T2"} moves the bill to
        // another terminal. Keys are replaced whole, so a payActivities in extra drops the
        // payments argument.
        row.update(extra);
        return row;
    }

    static void storeBills(const Json &rows)
    {
        QList<ArNeedBillLocal> stored;
        for (const Json &row : rows)
            stored.append(ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(row)));
        // A failed ASSERT leaves this helper only; the calling test runs on unless it checks
        // HasFatalFailure().
        ASSERT_EQ(awaitTask(dbDataProvider().addList<ArNeedBillLocal>(stored)), int(stored.size()));
    }

    // A finalised record of the terminal, as a save stores it.
    static void storeTakings(const char *id, const char *endTime, Json extra = Json::object())
    {
        Json row = {{"clientID", id},
                    {"machineID", "T1"},
                    {"localStartTime", "2024-03-05T00:00:00.000"},
                    {"localEndTime", endTime},
                    {"localBillTime", "2024-03-05T00:00:00.000"},
                    {"createBy", "U1"},
                    {"syncStatus", 2}};
        row.update(extra);
        FinaliseTakingDataService service;
        const ApiResponse<int> stored =
            awaitTask(service.saveFinaliseTakingAsync(FinaliseTakingBillBrief::fromJson(row)));
        ASSERT_TRUE(stored.isSuccess()) << stored.message.toStdString();
    }

    Json takingsRows() const
    {
        // Reads the database file itself, past the data service, so a test sees the columns as
        // stored. Rows with equal end times have no set order.
        return sqliteCli(dbFile(),
                         QStringLiteral("SELECT * FROM ar_takingsbill ORDER BY localEndTime"));
    }

    std::shared_ptr<FinaliseTakingsController> gathered()
    {
        auto controller = std::make_shared<FinaliseTakingsController>();
        controller->setDialogs(dialogs);
        awaitTask(controller->fetchTakingItems());
        return controller;
    }

    // "CODE name rec full pay/ref refund" per line, absent amounts as "-".
    static QStringList linesOf(const FinaliseTakingBillBrief &record)
    {
        const auto amount = [](const std::optional<JsonNumber> &value) {
            return value ? QString::number(value->toDouble(), 'f', 2) : QStringLiteral("-");
        };
        // A CASH line with 35.5 recorded and in full, two payments and one refund of -4.5 reads
        // "CASH 35.50 35.50 2/1 -4.50"; the method's name is not part of it. A record without
        // items gives an empty list.
        QStringList lines;
        for (const FinaliseTakingBillSubBrief &line :
             record.items.value_or(QList<FinaliseTakingBillSubBrief>()))
            lines.append(QStringLiteral("%1 %2 %3 %4/%5 %6")
                             .arg(line.ssCode.value_or(QString()), amount(line.recordedAmount),
                                  amount(line.fullRecordedAmount),
                                  amount(line.paymentCount).chopped(3),
                                  amount(line.refundCount).chopped(3), amount(line.refundAmount)));
        return lines;
    }
};
