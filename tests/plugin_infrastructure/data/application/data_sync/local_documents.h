/*
 * Stores order and bill documents as local rows for tests: the JSON is read into the DTO, turned
 * into the local type and added through the shared data provider.
 */
#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_order_local.h"
#include "provider/db_data_provider.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <optional>

// A document as the till would have stored it, in the given sync status.
inline void putOrder(const Json &json, std::optional<qint64> status)
{
    SalesOrderLocal row = SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(json));
    // Set after the conversion so that the caller's status wins; nullopt leaves the row without
    // one.
    row.syncStatus = status;
    ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
}

inline void putBill(const Json &json, std::optional<qint64> status)
{
    ArNeedBillLocal row = ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(json));
    row.syncStatus = status;
    ASSERT_EQ(awaitTask(DbDataProvider::instance().add(row)), 1);
}
