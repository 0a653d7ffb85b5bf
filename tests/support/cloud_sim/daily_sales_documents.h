/*
 * Builds JSON rows with small helpers and posts them to the simulator, one admin call for each
 * collection. The rows refer to one another only by codes: order lines name a category, payment
 * lines name a settlement, and a payment carries the id of its order. A changed code or amount
 * therefore has to be followed through the other collections by hand. A rejected post fails the
 * running test through the admin call.
 */
#pragma once

#include "support/cloud_sim/cloud_sim_fixture.h"

#include <string>

// A day of department D001 as the terminals uploaded it, 20 December 2026:
// sales on machines T1 and T2 by users u1 and u2, two refunds, a void pair,
// a lay-by part paid, a held and a cancelled order that count nowhere,
// payments in cash (with cash out), card, account, gift card and a rounding
// line, cash floats in and out; two sales the day before and one the day
// after. Categories: "MILK" (a Chinese name) and "TEA" under "FOOD", and
// the top-level "TOOL".
namespace DailySalesDocuments {

// The amount is for the whole line, not for one unit: two of "MILK" at 6.0 are 3.0 each.
inline Json line(const char *sort, const char *name, double quantity, double amount, bool isVoid = false)
{
    return Json{{"materialSortCode", sort}, {"materialSortName", name}, {"quantity", quantity},
                {"fAmount", amount},        {"voidFlag", isVoid}};
}

// An order of machine T1 and user u1, paid in full, unless extra says otherwise.
inline Json order(const char *id, const char *time, double total, Json items, Json extra = Json::object())
{
    Json row = {{"clientOrderMainID", id}, {"deptCode", "D001"},       {"machineID", "T1"},
                {"maker", "u1"},           {"localBillTime", time},    {"totalFAmount", total},
                {"totalGSTAmount", 0.0},   {"ePayAmount", total},      {"cancelFlag", false},
                {"holdOrderFlag", 0},      {"items", std::move(items)}};
    // Keys in extra overwrite the defaults and new ones are added: O3 has a total of 100.0, but
    // its ePayAmount of 100.0 becomes 30.0.
    row.update(extra);
    return row;
}

// The order's id serves as the payment's request id too, inside and outside "paymentReq". Time,
// machine and user are not taken from the order, so the caller repeats them, as for O2 with T2 and
// u2.
inline Json payment(const char *id, const char *time, Json items, const char *machine = "T1", const char *user = "u1")
{
    return Json{{"requestID", id},
                {"clientOrderMainID", id},
                {"paymentReq",
                 {{"requestID", id},
                  {"deptCode", "D001"},
                  {"localBillTime", time},
                  {"machineID", machine},
                  {"operateUserCode", user},
                  {"paymentItems", std::move(items)}}}};
}

// Flag 1 is the default; in the seed only the rounding line passes 2. Cash out is a field of its
// own and is not part of the amount.
inline Json payLine(const char *ss, double amount, qint64 flag = 1, double cashOut = 0)
{
    return Json{{"ssCode", ss}, {"payAmount", amount}, {"paymentFlag", flag}, {"cashOut", cashOut}};
}

// Adds rows without clearing anything, so the caller provides the empty store.
inline void seed(const CloudSimProcess &sim)
{
    // "FOOD" has no order lines of its own; what it sells comes only from its children "MILK" and
    // "TEA".
    sim.admin("POST", QStringLiteral("rows/materialsorts"),
                Json::array({Json{{"materialSortCode", "FOOD"}, {"materialSortName", "Food"}},
                             Json{{"materialSortCode", "MILK"}, {"materialSortName", "牛奶"}, {"parentCode", "FOOD"}},
                             Json{{"materialSortCode", "TEA"}, {"materialSortName", "Tea"}, {"parentCode", "FOOD"}},
                             Json{{"materialSortCode", "TOOL"}, {"materialSortName", "Tools"}}}));
    // "CARD" and "GIFT" share kind 4 and differ in linkToDevice, so the kind alone does not tell
    // them apart.
    sim.admin("POST", QStringLiteral("rows/settlements"),
                Json::array({Json{{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 1}, {"linkToDevice", 0}},
                             Json{{"ssCode", "CARD"}, {"ssName", "Card"}, {"kind", 4}, {"linkToDevice", 1}},
                             Json{{"ssCode", "ACCT"}, {"ssName", "ACCOUNT"}, {"kind", 6}, {"linkToDevice", 0}},
                             Json{{"ssCode", "GIFT"}, {"ssName", "Gift"}, {"kind", 4}, {"linkToDevice", 2}},
                             Json{{"ssCode", "RND"}, {"ssName", "Rounding"}, {"kind", 9}}}));
    // Without H1 and C1 the day's totals are 33.0 + 12.1 + 100.0 - 6.0 - 2.0 = 137.1. The refunds
    // bring "MILK" and "TEA" to zero in quantity and amount, which leaves "TOOL" with 25.0 + 12.1
    // + 100.0 = 137.1. O3 and N1 lie one second apart on either side of midnight, so a wrong day
    // limit changes the sums. The day before comes to 40.0 + 20.0 = 60.0.
    const Json orders = Json::array({
        order("O1", "2026-12-20T09:00:00.000", 33.0,
              Json::array({line("MILK", "牛奶", 2, 6.0), line("TEA", "Tea", 1, 2.0), line("TOOL", "Tools", 1, 25.0)}),
              {{"totalGSTAmount", 3.0}, {"totalDeductAmount", 1.5}, {"orderDiscount", 0.5}}),
        // A void pair: the line and its reversal cancel in the categories.
        order("O2", "2026-12-20T10:00:00.000", 12.1,
              Json::array({line("MILK", "牛奶", 1, 3.0), line("MILK", "牛奶", -1, -3.0, true),
                           line("TOOL", "Tools", 1, 12.1)}),
              {{"machineID", "T2"}, {"maker", "u2"}, {"totalVoucherAmount", 2.0}, {"totalPointsEqAmount", 1.0}}),
        // A lay-by with a deposit: part paid.
        order("O3", "2026-12-20T23:59:59.000", 100.0, Json::array({line("TOOL", "Tools", 1, 100.0)}),
              {{"eDownPaymentAmount", 30.0}, {"ePayAmount", 30.0}}),
        order("R1", "2026-12-20T11:00:00.000", -6.0, Json::array({line("MILK", "牛奶", -2, -6.0)})),
        order("R2", "2026-12-20T12:00:00.000", -2.0, Json::array({line("TEA", "Tea", -1, -2.0)}),
              {{"maker", "u2"}}),
        order("H1", "2026-12-20T13:00:00.000", 50.0, Json::array({line("TOOL", "Tools", 1, 50.0)}),
              {{"holdOrderFlag", 1}}),
        order("C1", "2026-12-20T13:00:00.000", 70.0, Json::array({line("TOOL", "Tools", 1, 70.0)}),
              {{"cancelFlag", true}}),
        order("N1", "2026-12-21T00:00:00.000", 9.0, Json::array({line("TOOL", "Tools", 1, 9.0)})),
        order("P1", "2026-12-19T15:00:00.000", 40.0, Json::array({line("TOOL", "Tools", 1, 40.0)})),
        order("P2", "2026-12-19T16:00:00.000", 20.0, Json::array({line("TEA", "Tea", 10, 20.0)})),
    });
    sim.admin("POST", QStringLiteral("rows/sales-orders"), orders);
    // The lines of O1 add up to its total, 20.0 + 12.95 + 0.05 = 33.0, and those of O3 to its
    // deposit, 10.0 + 20.0 = 30.0. Cash payments of the day come to 20.0 + 10.0 - 6.0 = 24.0, as
    // R2 has no payment row.
    const Json payments = Json::array({
        payment("O1", "2026-12-20T09:00:00.000",
                Json::array({payLine("CASH", 20.0, 1, 5.0), payLine("CARD", 12.95), payLine("RND", 0.05, 2)})),
        payment("O2", "2026-12-20T10:00:00.000", Json::array({payLine("ACCT", 12.1)}), "T2", "u2"),
        payment("O3", "2026-12-20T23:59:59.000", Json::array({payLine("CASH", 10.0), payLine("GIFT", 20.0)})),
        payment("R1", "2026-12-20T11:00:00.000", Json::array({payLine("CASH", -6.0)})),
        payment("P1", "2026-12-19T15:00:00.000", Json::array({payLine("CASH", 40.0)})),
    });
    sim.admin("POST", QStringLiteral("rows/local-payments"), payments);
    // Both floats belong to T1 and u1 and leave 100.0 - 30.5 = 69.5 in; T2 has none.
    sim.admin("POST", QStringLiteral("rows/cash-floats"),
                Json::array({Json{{"requestID", "F1"}, {"deptCode", "D001"}, {"machineID", "T1"}, {"opUser", "u1"},
                                  {"opDate", "2026-12-20T08:00:00.000"}, {"cashIn", 100.0}, {"cashOut", 0.0}},
                             Json{{"requestID", "F2"}, {"deptCode", "D001"}, {"machineID", "T1"}, {"opUser", "u1"},
                                  {"opDate", "2026-12-20T18:00:00.000"}, {"cashIn", 0.0}, {"cashOut", 30.5}}}));
}

} // namespace DailySalesDocuments
