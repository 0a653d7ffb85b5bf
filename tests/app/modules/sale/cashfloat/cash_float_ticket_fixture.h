/*
 * Adds the cash float table and the till's identity to the hold printing fixture, and lets its
 * tests write float entries and read them back. Both helpers go through CashFloatDataService and
 * wait for its tasks, so a test sees rows as the service stores and returns them.
 */
#pragma once

#include "app/modules/sale/holdorder/hold_print_fixture.h"

#include "data/business/cash_float_req.h"
#include "dataservices/cash_float_data_service.h"

// Cash floats of department D1 on till M1, printed on the printer simulator.
class CashFloatTicketFixture : public HoldPrintFixture {
protected:
    void SetUp() override
    {
        // Listed before the base SetUp runs, so the base already finds this table among the extra
        // ones.
        extraTableDefines.push_back(CashFloatReq::tableDefine());
        HoldPrintFixture::SetUp();
        // A fatal failure in the base ends the base function alone, so it has to be checked for
        // here.
        if (HasFatalFailure())
            return;
        configXService().machineID = QStringLiteral("M1");
    }

    // Stores an entry; the amount goes in or out by its sign.
    CashFloatReq storeEntry(const QString &id, double amount, const QString &remark, const QString &opDate,
                            const QString &machine = QStringLiteral("M1"), const QString &dept = QStringLiteral("D1"))
    {
        CashFloatReq row;
        row.requestID = id;
        row.deptCode = dept;
        row.machineID = machine;
        row.opDate = opDate;
        // At most one side is non-zero: -12.5 gives cashIn 0 and cashOut 12.5, and 0 leaves both
        // at zero.
        row.cashIn = JsonNumber(amount > 0 ? amount : 0.0);
        row.cashOut = JsonNumber(amount < 0 ? -amount : 0.0);
        row.opUser = QStringLiteral("U1");
        row.remark = remark;
        row.syncStatus = 1;
        CashFloatDataService floats;
        const ApiResponse<int> stored = awaitTask(floats.addAsync(row, true));
        EXPECT_TRUE(stored.isSuccess()) << stored.message.toStdString();
        return row;
    }

    QList<CashFloatReq> storedEntries()
    {
        CashFloatDataService floats;
        const ApiResponse<QList<CashFloatReq>> rows = awaitTask(floats.queryCashFlow(CashFloatQuery()));
        EXPECT_TRUE(rows.isSuccess()) << rows.message.toStdString();
        return rows.data.value_or(QList<CashFloatReq>());
    }
};
