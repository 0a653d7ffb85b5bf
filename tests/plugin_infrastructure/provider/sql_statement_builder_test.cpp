/*
 * Checks how SELECT statements and their bound arguments are put together for the gy_dbversion
 * table. The parts go into SqlStatementBuilder::select beside the table's define, and the SQL text
 * and the argument list that come back are compared separately. Refused parts must end in a
 * PosError, and joinConditions, which needs no define, is tried by itself.
 */
#include "data/common/db_version.h"
#include "provider/sql_statement_builder.h"

#include <gtest/gtest.h>

namespace {

// Puts the arguments into one JSON text, so a single compare covers their number, order and type:
// "db", 20 and 40 give ["db",20,40].
QString dumpArgs(const QList<Json> &args)
{
    Json array = Json::array();
    for (const Json &a : args)
        array.push_back(a);
    return PosJson::dump(array);
}

TEST(SqlStatementBuilderTest, BuildsEachPartOnlyWhenGiven)
{
    const TableDefine define = DbVersion::tableDefine();
    struct Case {
        const char *name;
        SelectParts parts;
        const char *sql;
        const char *args;
    };
    // Condition values, limit and offset are bound, in the order of their ? marks, so 20 and 40
    // follow the condition's "db". An offset alone still gets a LIMIT, written as -1 and not
    // bound, which leaves [5].
    const std::vector<Case> cases{
        {"all", {}, "SELECT * FROM gy_dbversion", "[]"},
        {"columns", {.columns = {"id", "VERSION"}}, "SELECT id, version FROM gy_dbversion", "[]"},
        {"condition",
         {.condition = "id = ?", .conditionArgs = {Json("db")}},
         "SELECT * FROM gy_dbversion WHERE id = ?",
         R"(["db"])"},
        {"condition with its own order",
         {.condition = "version > ? ORDER BY id DESC", .conditionArgs = {Json(1)}},
         "SELECT * FROM gy_dbversion WHERE version > ? ORDER BY id DESC",
         "[1]"},
        {"order without condition",
         {.orderBy = "id DESC"},
         "SELECT * FROM gy_dbversion ORDER BY id DESC",
         "[]"},
        {"page",
         {.condition = "id <> ?",
          .conditionArgs = {Json("db")},
          .orderBy = "id",
          .limit = 20,
          .offset = 40},
         "SELECT * FROM gy_dbversion WHERE id <> ? ORDER BY id LIMIT ? OFFSET ?",
         R"(["db",20,40])"},
        {"limit only", {.limit = 5}, "SELECT * FROM gy_dbversion LIMIT ?", "[5]"},
        {"offset only", {.offset = 5}, "SELECT * FROM gy_dbversion LIMIT -1 OFFSET ?", "[5]"},
        {"blank order", {.orderBy = "  "}, "SELECT * FROM gy_dbversion", "[]"},
    };
    for (const Case &c : cases) {
        const SqlStatement statement = SqlStatementBuilder::select(define, c.parts);
        EXPECT_EQ(statement.sql.toStdString(), c.sql) << c.name;
        EXPECT_EQ(dumpArgs(statement.args).toStdString(), c.args) << c.name;
    }
}

TEST(SqlStatementBuilderTest, RefusesBadPartsBeforeAnyStatement)
{
    const TableDefine define = DbVersion::tableDefine();
    // A blank condition is refused, although a blank order is simply dropped, and arguments
    // without a condition have no mark to fill.
    for (const SelectParts &parts : std::vector<SelectParts>{
             {.columns = {"id, (select 1)"}},
             {.columns = {"nope"}},
             {.condition = ""},
             {.condition = "   "},
             {.conditionArgs = {Json(1)}},
             {.orderBy = "x DESC; drop table t"},
             {.orderBy = "id DESC, version ASC LIMIT 1"},
         }) {
        EXPECT_THROW(SqlStatementBuilder::select(define, parts), PosError);
    }
}

TEST(SqlStatementBuilderTest, JoinsOnlyRealConditions)
{
    // With nothing to join the result is no value rather than an empty string, which select would
    // refuse as a condition.
    EXPECT_FALSE(SqlStatementBuilder::joinConditions({}).has_value());
    EXPECT_FALSE(SqlStatementBuilder::joinConditions({""}).has_value());
    EXPECT_EQ(SqlStatementBuilder::joinConditions({"a = ?", " ", "(b = ? OR b IS NULL)"}),
              "a = ? AND (b = ? OR b IS NULL)");
}

} // namespace
