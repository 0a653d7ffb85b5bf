/*
 * Runs one table of records through two checks: a full JSON form must survive reading and writing
 * letter for letter, and a record made without values must survive it too. The entries hide the
 * record type behind functions that pass only Json, so both tests can loop over the same list. One
 * new entry therefore puts a record under both checks.
 */
#include "data/common/db_version.h"
#include "data/common/latest_search.h"
#include "data/common/list_filter.h"
#include "dataservices/model/bill_number_result.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/clear_table_request.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/entity_list_request.h"
#include "dataservices/model/entity_request.h"
#include "dataservices/model/ids_request.h"
#include "dataservices/model/map_request.h"
#include "dataservices/model/pager_request.h"
#include "dataservices/model/save_bill_operation_result.h"
#include "dataservices/model/sql_statement_request.h"

#include <gtest/gtest.h>

namespace {
namespace record_round_trip_test {

struct RoundTrip {
    const char *record;
    // toJson of fromJson of a JSON form.
    std::function<Json(const Json &)> again;
    // toJson of a record made in code without values.
    std::function<Json()> made;
    // Keys must stand in the order toJson writes them, since the first test compares text. They
    // must also include the keys an empty record writes, since the second test looks for those
    // here.
    const char *full;
};

// The lambdas capture nothing and take the type from R, which needs a default constructor, a
// fromJson that works with one argument, and toJson.
template<typename R> RoundTrip entry(const char *record, const char *full)
{
    return {record, [](const Json &json) { return R::fromJson(json).toJson(); },
            [] { return R().toJson(); }, full};
}

// The static list is built on the first call and then shared by both tests, which only read it.
const std::vector<RoundTrip> &roundTrips()
{
    // Several values show what a loose conversion would lose. The versions 1.0 and 1.1 must stay
    // reals, and billId 1700000000000123457 lies far above 2^53, where a double no longer tells
    // neighbouring integers apart. The condition inside ListFilter has no listValue, and that key
    // is then left out instead of written as null.
    static const std::vector<RoundTrip> trips{
        entry<DbVersion>(
            "DbVersion",
            R"({"id":"gy_product","version":1.1,"lastEditAt":"2024-01-05T23:30:09.000Z",)"
            R"("lastPullAt":"2024-01-06T00:00:00.000Z","lastPushAt":null,"reason":"x"})"),
        entry<LatestFilter>("LatestFilter", R"({"fromUpdateAt":"2024-01-05T23:30:09.000Z"})"),
        entry<LatestSearch>(
            "LatestSearch",
            R"({"fromUpdateAt":"2024-01-05T23:30:09.000Z","pageIndex":2,"pageSize":500,"application":null})"),
        entry<QueryCondition>(
            "QueryCondition",
            R"({"fieldName":"id","operatorStr":"IN","value":null,"listValue":["a","b"]})"),
        entry<ListFilter<DbVersion>>(
            "ListFilter",
            R"({"filter":{"id":"db","version":null,"lastEditAt":null,"lastPullAt":null,"lastPushAt":null,"reason":null},)"
            R"("customConditions":[{"fieldName":"version","operatorStr":">","value":1.0}],"limit":10,"offset":0,"orderBy":"id DESC"})"),
        entry<ConditionRequest>(
            "ConditionRequest",
            R"({"whereSql":"id = ?","columns":["id","version"],"whereArgs":["db",1,null,true,2.5]})"),
        entry<MapRequest>(
            "MapRequest",
            R"({"whereSql":"id = ?","whereArgs":["db"],"map":{"reason":"","version":1.2}})"),
        entry<IdsRequest>("IdsRequest", R"({"ids":["a","b"],"parentID":"p"})"),
        entry<EntityRequest<DbVersion>>(
            "EntityRequest",
            R"({"entity":{"id":"db","version":1.0,"lastEditAt":null,"lastPullAt":null,"lastPushAt":null,)"
            R"("reason":null},"abortWhenExists":1})"),
        entry<EntityListRequest<DbVersion>>(
            "EntityListRequest",
            R"({"entityList":[{"id":"a","version":null,"lastEditAt":null,"lastPullAt":null,"lastPushAt":null,"reason":null}],)"
            R"("whereSql":"id = ?","whereArgs":["a"]})"),
        entry<ClearTableRequest>("ClearTableRequest",
                                 R"({"whereSql":"id <> ?","whereArgs":["db"]})"),
        entry<SqlStatementRequest>(
            "SqlStatementRequest",
            R"({"sql":"select * from gy_dbversion where id = ?","whereArgs":["db"]})"),
        entry<PagerRequest>(
            "PagerRequest",
            R"({"pageIndex":3,"pageItems":50,"whereSql":"id <> ?","columns":["id"],)"
            R"("whereArgs":["db"],"orderBy":"id"})"),
        entry<BooleanResult>("BooleanResult", R"({"result":false,"message":"done"})"),
        entry<CommonActionResult>("CommonActionResult", R"({"message":"ok","isSuccessful":true})"),
        entry<SaveBillOperationResult>(
            "SaveBillOperationResult",
            R"({"message":"ok","isSuccessful":true,"billId":1700000000000123457,"billNumberCode":"B-1"})"),
        entry<BillNumberResult>(
            "BillNumberResult",
            R"({"billId":-9223372036854775807,"billNumberCode":"B-2","clientID":"c"})"),
    };
    return trips;
}

TEST(RecordRoundTripTest, FullFormComesBackUnchanged)
{
    for (const RoundTrip &trip : roundTrips()) {
        // The result is compared as text, so a moved key or 1.0 turned into 1 fails.
        const Json full = PosJson::parse(QByteArray(trip.full));
        EXPECT_EQ(PosJson::dump(trip.again(full)).toStdString(), trip.full) << trip.record;
    }
}

TEST(RecordRoundTripTest, EmptyRecordComesBackUnchanged)
{
    for (const RoundTrip &trip : roundTrips()) {
        // The record's own empty output is the input here, so fromJson must accept each null and
        // default that toJson writes.
        const Json made = trip.made();
        EXPECT_EQ(trip.again(made), made) << trip.record;
        // The same keys, in the same order, as the full form (save the ones written only when
        // present).
        const Json full = PosJson::parse(QByteArray(trip.full));
        // key moves on only when the full form reaches the same key, so the keys of the empty form
        // must occur in the full form in the same order, with gaps allowed. With a, c against a,
        // b, c it steps at a, waits over b, steps at c and reaches the end. With a, c against c, a
        // it steps at a and is left standing on c.
        auto key = made.begin();
        for (auto it = full.begin(); it != full.end() && key != made.end(); ++it) {
            if (it.key() == key.key())
                ++key;
        }
        // A key left over is either missing from the full form or stands in another place there.
        EXPECT_TRUE(key == made.end()) << trip.record;
    }
}

} // namespace record_round_trip_test
} // namespace
