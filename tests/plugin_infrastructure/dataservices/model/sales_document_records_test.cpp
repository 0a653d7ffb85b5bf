/*
 * Checks the written form of payment and sales queries and of a history row, the reading rules of
 * a history item, and the name a picked product shows. Forms are compared as whole texts, so an
 * added, renamed or moved key fails the row concerned. Some rows fill the record in code and
 * others read it from a small JSON object, which also shows how keys that were not given come out.
 */
#include "common/pos_error.h"
#include "dataservices/model/ar/ar_pay_activity_qc.h"
#include "dataservices/model/xs/sales_order_id_set.h"
#include "dataservices/model/xs/sales_product_history.h"
#include "dataservices/model/xs/sales_product_item.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace sales_document_records_test {

struct WrittenForm {
    const char *record;
    std::function<Json()> made;
    const char *json;
};

TEST(SalesDocumentRecordsTest, WrittenFormsKeepTheirKeysAndOrder)
{
    const std::vector<WrittenForm> forms{
        {"ArPayActivityQC",
         [] {
             // Four fields are set, and the others must appear as null in their own places.
             ArPayActivityQC q;
             q.referMainCode = QStringLiteral("0210-9");
             q.deptCode = QStringLiteral("D1");
             q.referBillCode = QStringLiteral("0210");
             q.referMainID = 42;
             return q.toJson();
         },
         R"({"billDateStart":null,"billDateEnd":null,"payActivityCode":null,"cusCode":null,)"
         R"("requestID":null,"referMainCode":"0210-9","deptCode":"D1","personCode":null,)"
         R"("ssCode":null,"checkState":null,"userCode":null,"referBillCode":"0210",)"
         R"("referMainID":42,"coreBillCode":null,"coreMainID":null})"},
        // A missing key reads as the empty text.
        {"SalesOrderIdSet",
         [] {
             return SalesOrderIdSet::fromJson({{"clientOrderMainID", "C1"}}).toJson();
         },
         R"({"orderCode":"","clientOrderMainID":"C1"})"},
        {"SalesProductQuery page 2",
         [] {
             SalesProductQuery q;
             q.deptCode = QStringLiteral("D1");
             q.matInCode = QStringLiteral("M1-RED");
             q.pageIndex = 2;
             return q.toJson();
         },
         R"({"deptCode":"D1","matInCode":"M1-RED","materialCode":null,"sortBy":null,)"
         R"("pageIndex":2,"pageItems":null})"},
        {"SalesProductQuery sorted",
         [] {
             // The page index is not touched and still comes out as 1, while pageItems has no such
             // default and is null. sortBy accepts a Json list, here a column and a direction.
             SalesProductQuery q;
             q.sortBy = Json::array({"billDate", "desc"});
             return q.toJson();
         },
         R"({"deptCode":null,"matInCode":null,"materialCode":null,"sortBy":["billDate","desc"],)"
         R"("pageIndex":1,"pageItems":null})"},
        {"SalesProductHistoryItemDTO",
         [] {
             // subModel comes first in the input and last in the output, so the record's order
             // wins over that of the source. The integer 2 and the real 19.9 each keep their form.
             return SalesProductHistoryItemDTO::fromJson({{"subModel", "L"},
                                                          {"orderCode", "1220-7"},
                                                          {"quantity", 2},
                                                          {"fAmount", 19.9}})
                 .toJson();
         },
         R"({"orderCode":"1220-7","billDate":null,"quantity":2,"normalPrice":null,)"
         R"("billPrice":null,"fAmount":19.9,"billAmount":null,"deductAmount":null,)"
         R"("gstAmount":null,"gstRate":null,"cusCode":null,"cusName":null,"personCode":null,)"
         R"("personName":null,"makeTime":null,"checkTime":null,"remarkSub":null,)"
         R"("matInCode":null,"materialCode":null,"materialIdentityCode":null,)"
         R"("materialName":null,"model":null,"unitCode":null,"unitName":null,)"
         R"("colorName":null,"subModel":"L"})"},
    };
    for (const WrittenForm &form : forms)
        EXPECT_EQ(form.made().dump(), form.json) << form.record;
}

TEST(SalesDocumentRecordsTest, HistoryItemReadsAnyNumberAndRefusesOtherKinds)
{
    const SalesProductHistoryItemDTO item =
        SalesProductHistoryItemDTO::fromJson({{"quantity", 2}, {"fAmount", 19.9}});
    EXPECT_DOUBLE_EQ(item.quantity->toDouble(), 2);
    EXPECT_DOUBLE_EQ(item.fAmount->toDouble(), 19.9);
    EXPECT_FALSE(item.gstRate.has_value());
    // Nothing is converted between kinds: the text "2" is refused as a quantity, and the number 7
    // is refused as a name.
    EXPECT_THROW(SalesProductHistoryItemDTO::fromJson({{"quantity", "2"}}), PosError);
    EXPECT_THROW(SalesProductHistoryItemDTO::fromJson({{"cusName", 7}}), PosError);
}

TEST(SalesDocumentRecordsTest, PickedProductShowsTheSlotZeroName)
{
    // In the first case materialName is shown and materialName2 is passed over. In the second
    // customeMaterialName wins over materialName, and without names the result is an empty text.
    const struct {
        Json info;
        const char *shown;
    } cases[] = {
        {{{"materialName", "Cup"}, {"materialName2", "Tasse"}}, "Cup"},
        {{{"materialName", "Cup"}, {"customeMaterialName", "My cup"}}, "My cup"},
        {Json::object(), ""},
    };
    for (const auto &c : cases) {
        SalesProductItem item;
        // Nothing else is set on the item, so the shown name must come from materialInfo.
        item.materialInfo = MaterialInfoBrief::fromJson(c.info);
        EXPECT_EQ(item.getDisplayMaterialName(), c.shown) << c.info.dump();
    }
}

} // namespace sales_document_records_test
} // namespace
