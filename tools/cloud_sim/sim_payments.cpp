/*
 * Walks the uploaded payments and flattens their items into one list of activities, keeping
 * nothing between calls.
 */
#include "sim_payments.h"

namespace SimPayments {

namespace {

// A missing, null or non-text value gives empty text, where a typed get would throw.
std::string stringOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or non-numeric amount counts as zero, so its item yields no activity.
bool isZero(const Json &amount)
{
    return !amount.is_number() || amount.get<double>() == 0;
}

} // namespace

Json activitiesOf(const std::vector<QByteArray> &payments, const Json &query)
{
    const std::string document = stringOf(query, "referMainCode");
    const std::string dept = stringOf(query, "deptCode");
    Json activities = Json::array();
    qint64 place = 0;
    for (const QByteArray &text : payments) {
        // With exceptions off, unreadable text gives a discarded value, which is no object and is
        // skipped without taking a place.
        const Json row = Json::parse(text.toStdString(), nullptr, false);
        const Json bill = row.is_object() ? row.value("paymentReq", Json()) : Json();
        if (!bill.is_object())
            continue;
        // Counted before the filters, so a payment has the same place whatever document or
        // department is asked for.
        ++place;
        if (stringOf(bill, "needBillCode") != document ||
            (!dept.empty() && stringOf(bill, "deptCode") != dept))
            continue;
        const Json items = bill.value("paymentItems", Json::array());
        if (!items.is_array())
            continue;
        qint64 index = 0;
        for (const Json &item : items) {
            // Skipped items count too: the third item of the second payment gets 2 * 1000 + 3 =
            // 2003 even if the items before it are zero.
            ++index;
            if (!item.is_object() || isZero(item.value("payAmount", Json())))
                continue;
            Json activity = Json::object();
            const Json id = item.value("payActivityID", Json());
            activity["payActivityID"] = id.is_number_integer() ? id : Json(place * 1000 + index);
            for (const char *key :
                 {"ssCode", "ssName", "payAmount", "surcharge", "specialCharge", "curTotalPoints",
                  "usePoints", "tips", "cashOut", "handNumber", "paymentFlag", "refundAmount",
                  "referPayActivityID", "buzTrxID"})
                activity[key] = item.value(key, Json());
            for (const char *key : {"billDate", "localBillTime", "requestID", "deptCode"})
                activity[key] = bill.value(key, Json());
            activity["referMainCode"] = document;
            activities.push_back(activity);
        }
    }
    return activities;
}

} // namespace SimPayments
