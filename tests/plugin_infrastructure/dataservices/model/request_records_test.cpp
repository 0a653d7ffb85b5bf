/*
 * Checks the request and page records that carry other records inside them, with DbVersion as the
 * carried type. The generic records get a reader for their elements, and the tests check that it
 * is used, that its errors come back behind the outer key and that a list element of the wrong
 * kind is named by its index. Failures are compared as whole messages through one helper. The
 * remaining checks are about defaults: which unset keys are written, and what a record holds when
 * the JSON leaves values out.
 */
#include "data/common/db_version.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/entity_list_request.h"
#include "dataservices/model/entity_request.h"
#include "dataservices/model/list_json.h"
#include "dataservices/model/pager_record.h"
#include "dataservices/model/pager_request.h"

#include <gtest/gtest.h>

namespace {
namespace request_records_test {

Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// Runs read and returns the message of the PosError it throws. When nothing is thrown the result
// is "no failure", so a read that wrongly succeeds appears as a plain text mismatch. Other
// exceptions pass through to the caller.
QString failureOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const PosError &e) {
        return e.message();
    }
    return QStringLiteral("no failure");
}

// Lives at namespace scope, so the lambdas given to failureOf can use it without capturing it.
const RecordReader<DbVersion> dbVersionReader = [](const Json &json) {
    return DbVersion::fromJson(json);
};

TEST(EntityRequestTest, WritesTheFlagAsOneOrZeroAndReadsItLeniently)
{
    EntityRequest<DbVersion> request;
    // An unset entity leaves no key at all, while the flag is written even when false. The unset
    // fields inside DbVersion below are written as null instead.
    EXPECT_EQ(PosJson::dump(request.toJson()), R"({"abortWhenExists":0})");
    request.abortWhenExists = true;
    request.entity = DbVersion::fromJson(parse(R"({"id":"db","version":1.0})"));
    EXPECT_EQ(
        PosJson::dump(request.toJson()),
        R"({"entity":{"id":"db","version":1.0,"lastEditAt":null,"lastPullAt":null,"lastPushAt":null,)"
        R"("reason":null},"abortWhenExists":1})");

    struct Case {
        const char *json;
        bool expected;
    };
    // Of these inputs only the number 1 and true set the flag. The texts "1" and "true" read as
    // false without an error, as does a missing key.
    for (const Case &c :
         {Case{R"({"abortWhenExists":1})", true}, Case{R"({"abortWhenExists":true})", true},
          Case{R"({"abortWhenExists":0})", false}, Case{R"({"abortWhenExists":"1"})", false},
          Case{R"({"abortWhenExists":"true"})", false}, Case{R"({})", false}}) {
        EXPECT_EQ(
            EntityRequest<DbVersion>::fromJson(parse(c.json), dbVersionReader).abortWhenExists,
            c.expected)
            << c.json;
    }
}

TEST(EntityRequestTest, ReadsTheEntityWithTheGivenReader)
{
    int calls = 0;
    // Counts its calls through a reference to a local, so this reader must not be used after the
    // test ends.
    const RecordReader<DbVersion> counting = [&calls](const Json &json) {
        ++calls;
        return DbVersion::fromJson(json);
    };
    const auto request =
        EntityRequest<DbVersion>::fromJson(parse(R"({"entity":{"id":"t1"}})"), counting);
    // One entity means one call, which also proves that the given reader was used and not
    // DbVersion's own directly.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(request.entity.has_value());
    EXPECT_EQ(request.entity->id, "t1");
    // The value is already of the wrong kind, so the message names just EntityRequest. In the next
    // case the entity is an object but a field inside it is wrong, and DbVersion's message follows
    // the outer key.
    EXPECT_EQ(failureOf([] {
                  EntityRequest<DbVersion>::fromJson(parse(R"({"entity":[1]})"), dbVersionReader);
              }),
              R"(EntityRequest: key "entity" expects an object, found list)");
    EXPECT_EQ(
        failureOf([] {
            EntityRequest<DbVersion>::fromJson(parse(R"({"entity":{"version":"1.0"}})"),
                                               dbVersionReader);
        }),
        R"(EntityRequest: key "entity": DbVersion: key "version" expects a number, found text "1.0")");
}

TEST(EntityListRequestTest, CarriesTheConditionOfClearAndAdd)
{
    EntityListRequest<DbVersion> addList;
    addList.entityList = QList<DbVersion>{DbVersion::fromJson(parse(R"({"id":"a"})"))};
    const Json written = addList.toJson();
    // The condition keys are written as null when unset, but an unset entityList is left out
    // altogether, as the last check of this group shows.
    EXPECT_TRUE(written["whereSql"].is_null());
    EXPECT_TRUE(written["whereArgs"].is_null());
    EXPECT_EQ(written["entityList"].size(), 1u);
    EXPECT_FALSE(EntityListRequest<DbVersion>().toJson().contains("entityList"));

    // A plain add has no condition. The clear-and-add request is the same record with whereSql and
    // whereArgs filled in.
    EntityListRequest<DbVersion> clearAndAdd = addList;
    clearAndAdd.whereSql = QStringLiteral("id = ?");
    clearAndAdd.whereArgs = QList<Json>{Json("a")};
    const auto back = EntityListRequest<DbVersion>::fromJson(clearAndAdd.toJson(), dbVersionReader);
    EXPECT_EQ(back.whereSql, "id = ?");
    ASSERT_TRUE(back.entityList.has_value());
    EXPECT_EQ(back.entityList->at(0).id, "a");
    EXPECT_EQ(
        failureOf([] {
            // The empty object is accepted as an element, so the report points at the 3, at index
            // 1 counted from zero.
            EntityListRequest<DbVersion>::fromJson(parse(R"({"entityList":[{},3]})"),
                                                   dbVersionReader);
        }),
        R"(EntityListRequest: key "entityList" expects a list of objects, found a list holding integer at index 1)");
}

TEST(ConditionRequestTest, WhereArgsMayMixKinds)
{
    const auto request = ConditionRequest::fromJson(
        parse(R"({"whereSql":"a = ? AND b = ?","whereArgs":["x",2.5,null,true]})"));
    ASSERT_TRUE(request.whereArgs.has_value());
    EXPECT_EQ(request.whereArgs->size(), 4);
    // A null is an argument of its own and keeps its place. Dropping it would leave three
    // arguments and move true to index 2.
    EXPECT_TRUE(request.whereArgs->at(2).is_null());
    EXPECT_FALSE(request.columns.has_value());
    EXPECT_EQ(PosJson::dump(request.toJson()),
              R"({"whereSql":"a = ? AND b = ?","columns":null,"whereArgs":["x",2.5,null,true]})");
}

TEST(PagerRequestTest, PageValuesBelongOnlyToARequestMadeInCode)
{
    // A request made in code starts at page 0 with 20 items. Reading must not let those defaults
    // stand in for missing keys, so both values stay empty and are written as null again.
    const PagerRequest read = PagerRequest::fromJson(Json::object());
    EXPECT_FALSE(read.pageIndex.has_value());
    EXPECT_FALSE(read.pageItems.has_value());
    EXPECT_EQ(
        PosJson::dump(PagerRequest().toJson()),
        R"({"pageIndex":0,"pageItems":20,"whereSql":null,"columns":null,"whereArgs":null,"orderBy":null})");
    EXPECT_EQ(
        PosJson::dump(read.toJson()),
        R"({"pageIndex":null,"pageItems":null,"whereSql":null,"columns":null,"whereArgs":null,"orderBy":null})");
}

TEST(PagerRecordTest, ReadsTheDataOfAPageReply)
{
    // A reply without data is not a failure: it gives zero counts and no list.
    const auto empty =
        PagerRecord<DbVersion>::pageFromJson(parse(R"({"code":"1000"})"), dbVersionReader);
    EXPECT_EQ(empty.itemCount, 0);
    EXPECT_EQ(empty.currentPage, 0);
    EXPECT_FALSE(empty.recordList.has_value());

    const auto page = PagerRecord<DbVersion>::pageFromJson(
        parse(
            R"({"code":"1000","data":{"itemCount":41,"currentPage":2,"recordList":[{"id":"a"},{"id":"b"}]}})"),
        dbVersionReader);
    EXPECT_EQ(page.itemCount, 41);
    EXPECT_EQ(page.currentPage, 2);
    ASSERT_TRUE(page.recordList.has_value());
    EXPECT_EQ(page.recordList->at(1).id, "b");

    // Here data exists but has no recordList, and the list stays unset instead of becoming an
    // empty one.
    const auto noList =
        PagerRecord<DbVersion>::pageFromJson(parse(R"({"data":{"itemCount":0}})"), dbVersionReader);
    EXPECT_FALSE(noList.recordList.has_value());

    // Counts must be integers, so the text "41" is refused and not converted.
    EXPECT_EQ(failureOf([] {
                  PagerRecord<DbVersion>::pageFromJson(parse(R"({"data":{"itemCount":"41"}})"),
                                                       dbVersionReader);
              }),
              R"(PagerRecord: key "itemCount" expects an integer, found text "41")");
    EXPECT_EQ(
        failureOf([] {
            PagerRecord<DbVersion>::pageFromJson(
                parse(R"({"data":{"recordList":[{"id":"a"},"b"]}})"), dbVersionReader);
        }),
        R"(PagerRecord: key "recordList" expects a list of objects, found a list holding text at index 1)");
    // A missing data key is accepted above, but one that is present must hold an object.
    EXPECT_EQ(failureOf([] {
                  PagerRecord<DbVersion>::pageFromJson(parse(R"({"data":[1]})"), dbVersionReader);
              }),
              R"(PagerRecord: key "data" expects an object, found list)");
}

TEST(ListJsonTest, ReadsTextsAsTheyAreAndRecordsWithTheReader)
{
    // Texts pass through a reader just as records do, here one that takes the string out of the
    // Json value.
    const RecordReader<QString> textReader = [](const Json &json) { return json.get<QString>(); };
    EXPECT_EQ(ListJson::fromJson<QString>(parse(R"({"data":["a","b"]})"), textReader),
              (QList<QString>{"a", "b"}));
    // The kind named in the message follows the element type: QString asks for texts, DbVersion
    // further down asks for objects.
    EXPECT_EQ(
        failureOf([&] { ListJson::fromJson<QString>(parse(R"({"data":["a",1]})"), textReader); }),
        R"(ListJson: key "data" expects a list of texts, found a list holding integer at index 1)");

    const QList<DbVersion> rows = ListJson::fromJson<DbVersion>(
        parse(R"({"data":[{"id":"a"},{"id":"b"}]})"), dbVersionReader);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].id, "b");
    // toJson gives the bare list, without the data key that fromJson expects around it.
    EXPECT_EQ(ListJson::toJson(rows).size(), 2u);
    EXPECT_EQ(ListJson::toJson(rows)[0], rows[0].toJson());
    EXPECT_EQ(
        failureOf([] {
            ListJson::fromJson<DbVersion>(parse(R"({"data":[{"id":"a"},"b"]})"), dbVersionReader);
        }),
        R"(ListJson: key "data" expects a list of objects, found a list holding text at index 1)");
    EXPECT_EQ(failureOf([] {
                  ListJson::fromJson<DbVersion>(parse(R"({"data":{"id":"a"}})"), dbVersionReader);
              }),
              R"(ListJson: key "data" expects a list of objects, found object)");
    // fromJsonList takes the list itself, where fromJson takes the object that holds it under
    // data.
    EXPECT_EQ(ListJson::fromJsonList<DbVersion>(parse(R"([{"id":"a"}])"), dbVersionReader).size(),
              1);
}

} // namespace request_records_test
} // namespace
