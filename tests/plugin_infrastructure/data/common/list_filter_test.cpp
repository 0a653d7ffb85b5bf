#include "data/common/list_filter.h"

#include <gtest/gtest.h>

namespace {

// A payment-condition table: department rows valid for all departments have
// no deptCode, and the table lists rows in its own default order.
class PayConLike : public StoredRecord<PayConLike> {
public:
    std::optional<QString> identityCode;
    std::optional<QString> deptCode;
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> memo;
    std::optional<qint64> sortIndex;
    std::optional<QString> locationName;

    static const RecordSchema<PayConLike> &schema()
    {
        using F = Fields<PayConLike>;
        static const RecordSchema<PayConLike> s{
            QStringLiteral("PayConLike"),
            StoredTable(QStringLiteral("gy_paycon"), 1.0)
                .orderedBy(QStringLiteral("sortIndex,identityCode")),
            {
                F::text("identityCode", &PayConLike::identityCode)
                    .column("nvarchar(50)")
                    .primaryKey(),
                F::text("deptCode", &PayConLike::deptCode)
                    .column("nvarchar(50)")
                    .query(QueryTypes::exactOrEmpty),
                F::text("name", &PayConLike::name).column("nvarchar(255)").query(QueryTypes::like),
                F::text("code", &PayConLike::code)
                    .column("nvarchar(50)")
                    .query(QueryTypes::likeLeft),
                F::text("memo", &PayConLike::memo)
                    .column("nvarchar(255)")
                    .query(QueryTypes::likeRight),
                F::integer("sortIndex", &PayConLike::sortIndex).column("INT"),
                F::text("locationName", &PayConLike::locationName).notColumn(),
            }};
        return s;
    }
};

using Filter = ListFilter<PayConLike>;

QueryCondition condition(const char *field, const char *op, Json value,
                         std::optional<QStringList> list = {})
{
    QueryCondition c;
    c.fieldName = QString::fromUtf8(field);
    c.operatorStr = QString::fromUtf8(op);
    if (!value.is_null())
        c.value = std::move(value);
    c.listValue = std::move(list);
    return c;
}

Json argsJson(const QList<Json> &args)
{
    Json array = Json::array();
    for (const Json &a : args)
        array.push_back(a);
    return array;
}

QString failureOf(const std::function<void()> &build)
{
    try {
        build();
    } catch (const PosError &e) {
        return e.message();
    }
    return QStringLiteral("no failure");
}

TEST(ListFilterTest, ExampleRecordBecomesConditionsByQueryType)
{
    Filter filter;
    filter.filter = PayConLike();
    filter.filter->deptCode = QStringLiteral("D1");
    EXPECT_EQ(filter.buildWhereConditions(),
              QStringList{"(deptCode = ? OR deptCode IS NULL OR deptCode = '')"});
    EXPECT_EQ(PosJson::dump(argsJson(filter.buildWhereArgs())), R"(["D1"])");

    filter.filter->name = QStringLiteral("ab");
    filter.filter->code = QStringLiteral("ab");
    filter.filter->memo = QStringLiteral("ab");
    filter.filter->sortIndex = 3;
    EXPECT_EQ(filter.buildWhereConditions(),
              (QStringList{"(deptCode = ? OR deptCode IS NULL OR deptCode = '')", "name LIKE ?",
                           "code LIKE ?", "memo LIKE ?", "sortIndex = ?"}));
    EXPECT_EQ(PosJson::dump(argsJson(filter.buildWhereArgs())), R"(["D1","%ab%","ab%","%ab",3])");
}

TEST(ListFilterTest, CustomConditionsApplyWithOrWithoutExampleRecord)
{
    Filter filter;
    EXPECT_TRUE(filter.buildWhereConditions().isEmpty());
    EXPECT_TRUE(filter.buildWhereArgs().isEmpty());

    filter.customConditions = QList<QueryCondition>{
        condition("sortIndex", ">=", Json(2)),
        condition("identityCode", "in", nullptr, QStringList{"a", "b", "c"}),
        condition("sortIndex", "between", nullptr, QStringList{"1", "9"}),
    };
    EXPECT_EQ(
        filter.buildWhereConditions(),
        (QStringList{"sortIndex >= ?", "identityCode IN (?, ?, ?)", "sortIndex BETWEEN ? AND ?"}));
    EXPECT_EQ(PosJson::dump(argsJson(filter.buildWhereArgs())), R"([2,"a","b","c","1","9"])");

    filter.filter = PayConLike();
    filter.filter->deptCode = QStringLiteral("D1");
    EXPECT_EQ(filter.buildWhereConditions().size(), 4);
    EXPECT_EQ(PosJson::dump(argsJson(filter.buildWhereArgs())), R"(["D1",2,"a","b","c","1","9"])");
}

TEST(ListFilterTest, RefusesWhatDoesNotFitTheTable)
{
    struct Case {
        const char *name;
        Filter filter;
        const char *message;
    };
    const auto withCondition = [](QueryCondition c) {
        Filter f;
        f.customConditions = QList<QueryCondition>{std::move(c)};
        return f;
    };
    const auto withOrder = [](const char *order) {
        Filter f;
        f.orderBy = QString::fromUtf8(order);
        return f;
    };
    Filter byLocation;
    byLocation.filter = PayConLike();
    byLocation.filter->locationName = QStringLiteral("Kitchen");
    const std::vector<Case> cases{
        {"injected field", withCondition(condition("a=1 OR 1", "=", Json(1))),
         R"("a=1 OR 1" is not a column of table gy_paycon)"},
        {"unknown field", withCondition(condition("price", "=", Json(1))),
         R"("price" is not a column of table gy_paycon)"},
        {"injected operator", withCondition(condition("sortIndex", "; drop", Json(1))),
         R"("; drop" is not a comparison operator)"},
        {"no operator", withCondition(condition("sortIndex", "", Json(1))),
         R"("" is not a comparison operator)"},
        {"IN without list", withCondition(condition("identityCode", "IN", Json("a"))),
         "IN of identityCode needs listValue"},
        {"BETWEEN with three",
         withCondition(condition("sortIndex", "between", nullptr, QStringList{"1", "2", "3"})),
         "BETWEEN 操作符的值必须是一个包含两个元素的 List"},
        {"BETWEEN without list", withCondition(condition("sortIndex", "BETWEEN", Json(1))),
         "BETWEEN 操作符的值必须是一个包含两个元素的 List"},
        {"injected order", withOrder("x DESC; drop table t"),
         R"(order "x DESC; drop table t" is not a list of columns of table gy_paycon)"},
        {"order with unknown direction", withOrder("sortIndex DOWN"),
         R"(order "sortIndex DOWN" is not a list of columns of table gy_paycon)"},
        {"order with empty term", withOrder("sortIndex,"),
         R"(order "sortIndex," is not a list of columns of table gy_paycon)"},
        {"example value on no column", byLocation,
         R"(filter key "locationName" is not a column of table gy_paycon)"},
    };
    for (const Case &c : cases) {
        const bool isOrder = c.filter.orderBy.has_value();
        const QString conditionsFailure = failureOf([&] {
            isOrder ? void(c.filter.buildOrderBy()) : void(c.filter.buildWhereConditions());
        });
        EXPECT_EQ(conditionsFailure.toStdString(), c.message) << c.name;
        if (!isOrder) {
            EXPECT_EQ(failureOf([&] { c.filter.buildWhereArgs(); }).toStdString(), c.message)
                << c.name;
        }
    }
}

TEST(ListFilterTest, OrderComesFromTheFilterOrTheTable)
{
    Filter filter;
    EXPECT_FALSE(filter.buildOrderBy().has_value());
    filter.filter = PayConLike();
    EXPECT_EQ(filter.buildOrderBy(), "sortIndex,identityCode");
    filter.orderBy = QStringLiteral("SORTINDEX desc, identityCode ASC");
    EXPECT_EQ(filter.buildOrderBy(), "SORTINDEX desc, identityCode ASC");
    filter.limit = 10;
    EXPECT_EQ(filter.buildLimitOffset(),
              (std::pair<std::optional<qint64>, std::optional<qint64>>{10, std::nullopt}));
}

TEST(ListFilterTest, JsonFormWritesRecordAndConditionsOnlyWhenPresent)
{
    EXPECT_EQ(PosJson::dump(Filter().toJson()), R"({"limit":null,"offset":null,"orderBy":null})");

    const Json json = Json::parse(
        R"({"filter":{"identityCode":null,"deptCode":"D1","name":null,"code":null,"memo":null,"sortIndex":null,"locationName":null},)"
        R"("customConditions":[{"fieldName":"sortIndex","operatorStr":"IN","value":null,"listValue":["1","2"]},)"
        R"({"fieldName":"name","operatorStr":"=","value":{"k":1}}],"limit":20,"offset":40,"orderBy":"sortIndex"})");
    int calls = 0;
    const Filter filter = Filter::fromJson(json, [&calls](const Json &j) {
        ++calls;
        return PayConLike::fromJson(j);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(filter.toJson(), json);
    EXPECT_EQ(filter.offset, 40);

    EXPECT_EQ(failureOf([] { Filter::fromJson(Json::parse(R"({"filter":"D1"})")); }),
              R"(ListFilter: key "filter" expects an object, found text "D1")");
    EXPECT_EQ(
        failureOf([] { Filter::fromJson(Json::parse(R"({"customConditions":[1]})")); }),
        R"(ListFilter: key "customConditions" expects a list of objects, found a list holding integer at index 0)");
    EXPECT_EQ(failureOf([] { Filter::fromJson(Json::parse(R"({"limit":1.5})")); }),
              R"(ListFilter: key "limit" expects an integer, found real 1.5)");
    EXPECT_EQ(
        failureOf([] {
            Filter::fromJson(Json::parse(R"({"customConditions":[{"listValue":["a",2]}]})"));
        }),
        R"(ListFilter: key "customConditions": QueryCondition: key "listValue" expects a list of texts, found a list holding integer at index 1)");
}

} // namespace
