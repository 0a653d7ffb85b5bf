#include "data/model/print/job_list_print_model.h"
#include "data/model/print/printer_device_dto.h"

#include <QSet>

#include "app/data/model/print/print_model_test_support.h"

#include <gtest/gtest.h>

namespace {
namespace job_list_print_model_test {

class JobListPrintModelTest : public DollarMoneyTest {};

JobListPrintItemModel lineOf(const char *json)
{
    return JobListPrintItemModel::fromJson(Json::parse(json));
}

TEST_F(JobListPrintModelTest, ALineDescribesItselfForTheKitchen)
{
    const struct {
        const char *name;
        const char *line;
        const char *desc;
        const char *pricePrint;
    } cases[] = {
        {"second name only, with a sub-model",
         R"({"showDesc": false, "showDesc2": true, "showDesc3": false, "showDesc4": false, "materialDescription": "Tee",
             "materialDescription2": "Large", "subModel": "Red", "quantity": "1", "price": "$9.00", "unitName": "ea",
             "normalPrice": "$9.00", "fAmount": "$9.00"})",
         " Large Red", "1 x $9.00/ea"},
        {"weighed",
         R"({"showDesc": true, "showDesc2": false, "showDesc3": false, "showDesc4": false, "materialDescription": "Beef",
             "weightChanged": true, "quantity": "0.5", "price": "$20.00", "unitName": "kg", "normalPrice": "$20.00",
             "fAmount": "$10.00"})",
         "#Beef", "(RRP $20.00) 0.5 x $20.00/kg"},
        {"two at the normal price",
         R"({"showDesc": true, "showDesc2": true, "showDesc3": true, "showDesc4": true, "materialDescription": "Tea",
             "materialDescription3": "绿茶", "quantity": "2", "price": "$5.00", "unitName": "ea",
             "normalPrice": "$5.00", "fAmount": "$10.00"})",
         "Tea 绿茶", "(RRP $5.00) 2 x $5.00/ea"},
        {"one at the normal price", R"({"quantity": "2", "price": "$5.00", "unitName": "ea", "normalPrice": "$5.00",
             "fAmount": "$5.00"})",
         "", "2 x $5.00/ea"},
        // Nothing absent reaches the ticket as a word.
        {"no price, no unit", R"({"quantity": "1", "normalPrice": "$1.00", "fAmount": "$1.00"})", "", "1 x /"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const JobListPrintItemModel line = lineOf(c.line);
        const Json written = line.toJson();
        EXPECT_EQ(written.at("desc"), c.desc);
        EXPECT_EQ(written.at("pricePrint"), c.pricePrint);
        // A copy through the key/value form keeps what the computed keys need.
        const Json copied = JobListPrintItemModel::fromJson(written).toJson();
        EXPECT_EQ(copied, written);
    }
}

TEST_F(JobListPrintModelTest, TheLineAndModelFormsKeepTheirKeyOrder)
{
    const JobListPrintItemModel line = lineOf(R"({"lineNo": 1, "materialIdentityCode": "P1", "showDesc": true,
        "showDesc2": false, "showDesc3": false, "showDesc4": false, "materialDescription": "Tea", "quantity": "1",
        "price": "$3.50", "unitName": "cup", "normalPrice": "$3.50", "fAmount": "$3.50", "needBillSubID": 11,
        "materialAttributes": [{"attributeCode": "S", "attributeName": "Sugar"}], "itemIndexNo": "1/1"})");
    const Json expectedLine = Json::parse(R"({"lineNo":1,"materialIdentityCode":"P1","materialDescription":"Tea",
        "materialDescription2":null,"materialDescription3":null,"materialDescription4":null,"unitName":"cup",
        "hsUnitName":null,"subModel":null,"model":null,"normalPrice":"$3.50","salePrice":null,"primePrice":null,
        "price":"$3.50","hsUnitPrimePrice":null,"quantity":"1","hsUnitQty":null,"gst":null,"preGst":null,
        "discountAmount":null,"discountRate":null,"fAmount":"$3.50","remark":null,"primeAmount":null,
        "normaAmount":null,"imagePathUrl":"","netSize":"","packageSize":"","weightChanged":false,
        "needBillSubID":11,"desc":"Tea","pricePrint":"1 x $3.50/cup",
        "materialAttributes":[{"attributeCode":"S","attributeName":"Sugar"}],"materialSortName":null,
        "materialSortCode":null,"showDesc":true,"showDesc2":false,"showDesc3":false,"showDesc4":false,
        "itemIndexNo":"1/1"})");
    EXPECT_EQ(line.toJson().dump(1), expectedLine.dump(1));

    JobListPrintModel model;
    model.pageTitle = QStringLiteral("JOB LIST");
    model.eSurcharge = QStringLiteral("$0.00");
    model.eTips = QStringLiteral("$1.00");
    const Json empty = model.toJson();
    const struct {
        const char *key;
        Json value;
    } computed[] = {{"totalDeductAmountEnable", true}, {"eSurchargeEnable", false}, {"eTipsEnable", true},
                    {"eRoundingAmountEnable", false}, {"eCashOutEnable", false}, {"itemsLength", 0},
                    {"existWeightEnable", false}, {"eSpecialChargeEnable", false}};
    for (const auto &c : computed)
        EXPECT_EQ(empty.at(c.key), c.value) << c.key;
    EXPECT_FALSE(empty.contains("items"));
    EXPECT_FALSE(empty.contains("categories"));
    EXPECT_TRUE(empty.at("companyLogoImage").is_null());
    QStringList keys;
    for (const auto &[key, value] : empty.items())
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys.size(), 91);
    EXPECT_EQ(keys.mid(62, 10).join(u','),
              "printed,displayPhone,totalDeductAmountEnable,eSurchargeEnable,eTipsEnable,eRoundingAmountEnable,"
              "eCashOutEnable,itemsLength,barCodeStr,eftRePrintText");
    EXPECT_EQ(keys.last(), "eSpecialChargeEnable");

    JobListPrintItemModel weighed = line;
    weighed.weightChanged = true;
    model.items = QList<JobListPrintItemModel>{line, weighed};
    model.totalDeductAmount = QStringLiteral("$0.00");
    const Json filled = model.toJson();
    EXPECT_EQ(filled.at("itemsLength"), 2);
    EXPECT_EQ(filled.at("existWeightEnable"), true);
    EXPECT_EQ(filled.at("totalDeductAmountEnable"), false);
    EXPECT_EQ(filled.at("items").at(1).at("desc"), "#Tea");
}

TEST_F(JobListPrintModelTest, PrintersCompareWithoutTheirLocation)
{
    const PrinterDeviceDTO kitchen = PrinterDeviceDTO::fromJson(Json::parse(R"({"deviceId": "D1", "name": "Kitchen",
        "port": "network", "settings": "10.0.0.5", "location": "K", "instructionSet": "ESC", "paperWidth": 1,
        "active": true, "templateIdentityCode": "pos-job", "printCount": 1})"));
    PrinterDeviceDTO elsewhere = kitchen;
    elsewhere.location = QStringLiteral("BAR");
    PrinterDeviceDTO twice = kitchen;
    twice.printCount = 2;
    EXPECT_EQ(kitchen, elsewhere);
    EXPECT_EQ(qHash(kitchen), qHash(elsewhere));
    EXPECT_NE(kitchen, twice);
    EXPECT_EQ(QSet<PrinterDeviceDTO>({kitchen, elsewhere, twice}).size(), 2);
    EXPECT_EQ(kitchen.toJson().dump(), R"({"deviceId":"D1","name":"Kitchen","model":null,"port":"network",)"
                                       R"("settings":"10.0.0.5","location":"K","instructionSet":"ESC","paperWidth":1,)"
                                       R"("active":true,"templateIdentityCode":"pos-job","printCount":1})");

    const JobListPrintItemModel a = lineOf(R"({"price": "$1.00", "materialIdentityCode": "P", "quantity": "1",
        "fAmount": "$1.00", "needBillSubID": 3, "remark": "no ice"})");
    JobListPrintItemModel b = a;
    b.remark = QStringLiteral("extra ice");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.needBillSubID = 4;
    EXPECT_NE(a, b);
    EXPECT_EQ(printerModelText(PrinterModel::tickerPrinter), "PrinterModel.tickerPrinter");
}

} // namespace job_list_print_model_test
} // namespace
