/*
 * Checks how query and request records are read from JSON and written back, and how a value of the
 * wrong kind is reported. Small templates turn a record type and a JSON text into a deferred read
 * and write, so one table holds rows of many types and one loop compares the text. Rows whose
 * input and output differ show a record's own rules, such as nulls for missing keys or keys that
 * are dropped on reading. Further tests cover empty optionals, the key named in a read error and
 * the texts of the match kinds.
 */
#include "data/common/table_define.h"
#include "dataservices/model/customer_query.h"
#include "dataservices/model/customer_unique_query.h"
#include "dataservices/model/gy/custom_menu_query.h"
#include "dataservices/model/gy/will_increment_value.h"
#include "dataservices/model/print_log_query.h"
#include "dataservices/model/print_log_request.h"
#include "dataservices/model/supplier_unique_query.h"

#include <gmock/gmock.h>

#include <functional>

namespace {
namespace query_records_test {

using ::testing::HasSubstr;

// The read happens when written is called in the loop, not while the table is being built.
struct Form {
    const char *name;
    std::function<Json()> written;
    const char *json;
};

// The record read from json and written again.
template<typename R> std::function<Json()> readBack(const char *json)
{
    // The lambda keeps only the pointer, so the text must outlive it. The string literals used in
    // this file do, as they last for the whole program.
    return [json] { return R::fromJson(PosJson::parse(QByteArray(json))).toJson(); };
}

// A form that must come back exactly as it was read.
template<typename R> Form same(const char *name, const char *json)
{
    // One text is both input and expectation, so it must already have the key order, nulls and
    // number forms that writing produces.
    return {name, readBack<R>(json), json};
}

// A form that is written differently from how it was read, because keys are missing or because the
// record converts or ignores some.
template<typename R> Form from(const char *name, const char *in, const char *out)
{
    return {name, readBack<R>(in), out};
}

TEST(QueryRecordsTest, KeysComeInTheirOrderWithEmptyFieldsAsNull)
{
    // Rows that read {} must still write their keys, each as null. Rows that ignore a key feed it
    // a value and expect null back: printTimes 3 given to PrintLogRequest comes out as null, and
    // so does linkAsDeptCode "D1" given to CustomerUniqueQuery.
    const std::vector<Form> forms{
        same<CustomMenuQuery>("CustomMenuQuery", R"({"deptCode":"D1","clientGroupID":"G-7"})"),
        from<CustomMenuQuery>("CustomMenuQuery empty", "{}",
                              R"({"deptCode":null,"clientGroupID":null})"),
        from<CustomMenuQuery>("CustomMenuQuery without the group", R"({"deptCode":"D1"})",
                              R"({"deptCode":"D1","clientGroupID":null})"),

        same<CustomerQuery>(
            "CustomerQuery",
            R"({"searchText":"ann","deptCode":"D1","byMobile":true,"byCustomeName":false,"byEmail":null})"),
        from<CustomerQuery>(
            "CustomerQuery empty", "{}",
            R"({"searchText":null,"deptCode":null,"byMobile":null,"byCustomeName":null,"byEmail":null})"),
        // Flags sent as numbers are read too, and written as truth values.
        from<CustomerQuery>(
            "CustomerQuery flags as numbers", R"({"byMobile":1,"byEmail":0})",
            R"({"searchText":null,"deptCode":null,"byMobile":true,"byCustomeName":null,"byEmail":false})"),

        same<CustomerUniqueQuery>(
            "CustomerUniqueQuery",
            R"({"linkAsDeptCode":null,"identityCode":"POS-DEFAULT-USER","memberCode":"M-1","cusCode":"C1","clientCusID":"c-1"})"),
        from<CustomerUniqueQuery>(
            "CustomerUniqueQuery ignores a department", R"({"linkAsDeptCode":"D1","cusCode":"C1"})",
            R"({"linkAsDeptCode":null,"identityCode":null,"memberCode":null,"cusCode":"C1","clientCusID":null})"),
        {"CustomerUniqueQuery with only the member code",
         [] {
             // Made in code without fromJson, so the nulls here come from fields that were never
             // assigned.
             CustomerUniqueQuery q;
             q.memberCode = QStringLiteral("M-1");
             return q.toJson();
         },
         R"({"linkAsDeptCode":null,"identityCode":null,"memberCode":"M-1","cusCode":null,"clientCusID":null})"},

        same<SupplierUniqueQuery>(
            "SupplierUniqueQuery",
            R"({"linkAsDeptCode":"D1","identityCode":null,"supplierCode":null})"),
        from<SupplierUniqueQuery>(
            "SupplierUniqueQuery ignores the other keys",
            R"({"linkAsDeptCode":"","identityCode":"S-1","supplierCode":"S-2"})",
            R"({"linkAsDeptCode":"","identityCode":null,"supplierCode":null})"),

        same<PrintLogRequest>(
            "PrintLogRequest",
            R"({"deptCode":"D1","referMainCode":"INV-1","buzType":1,"printTimes":null})"),
        from<PrintLogRequest>(
            "PrintLogRequest never sends a count", R"({"buzType":2,"printTimes":3})",
            R"({"deptCode":null,"referMainCode":null,"buzType":2,"printTimes":null})"),

        same<PrintLogQuery>("PrintLogQuery",
                            R"({"deptCode":"D1","referMainCode":"JOB-1","buzType":2})"),
        from<PrintLogQuery>("PrintLogQuery of any kind", R"({"deptCode":"D1"})",
                            R"({"deptCode":"D1","referMainCode":null,"buzType":null})"),

        // Amounts keep the form they came in.
        same<WillIncrementValue>("WillIncrementValue",
                                 R"({"cashOut":12.0,"cashIn":5,"cashReceived":-3.25})"),
        from<WillIncrementValue>("WillIncrementValue empty", "{}",
                                 R"({"cashOut":null,"cashIn":null,"cashReceived":null})"),
    };
    // Comparing text instead of Json values makes key order count and keeps 12.0 distinct from 12.
    for (const Form &form : forms)
        EXPECT_EQ(PosJson::dump(form.written()).toStdString(), form.json) << form.name;
}

TEST(QueryRecordsTest, AGroupThatIsNotSentIsEmpty)
{
    const CustomMenuQuery query = CustomMenuQuery::fromJson({{"deptCode", "D1"}});
    EXPECT_EQ(query.deptCode, QStringLiteral("D1"));
    // A missing key and an explicit null must both end as an empty optional.
    EXPECT_FALSE(query.clientGroupID.has_value());
    EXPECT_FALSE(CustomMenuQuery::fromJson({{"clientGroupID", nullptr}}).clientGroupID.has_value());
}

TEST(QueryRecordsTest, AValueOfTheWrongKindFailsTheRead)
{
    // The key is what the error message has to contain, so that a failed read tells which value
    // was wrong.
    struct Case {
        const char *name;
        std::function<void()> read;
        const char *key;
    };
    // The generic reader lets fromJson functions with different return types share one table. The
    // record that was read is dropped, as only the failure matters.
    const auto reading = [](auto reader, const char *json) {
        return [reader, json] { reader(PosJson::parse(QByteArray(json))); };
    };
    // Kinds are not converted: the text "1" and the real 1.5 both fail for buzType. A flag may be
    // a number, as the table above shows, but not the text "yes".
    const std::vector<Case> cases{
        {"group id as a number", reading(&CustomMenuQuery::fromJson, R"({"clientGroupID":7})"),
         "clientGroupID"},
        {"flag as a text", reading(&CustomerQuery::fromJson, R"({"byMobile":"yes"})"), "byMobile"},
        {"code as a number", reading(&CustomerUniqueQuery::fromJson, R"({"cusCode":12})"),
         "cusCode"},
        {"kind as a text", reading(&PrintLogRequest::fromJson, R"({"buzType":"1"})"), "buzType"},
        {"kind as a real", reading(&PrintLogQuery::fromJson, R"({"buzType":1.5})"), "buzType"},
        {"amount as a text", reading(&WillIncrementValue::fromJson, R"({"cashIn":"10"})"),
         "cashIn"},
    };
    // The explicit try gives access to the message. A read that returns reaches ADD_FAILURE, while
    // an exception other than PosError is not caught here and ends the loop.
    for (const Case &c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.name << " was read";
        } catch (const PosError &error) {
            EXPECT_THAT(error.message().toStdString(), HasSubstr(c.key)) << c.name;
        }
    }
}

TEST(QueryRecordsTest, AMatchKindIsNamedAfterItsMember)
{
    // The expected text includes the type name and the dot, not just the member.
    const std::vector<std::pair<QueryTypes, const char *>> names{
        {QueryTypes::exact, "QueryTypes.exact"},
        {QueryTypes::exactOrEmpty, "QueryTypes.exactOrEmpty"},
        {QueryTypes::like, "QueryTypes.like"},
        {QueryTypes::likeLeft, "QueryTypes.likeLeft"},
        {QueryTypes::likeRight, "QueryTypes.likeRight"},
    };
    for (const auto &[type, name] : names)
        EXPECT_EQ(queryTypesText(type).toStdString(), name);
}

} // namespace query_records_test
} // namespace
