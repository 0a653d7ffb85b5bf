#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_bill_local.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/save_bill_operation_result.h"

#include <QList>
#include <QString>

#include <optional>

class SqliteConnection;

// The store of receivable bill rows: commits a new bill under its number and
// finds stored bills by code or by the sales order they came from. Made for
// each use and not registered; remotely it reaches the node's rows of
// "ar_needbill" under that service's name.
class ArNeedBillLocalService : public GenericDataProvider<ArNeedBillLocal> {
public:
    // A bill checked, numbered and made into its row, not written yet.
    struct PreparedBill {
        ArNeedBillLocal row;
        // The commit's answer: the new row's id and number, or the stored
        // row's when alreadyStored, and then there is nothing to write.
        SaveBillOperationResult result;
        bool alreadyStored = false;
    };

    struct WrittenBill {
        SaveBillOperationResult result;
        // 0 or 1. A written row always waits for upload (syncStatus 1 or 3),
        // so this is the count for onDataChanged(written, true) after the
        // commit.
        int written = 0;
    };

    // Stores a new bill: a bill without a code is numbered by its billCode,
    // one whose clientNeedBillID is stored already answers the stored number
    // and writes nothing. doNotSync true keeps the row back from upload
    // (syncStatus 3 with a pending-sync time 300 s ahead), else syncStatus 1.
    // Locally the row is written in a transaction of its own, which answers
    // the stored number when the same bill was written meanwhile.
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    commitToLocal(ArNeedBillDTO bill, std::optional<bool> doNotSync = std::nullopt,
                  CallOptions call = {});

    // The first half of commitToLocal, for a handler that writes the bill in
    // a transaction of its own: the checks, the stored-bill test and the
    // number, drawn here before anything is written (a number drawn for a
    // write that fails stays unused). Writes nothing.
    [[nodiscard]] QCoro::Task<ApiResponse<PreparedBill>>
    prepareCommit(ArNeedBillDTO bill, std::optional<bool> doNotSync = std::nullopt,
                  CallOptions call = {});

    // The second half, on the database worker inside the caller's
    // transaction (DbDataProvider::runInTransaction). A row stored under the
    // bill's client id in the meantime is kept and its number answered.
    // Database failures are raised, so the caller's transaction rolls back.
    static WrittenBill writePrepared(SqliteConnection &connection, const PreparedBill &bill);

    // The department's bill of that code; "1001" with the data-not-exist
    // text when there is none.
    [[nodiscard]] QCoro::Task<ApiResponse<ArNeedBillLocal>>
    getLocalNeed(QString deptCode, QString needBillCode, CallOptions call = {});

    // The department's bills made from the sales order of that code; "1001"
    // with the data-not-exist text when there is none.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillLocal>>>
    getLocalNeedsByRefer(QString deptCode, QString saleOrderCode, CallOptions call = {});
};
