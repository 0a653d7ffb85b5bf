#include "dataservices/model/ar/ar_need_id_set.h"
#include "dataservices/model/ar/ar_need_qc.h"
#include "dataservices/model/ar/ar_outstanding_qc.h"
#include "dataservices/model/ar/credit_note_total_dto.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {
namespace ar_records_test {

// One JSON form of a receivable record: what it writes, and the text expected.
struct Form {
    const char *name;
    std::function<Json()> written;
    const char *json;
};

template<typename R> std::function<Json()> readBack(const char *json)
{
    return [json] { return R::fromJson(PosJson::parse(QByteArray(json))).toJson(); };
}

template<typename R> Form same(const char *name, const char *json)
{
    return {name, readBack<R>(json), json};
}

template<typename R> Form from(const char *name, const char *in, const char *out)
{
    return {name, readBack<R>(in), out};
}

// The receivable records; records of other receivable documents add their rows here.
std::vector<Form> arForms()
{
    return {
        same<ArNeedIdSet>("ArNeedIdSet", R"({"needBillId":12,"clientNeedBillID":"c-1"})"),
        from<ArNeedIdSet>("ArNeedIdSet empty", "{}",
                          R"({"needBillId":null,"clientNeedBillID":null})"),

        same<ArOutstandingQC>(
            "ArOutstandingQC",
            R"({"cusCode":"C1","deptCode":"D1","searchNeedType":3,"userCode":null})"),
        // userCode is never the terminal's to send.
        from<ArOutstandingQC>(
            "ArOutstandingQC without a need type", R"({"cusCode":"C1","userCode":"U1"})",
            R"({"cusCode":"C1","deptCode":null,"searchNeedType":0,"userCode":null})"),

        from<ArNeedQC>(
            "ArNeedQC empty", "{}",
            R"({"billDateStart":null,"billDateEnd":null,"billCode":null,"needBillCode":null,"cusCode":null,"clientCusID":null,"deptCode":null,"personCode":null,"referMainCode":null,"referBillCode":null,"referMainID":null,"searchNeedType":null,"searchState":null,"checkState":null,"processState":null,"onlyHasBalance":0,"userCode":null,"serialNo":null,"itemCode":null,"priceMin":null,"priceMax":null,"settlementCode":null,"creditNotes":false,"cusName":null,"withPayments":false,"machineID":null,"byLocalTime":null})"),
        // The seven keys the terminal never sets are dropped on reading;
        // flags given as 1 are true, as anything else false.
        from<ArNeedQC>(
            "ArNeedQC full",
            R"({"billDateStart":"2024-05-01T00:00:00","billDateEnd":"2024-06-01T00:00:00","billCode":"0210","needBillCode":"inv-1","cusCode":"C1","clientCusID":"cc-1","deptCode":"D1","personCode":"P1","referMainCode":"SO-1","referBillCode":"1220","referMainID":7,"searchNeedType":1,"searchState":2,"checkState":1,"processState":3,"onlyHasBalance":1,"userCode":"U1","serialNo":"SN-1","itemCode":"ID-1","priceMin":100,"priceMax":100.5,"settlementCode":"CASH","creditNotes":1,"cusName":"Ann","withPayments":"yes","machineID":"T1","byLocalTime":1})",
            R"({"billDateStart":"2024-05-01T00:00:00","billDateEnd":"2024-06-01T00:00:00","billCode":null,"needBillCode":"inv-1","cusCode":"C1","clientCusID":"cc-1","deptCode":"D1","personCode":null,"referMainCode":"SO-1","referBillCode":"1220","referMainID":null,"searchNeedType":null,"searchState":null,"checkState":1,"processState":null,"onlyHasBalance":0,"userCode":null,"serialNo":"SN-1","itemCode":"ID-1","priceMin":100,"priceMax":100.5,"settlementCode":"CASH","creditNotes":true,"cusName":"Ann","withPayments":false,"machineID":"T1","byLocalTime":true})"),

        same<CreditNoteTotalDTO>("CreditNoteTotalDTO", R"({"totalAmount":-42.5})"),
        from<CreditNoteTotalDTO>("CreditNoteTotalDTO empty", "{}", R"({"totalAmount":null})"),
    };
}

TEST(ArRecordsTest, KeysComeInTheirOrderWithTheFixedValues)
{
    for (const Form &form : arForms())
        EXPECT_EQ(PosJson::dump(form.written()),
                  PosJson::dump(PosJson::parse(QByteArray(form.json))))
            << form.name;
}

TEST(ArRecordsTest, AValueOfTheWrongKindFailsTheRead)
{
    const std::vector<std::pair<const char *, std::function<void()>>> reads{
        {"needBillId as a text",
         [] {
             ArNeedIdSet::fromJson(Json{{"needBillId", "12"}});
         }},
        {"searchNeedType as a real",
         [] {
             ArOutstandingQC::fromJson(Json{{"searchNeedType", 1.5}});
         }},
        {"priceMin as a text",
         [] {
             ArNeedQC::fromJson(Json{{"priceMin", "100"}});
         }},
        {"checkState as a text",
         [] {
             ArNeedQC::fromJson(Json{{"checkState", "1"}});
         }},
    };
    for (const auto &[name, read] : reads)
        EXPECT_THROW(read(), PosError) << name;
}

} // namespace ar_records_test
} // namespace
