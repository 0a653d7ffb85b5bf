/*
 * Holds the filters of a sales order search as a plain value, nearly all of them optional so that
 * an unset filter can be told from one set to zero or false. The class carries no search logic;
 * schema() supplies the JSON keys through which the JsonRecord base reads and writes it.
 */
#pragma once

#include "data/common/record_fields.h"

#include <QStringList>

#include <optional>

// The query of sales orders; it also travels to the server node in its JSON form.
class SalesOrderQC : public JsonRecord<SalesOrderQC> {
public:
    std::optional<QString> orderCode;
    std::optional<QString> orderDateStart;
    std::optional<QString> orderDateEnd;
    std::optional<QString> maker;
    std::optional<QString> deptCode;
    std::optional<QString> personCode;
    std::optional<qint64> syncStatus;
    std::optional<QString> clientOrderMainID;
    std::optional<QString> referMainCode;
    std::optional<QString> cusCode;
    std::optional<QString> searchText;
    std::optional<qint64> searchState;
    std::optional<qint64> closeState;
    // For this flag and the others written as 1/0, empty differs from false just until the query
    // has been through JSON; afterwards it holds false. onlyUnpaidOrders keeps its third state.
    std::optional<bool> onlyAccountingEnabled;
    std::optional<bool> notIncludeUnChecked;
    std::optional<bool> viewAllOrder;
    // Empty: no filter on the terminal itself.
    std::optional<bool> cancelFlag;
    std::optional<qint64> holdOrderFlag;
    std::optional<qint64> limitCount;
    std::optional<QString> userCode;
    std::optional<bool> invoiceFlag;
    std::optional<QString> orderDateStartFullTime;
    std::optional<QString> orderDateEndFullTime;
    std::optional<QString> ssCode;
    std::optional<bool> posTransQuery;
    std::optional<QString> materialSortCode;
    std::optional<QStringList> materialCodeArray;
    std::optional<QStringList> clientOrderMainIDArray;
    std::optional<JsonNumber> priceMin;
    std::optional<JsonNumber> priceMax;
    std::optional<QString> settlementCode;
    std::optional<bool> onlyUnpaidOrders;
    std::optional<QString> searchKey;
    std::optional<qint64> queryKind;
    std::optional<QString> machineID;

    static const RecordSchema<SalesOrderQC> &schema();
};

extern template class RecordSchema<SalesOrderQC>;
