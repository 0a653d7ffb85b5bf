#pragma once

#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One top-up offer of the merchant. The backend gives its amounts in cents;
// the record holds them in currency units.
class RechargeStrategyDTO : public JsonRecord<RechargeStrategyDTO> {
public:
    std::optional<QString> strategyId;
    std::optional<QString> merchantId;
    double rechargeAmount = 0;
    // The bonus credited with that top-up.
    double giftAmount = 0;
    // The offer is switched off.
    std::optional<bool> stopFlag;

    static const RecordSchema<RechargeStrategyDTO> &schema();
};

class RechargeStrategyListRecord : public JsonRecord<RechargeStrategyListRecord> {
public:
    std::optional<QList<RechargeStrategyDTO>> recordList;

    static const RecordSchema<RechargeStrategyListRecord> &schema();
};

// Credits a top-up to a member's stored value. Its kind of activity is always
// a top-up (5).
class FundActivityReq : public JsonRecord<FundActivityReq> {
public:
    std::optional<QString> merchantId;
    std::optional<QString> branchId;
    // Also the last segment of the request's path.
    std::optional<QString> customerId;
    std::optional<QString> memberCode;
    // The bill number of the receivable bill that recorded the top-up sale.
    std::optional<QString> relateBusinessId;
    // In currency units; sent in cents, rounded to the nearest cent.
    std::optional<double> amount;
    // The code of the logged-in user.
    std::optional<QString> operateBy;
    // When the request was built, in milliseconds since the epoch.
    std::optional<qint64> activityTime;

    static const RecordSchema<FundActivityReq> &schema();
};

// The member's balances after a top-up, as the backend gives them.
class RechargeResp : public JsonRecord<RechargeResp> {
public:
    std::optional<QString> customerId;
    std::optional<qint64> cardBalance;
    std::optional<qint64> giftBalance;

    static const RecordSchema<RechargeResp> &schema();
};

extern template class RecordSchema<RechargeStrategyDTO>;
extern template class RecordSchema<RechargeStrategyListRecord>;
extern template class RecordSchema<FundActivityReq>;
extern template class RecordSchema<RechargeResp>;
