/*
 * Checks the JSON forms of the machine, material, image and system records, and how a material's
 * variants are filtered. The main table pairs an input with the expected output and sends it
 * through written<R>, which reads a record and writes it again. The other tests set members
 * directly, try odd truth values, or ask a MaterialAttach for its valid variants. Many expected
 * outputs differ from their inputs on purpose, because some records replace, drop or convert
 * values when they write.
 */
#include "dataservices/model/gy/image_info_entity.h"
#include "dataservices/model/gy/machine_brief.h"
#include "dataservices/model/gy/machine_query.h"
#include "dataservices/model/gy/material_info_query.h"
#include "dataservices/model/gy/material_sku_info_dto.h"
#include "dataservices/model/gy/system_define.h"
#include "dataservices/model/material_attach.h"
#include "dataservices/model/material_barcode_query.h"
#include "dataservices/model/material_info_filter.h"
#include "dataservices/model/material_price_change_request.h"
#include "dataservices/model/material_sku_unit_price_query.h"
#include "dataservices/model/material_sort_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
namespace gy_records_test {

Json parsed(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// Dumping to text makes the order of keys part of the comparison and gives readable output when a
// check fails.
std::string text(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

// Has the same signature for any R, so a table row can name written<MachineBrief> directly as its
// function.
template<typename R> Json written(const char *input)
{
    return R::fromJson(parsed(input)).toJson();
}

// A record read from `input` and written again gives `output`, key for key.
struct WrittenForm {
    // Printed when the comparison fails, and the sole hint to which row it was.
    const char *name;
    std::function<Json(const char *)> write;
    const char *input;
    // Parsed and dumped again before it is compared, so spacing in the literal is irrelevant, but
    // its key order is not.
    const char *output;
};

// Serves as input and expected output at once, so each key must survive unchanged, the explicit
// nulls for machineIP and machinePort included.
const char *const s_machine =
    R"({"machineID":"POS-02","deviceID":"DEV-7","deptCode":"D001","asServerNode":false,)"
    R"("machineIP":null,"machinePort":null,"deviceType":1,"isActive":true,"stopFlag":false,)"
    R"("connectToServerNode":true,"serverNodeDeviceID":"DEV-1","serverNodeMachineID":"POS-01",)"
    R"("serverNodeIP":"192.168.1.10","serverNodePort":19527,"simpleFlag":"B",)"
    R"("updateAt":"2024-03-01T09:00:00Z","bindChannels":"POS01,WEB01"})";
// What a machine read from {} writes: the four truth values fall back to false, while the other
// keys are written as null rather than left out.
const char *const s_emptyMachine =
    R"({"machineID":null,"deviceID":null,"deptCode":null,"asServerNode":false,)"
    R"("machineIP":null,"machinePort":null,"deviceType":null,"isActive":false,)"
    R"("stopFlag":false,"connectToServerNode":false,"serverNodeDeviceID":null,)"
    R"("serverNodeMachineID":null,"serverNodeIP":null,"serverNodePort":null,)"
    R"("simpleFlag":null,"updateAt":null,"bindChannels":null})";

// The cloud's wire form, with the two keys the terminal does not write back.
const char *const s_skuWire =
    R"({"matInCode":"P1-RED","materialCode":"P1","identityCode":"P1-RED","materialName":"Cup",)"
    R"("materialName2":"Tasse","materialName3":null,"materialName4":null,)"
    R"("simpleMaterialDescription":"Red cup","colorName":"Red","hsUnitCode":"EA",)"
    R"("hsUnitName":"Each","hsUnitRadio":1.0,"barcode":"9300000000017",)"
    R"("materialSortCode":"S1","materialSortName":"Kitchen","model":null,)"
    R"("consultPurchasePrice":2.5,"consultSalePrice":4.95,"wholeSalePrice":4.2,)"
    R"("costPrice":2.5,"imagePathUrl":null,"incomingQuantity":1.0,"onHandQuantity":12.5,)"
    R"("committedQuantity":0.0,"reservedQuantity":2.0,"damagedQuantity":0.0,)"
    R"("safetyStockQuantity":5.0,"qualityControlQuantity":0.0,"availableQuantity":10.5,)"
    R"("unavailableQuantity":0.0,"includeGst":1,"gstRate":10.0})";
// Differs from the wire form in three places: simpleMaterialDescription and colorName are gone,
// and includeGst changes from the number 1 to the text "1".
const char *const s_skuWritten =
    R"({"matInCode":"P1-RED","materialCode":"P1","identityCode":"P1-RED","materialName":"Cup",)"
    R"("materialName2":"Tasse","materialName3":null,"materialName4":null,"hsUnitCode":"EA",)"
    R"("hsUnitName":"Each","hsUnitRadio":1.0,"barcode":"9300000000017",)"
    R"("materialSortCode":"S1","materialSortName":"Kitchen","model":null,)"
    R"("consultPurchasePrice":2.5,"consultSalePrice":4.95,"wholeSalePrice":4.2,)"
    R"("costPrice":2.5,"imagePathUrl":null,"incomingQuantity":1.0,"onHandQuantity":12.5,)"
    R"("committedQuantity":0.0,"reservedQuantity":2.0,"damagedQuantity":0.0,)"
    R"("safetyStockQuantity":5.0,"qualityControlQuantity":0.0,"availableQuantity":10.5,)"
    R"("unavailableQuantity":0.0,"includeGst":"1","gstRate":10.0})";

// The second marker stands outside quotes, so the stop flag is inserted as raw JSON and can be a
// number, a truth value or null.
const char *const s_variant =
    R"({"matInCode":"P1-%1","materialCode":"P1","serialNo":1.0,"colorCode":null,)"
    R"("colorName":null,"imagePathUrl":null,"stopFlag":%2,"jsonContent":null})";

// Builds the JSON of a material with one variant for each pair of code suffix and stop flag. The
// pair {"RED", "0"} becomes a variant with matInCode P1-RED and stopFlag 0. The rows are filled
// before they go into the outer text, so the two uses of the first marker do not clash. Without
// pairs the result holds an empty materials list, not a missing one.
std::string attach(std::initializer_list<std::pair<const char *, const char *>> variants)
{
    QStringList rows;
    for (const auto &[code, stop] : variants)
        rows.append(QString::fromLatin1(s_variant).arg(QLatin1String(code), QLatin1String(stop)));
    return QStringLiteral(R"({"materialCode":"P1","deptCode":"D1","materials":[%1]})")
        .arg(rows.join(QLatin1Char(',')))
        .toStdString();
}

// Reading and writing are checked together: a row passes when its record, read from the input,
// dumps to the same text as the expected output.
TEST(GyRecordsTest, RecordsWriteTheirKeysInOrderWithNullsAndFixedValues)
{
    // Three kinds of change appear in the rows. Fixed values win over what was read: the machine
    // query turns pageItems 20 into 10000 and deviceType 3 into 1. Some values are dropped to
    // null, as searchText in the sku query, whose pageIndex 2 is nevertheless kept. Most absent
    // keys are written as null, but salesChannels of the sort filter and materials of the attach
    // record are left out altogether.
    const std::vector<WrittenForm> cases{
        {"machine", written<MachineBrief>, s_machine, s_machine},
        {"empty machine", written<MachineBrief>, "{}", s_emptyMachine},
        {"machine truths from 1", written<MachineBrief>,
         R"({"asServerNode":1,"isActive":1,"stopFlag":0,"connectToServerNode":"1"})",
         R"({"machineID":null,"deviceID":null,"deptCode":null,"asServerNode":true,)"
         R"("machineIP":null,"machinePort":null,"deviceType":null,"isActive":true,)"
         R"("stopFlag":false,"connectToServerNode":false,"serverNodeDeviceID":null,)"
         R"("serverNodeMachineID":null,"serverNodeIP":null,"serverNodePort":null,)"
         R"("simpleFlag":null,"updateAt":null,"bindChannels":null})"},
        {"machine query", written<MachineQuery>,
         R"({"deptCode":"D001","deviceID":"DEV-7","deviceType":3,"asServerNode":1,)"
         R"("pageIndex":4,"pageItems":20})",
         R"({"deptCode":"D001","deviceID":"DEV-7","deviceType":1,"asServerNode":true,)"
         R"("pageIndex":1,"pageItems":10000})"},
        {"empty machine query", written<MachineQuery>, "{}",
         R"({"deptCode":null,"deviceID":null,"deviceType":1,"asServerNode":false,)"
         R"("pageIndex":1,"pageItems":10000})"},
        {"system define", written<SystemDefine>,
         R"({"RcQrCode":"https://shop.example/r","SystemName":"Till","Logo":null})",
         R"({"SystemName":"Till","Logo":null,"RcQrCode":"https://shop.example/r"})"},
        {"image", written<ImageInfoEntity>, R"({"metaType":1,"metaId":"cds-welcome.png"})",
         R"({"metaId":"cds-welcome.png","metaType":1})"},
        {"empty image", written<ImageInfoEntity>, "{}", R"({"metaId":null,"metaType":null})"},
        {"sku drops two keys", written<MaterialSkuInfoDTO>, s_skuWire, s_skuWritten},
        {"sku query", written<MaterialInfoQuery>,
         R"({"deptCode":"D001","sortBy":3,"searchText":"cup","materialSortCode":"S1",)"
         R"("attributeCodes":["A"],"pageIndex":2,"pageSize":20})",
         R"({"deptCode":"D001","sortBy":1,"searchText":null,"materialSortCode":null,)"
         R"("attributeCodes":null,"attributeCategoryCodes":null,"materialCodeArray":null,)"
         R"("pageIndex":2,"pageSize":null})"},
        {"sort filter", written<MaterialSortFilter>, R"({"deptCode":"D1"})",
         R"({"deptCode":"D1","channelIdentityCodes":["POS-SALE"],"showOnPos":1})"},
        {"sort filter channels", written<MaterialSortFilter>,
         R"({"deptCode":"D1","salesChannels":["CH1"],"channelIdentityCodes":["WEB"],)"
         R"("showOnPos":0})",
         R"({"deptCode":"D1","salesChannels":["CH1"],"channelIdentityCodes":["POS-SALE"],)"
         R"("showOnPos":1})"},
        {"info filter of a department", written<MaterialInfoFilter>, R"({"deptCode":"D1"})",
         R"({"searchText":null,"deptCode":"D1","materialSortTreeCode":null,"pageIndex":0,)"
         R"("fetchPageCount":1,"pageSize":null,"showOnPos":false,"stopFlag":false,)"
         R"("salesChannels":null,"channelIdentityCodes":null,"materialCodes":null})"},
        {"barcode query", written<MaterialBarcodeQuery>,
         R"({"deptCode":"D1","barCode":"930","salesChannels":null})",
         R"({"barCode":"930","deptCode":"D1","salesChannels":null,"channelIdentityCodes":null})"},
        {"attach query", written<MaterialAttachQuery>, R"({"deptCode":"D1","materialCode":"P1"})",
         R"({"materialCode":"P1","deptCode":"D1"})"},
        {"attach without lists", written<MaterialAttach>, R"({"materialCode":"P1"})",
         R"({"materialCode":"P1","deptCode":null})"},
        {"unit price query", written<MaterialSkuUnitPriceQuery>,
         R"({"matInCode":"P1-RED","materialCode":"P1"})",
         R"({"deptCode":null,"materialCode":"P1","matInCode":"P1-RED"})"},
        {"price change", written<MaterialPriceChangeRequest>,
         R"({"operateUserCode":"U1","materialCode":"P1","deptCode":"D1","items":[]})",
         R"({"deptCode":"D1","materialCode":"P1","matInCode":null,"operateUserCode":"U1",)"
         R"("items":[]})"},
    };
    // Both sides pass through the same dump, so a difference comes from the record and not from
    // formatting.
    for (const WrittenForm &c : cases)
        EXPECT_EQ(text(c.write(c.input)), text(parsed(c.output))) << c.name;
}

// The values are set on the members here, not read from JSON, which shows that toJson itself puts
// in the fixed ones.
TEST(GyRecordsTest, FixedValuesHoldWhateverTheRecordIsGiven)
{
    // All three values differ from the fixed ones, so a member that leaked into the output would
    // be noticed.
    MachineQuery machines;
    machines.deviceType = 2;
    machines.pageIndex = 7;
    machines.pageItems = 25;
    const Json query = machines.toJson();
    EXPECT_EQ(query["deviceType"], Json(1));
    EXPECT_EQ(query["pageIndex"], Json(1));
    EXPECT_EQ(query["pageItems"], Json(10000));

    // Not all paging is fixed: this query writes the pageIndex it was given, 9, while its sortBy
    // of 4 still becomes 1. The machine query above writes page 1 regardless.
    MaterialInfoQuery skus;
    skus.sortBy = 4;
    skus.pageIndex = 9;
    EXPECT_EQ(skus.toJson()["sortBy"], Json(1));
    EXPECT_EQ(skus.toJson()["pageIndex"], Json(9));

    MaterialSortFilter sorts;
    sorts.channelIdentityCodes = QStringList{QStringLiteral("WEB-SALE")};
    sorts.showOnPos = 0;
    // The whole text is compared, so this also shows that an unset salesChannels adds no key,
    // while an unset deptCode is written as null.
    EXPECT_EQ(text(sorts.toJson()),
              R"({"deptCode":null,"channelIdentityCodes":["POS-SALE"],"showOnPos":1})");
}

// One set of raw values is tried on two records that share the reading rule but write the result
// differently: a truth value for the machine, the text "0" or "1" for the sku.
TEST(GyRecordsTest, TruthValuesReadTrueOnlyFromTrueOrOne)
{
    struct Truth {
        // Raw JSON placed after the key, so quotes belong to the value: "\"1\"" is the text 1, not
        // the number.
        const char *value;
        bool asServerNode;
        const char *includeGst;
    };
    // Being non-zero is not enough: 2 reads as false, and so does the text "1". Null reads as
    // false too and does not fail.
    const Truth cases[] = {
        {"true", true, "1"}, {"1", true, "1"},      {"false", false, "0"}, {"0", false, "0"},
        {"2", false, "0"},   {"\"1\"", false, "0"}, {"null", false, "0"},
    };
    for (const Truth &c : cases) {
        // Starting from a QByteArray is what lets + join the pieces, since two plain C strings
        // cannot be added.
        const QByteArray machine = QByteArray(R"({"asServerNode":)") + c.value + "}";
        const QByteArray sku = QByteArray(R"({"includeGst":)") + c.value + "}";
        const MachineBrief brief = MachineBrief::fromJson(PosJson::parse(machine));
        EXPECT_EQ(brief.asServerNode, c.asServerNode) << c.value;
        // A machine read with 1 must write true, so the form it arrived in is not preserved.
        EXPECT_EQ(brief.toJson()["asServerNode"], Json(c.asServerNode)) << c.value;
        EXPECT_EQ(MaterialSkuInfoDTO::fromJson(PosJson::parse(sku)).toJson()["includeGst"],
                  Json(c.includeGst))
            << c.value;
    }
    // An absent key gives the same result as null in the table above.
    EXPECT_FALSE(MachineBrief::fromJson(parsed("{}")).asServerNode);
}

// getValidMaterial leaves out stopped variants and keeps the others in the order they came. It
// also keeps apart a material without a variant list and one whose variants are all stopped.
TEST(GyRecordsTest, ValidMaterialsAreTheVariantsNotStoppedInTheirOrder)
{
    struct Case {
        const char *name;
        std::string json;
        // Empty when the material has no list at all; an empty list when there is one but nothing
        // in it is valid.
        std::optional<QStringList> valid;
    };
    // In the last row BLU is stopped by 1, while 0, false and null all count as not stopped, so
    // RED, GRN and YEL remain in that order. The row before it shows that 1 and true both stop a
    // variant.
    const std::vector<Case> cases{
        {"no variant list", R"({"materialCode":"P1"})", std::nullopt},
        {"null variant list", R"({"materialCode":"P1","materials":null})", std::nullopt},
        {"empty variant list", attach({}), QStringList{}},
        {"all stopped", attach({{"RED", "1"}, {"BLU", "true"}}), QStringList{}},
        {"some stopped", attach({{"RED", "0"}, {"BLU", "1"}, {"GRN", "false"}, {"YEL", "null"}}),
         QStringList{"P1-RED", "P1-GRN", "P1-YEL"}},
    };
    for (const Case &c : cases) {
        const MaterialAttach record =
            MaterialAttach::fromJson(PosJson::parse(QByteArray::fromStdString(c.json)));
        const std::optional<QList<MaterialBrief>> valid = record.getValidMaterial();
        // Has to be an ASSERT, which leaves the test on a mismatch: the lines below dereference
        // both optionals after testing just one of them.
        ASSERT_EQ(valid.has_value(), c.valid.has_value()) << c.name;
        if (!valid)
            continue;
        QStringList codes;
        // A variant without a code adds an empty string, so it shows up as a difference in the
        // lists instead of an access to an empty optional.
        for (const MaterialBrief &material : *valid)
            codes.append(material.matInCode.value_or(QString()));
        // List equality covers the order and the number of codes too, not just which codes are
        // present.
        EXPECT_EQ(codes, *c.valid) << c.name;
    }
}

} // namespace gy_records_test
} // namespace
