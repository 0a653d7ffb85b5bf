#pragma once

#include "data/basic/settlement_redeem_rule.h"
#include "data/common/record_fields.h"

#include <optional>

// Kind codes of payment methods (SettlementBrief.kind). The payment, takings
// and cash screens group methods by them; 1 to 3 are the cash kinds of the
// takings totals. 7 and 9 occur without a stated meaning.
namespace SettlementKind {
inline constexpr qint64 ordinary = 0;
inline constexpr qint64 change = 1;
inline constexpr qint64 rounding = 2;
inline constexpr qint64 cash = 3;
inline constexpr qint64 cashOut = 4;
// At most one tender of the method per payment.
inline constexpr qint64 singleTender = 5;
// Paid with outstanding receivable items.
inline constexpr qint64 receivableItems = 6;
// Paid with outstanding receivable items; also the method that offsets credit notes.
inline constexpr qint64 receivableOffset = 8;
inline constexpr qint64 virtualCurrency = 10;
} // namespace SettlementKind

// Link codes of payment methods (SettlementBrief.linkToDevice): the device or
// channel that takes the payment. Other values give no channel.
namespace SettlementLink {
inline constexpr qint64 none = 0;
inline constexpr qint64 eftpos = 1;
inline constexpr qint64 giftCard = 2;
inline constexpr qint64 weChatPay = 3;
inline constexpr qint64 alipay = 4;
inline constexpr qint64 customerDeposit = 7;
inline constexpr qint64 coupon = 8;
inline constexpr qint64 points = 9;
// The QR-code gateway.
inline constexpr qint64 supay = 10;
// A second code for the terminal's EFTPOS terminal.
inline constexpr qint64 eftposSecond = 12;
} // namespace SettlementLink

// A payment method of the department.
class SettlementBrief : public StoredRecord<SettlementBrief> {
public:
    std::optional<QString> ssCode;
    std::optional<QString> ssName;
    bool stopFlag = false;
    bool showOnSelectPanel = false;
    std::optional<double> surchargeRate;
    bool eftposPayment = false;
    // A SettlementKind code.
    std::optional<qint64> kind;
    // A SettlementLink code.
    std::optional<qint64> linkToDevice;
    bool defaultMethod = false;
    std::optional<QString> identityCode;
    std::optional<QString> updateAt;
    bool openDrawer = false;
    std::optional<double> specialChargeRate;
    // Read from "redeemRule" (the cloud's object) or "redeemRuleJson" (the
    // stored text); written and stored as "redeemRuleJson" only.
    std::optional<SettlementRedeemRule> redeemRule;

    bool surchargeEnable() const;
    bool specialChargeEnable() const;

    static const RecordSchema<SettlementBrief> &schema();
};

extern template class RecordSchema<SettlementBrief>;
