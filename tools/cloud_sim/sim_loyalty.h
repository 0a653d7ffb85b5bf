#pragma once

#include "api_server/http_router.h"
#include "common/json.h"
#include "resource_table.h"
#include "sim_store.h"

#include <QString>

#include <functional>
#include <vector>

// The loyalty and stored-value backend beside the cloud: its own collections
// (set through the admin rows route), served under "/api/vs" without the
// cloud's log-in.
//
// Members ("loyalty-members", by "customerId"), each of the branch in its
// "branchId" or, without one, of every branch, keep the backend's form:
// balances in cents, "birthday" in milliseconds, the clear "paymentPassword"
// that a payment check's key is compared with, and "redeemRule",
// "rewardRule", "exchangeRules" and "maxPrivilege" for the coupon question.
// Coupons ("loyalty-coupons", by "couponId") are offers held by the member
// named in "customerId". Gift cards ("loyalty-gift-cards", by "cardCode") keep
// their amounts in currency units and their "paymentPassword" in clear.
namespace SimLoyalty {

struct Context {
    SimStore &store;
    std::function<qint64()> nowMs;
    // A secret drawn while serving (a joined member's payment password, as
    // {"memberCode", "paymentPassword"}), for the person running the simulator.
    std::function<void(const Json &)> newSecret = {};
};

std::vector<Collection> collections();
bool isLoyaltyPath(const QString &path);
void addRoutes(HttpRouter &api, Context context);
// The deposit lines (linked to device 7) of a payment a terminal uploaded
// move the paying member's balance once per payment: a payment lowers it, a
// refund raises it. The member is found by the member code of the customer
// the payment names, as the terminals uploaded that customer.
void applyDepositPayment(SimStore &store, const QString &merchant, const Json &payment);
// Two members, a code rule, three coupons, three top-up strategies (one
// stopped) and seven gift cards of the merchant; answers their payment passwords, drawn afresh.
Json seedDemo(SimStore &store, const QString &merchant, qint64 nowMs);

} // namespace SimLoyalty
