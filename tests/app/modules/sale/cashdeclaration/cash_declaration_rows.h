/*
 * Builds one declaration row from plain literals and writes it through the data service, waiting
 * for the write to end so that a test can read the row back at once.
 */
#pragma once

#include "config/config_x_service.h"
#include "data/business/cash_declaration_req.h"
#include "dataservices/cash_declaration_data_service.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

// A stored declaration of till M1 in the terminal's department.
struct CashDeclarationRow {
    const char *requestID;
    bool isOpening = true;
    double total = 0;
    const char *start = "";
    const char *end = "";
    qint64 syncStatus = 1;
    double opening = 0;
    double closingCashIn = 0;
    qint64 hundreds = 0;

    void store() const
    {
        CashDeclarationReq row;
        row.requestID = QString::fromLatin1(requestID);
        // The department comes from the live configuration, so that must be set up before store()
        // is called.
        row.deptCode = configXService().deptCode;
        row.machineID = QStringLiteral("M1");
        row.userCode = QStringLiteral("manager");
        row.isOpening = isOpening;
        row.startDateTime = QString::fromLatin1(start);
        row.endDateTime = QString::fromLatin1(end);
        row.totalAmount = JsonNumber(total);
        row.opening = JsonNumber(opening);
        row.closingCashIn = JsonNumber(closingCashIn);
        row.hundredDollar = hundreds;
        row.syncStatus = syncStatus;
        CashDeclarationDataService service;
        const ApiResponse<int> stored = awaitTask(service.addAsync(row, true));
        // A failed ASSERT returns from store() alone; the calling test goes on unless it checks
        // for the failure.
        ASSERT_TRUE(stored.isSuccess()) << stored.message.toStdString();
    }
};
