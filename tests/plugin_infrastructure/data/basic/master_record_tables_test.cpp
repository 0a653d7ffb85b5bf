// Every master record of the basic, log and printer folders against its key
// order, a real SQLite file and the sqlite3 shell.

#include "data/basic/acc_information_brief.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/customer_brief.h"
#include "data/basic/customer_person_relation_brief.h"
#include "data/basic/customer_person_relation_search.h"
#include "data/basic/custype_brief.h"
#include "data/basic/dept_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/pos_supports_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/sales_channel_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/settlement_redeem_rule.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"
#include "data/printer/printer_device_brief.h"
#include "data/printer/printer_location_brief.h"
#include "data/printer/printer_location_category_brief.h"
#include "data/printer/printer_location_product_brief.h"
#include "provider/db_data_provider.h"

#include "support/await_task.h"
#include "support/failure_of.h"
#include "support/sqlite_cli.h"
#include "support/temp_folder_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One master record and the operations the tests need on it, held as functions so that records of
// different types fit into one list. The last three are empty for a record that has no table, and
// define is the one that is asked to tell the two sorts apart.
struct RecordCase {
    const char *record;
    // The written form with every key, in the record's order.
    const char *full;
    // Reads a JSON form into the record and writes it out again.
    std::function<Json(const Json &)> again;
    // Makes the record when called and not while the list is built; its JSON form shows what each
    // key holds when nothing was set.
    std::function<Json()> empty;
    // Stored records only.
    std::function<TableDefine()> define;
    // Gives the values that would go into the table, which may be fewer than the keys of the JSON
    // form.
    std::function<Json(const Json &)> row;
    // Stores the record of a JSON form through the local provider and answers
    // the JSON forms of the rows read back.
    std::function<std::vector<Json>(const Json &)> storeAndRead;
};

// Builds the case for a record that only travels as JSON. The type R is fixed inside the lambdas
// here, so the tests can work through the list without knowing it.
template<typename R> RecordCase jsonOnly(const char *record, const char *full)
{
    return {record,
            full,
            [](const Json &json) { return R::fromJson(json).toJson(); },
            [] { return R().toJson(); },
            {},
            {},
            {}};
}

// Builds the case for a record with a table. It starts from jsonOnly, so stored records go through
// the same JSON checks, and then adds the three functions that need a TableDefine.
template<typename R> RecordCase stored(const char *record, const char *full)
{
    RecordCase c = jsonOnly<R>(record, full);
    c.define = [] { return R::tableDefine(); };
    c.row = [](const Json &json) { return RecordRows::toRow(R::fromJson(json)); };
    c.storeAndRead = [](const Json &json) {
        // The provider is fetched inside the lambda, at the time of the call, because the fixture
        // resets it before each test; a reference taken while the list is built would be older
        // than that reset.
        DbDataProvider &db = DbDataProvider::instance();
        // Waits for the insert to finish before the query starts, otherwise the read could miss
        // the row.
        awaitTask(db.add(R::fromJson(json)));
        std::vector<Json> read;
        // The query has no condition and answers the whole table, so the caller can also see
        // whether exactly one row was stored.
        for (const R &record : awaitTask(db.queryListAsync<R>()))
            read.push_back(record.toJson());
        return read;
    };
    return c;
}

// A macro and not a constant, because only literals standing side by side are joined into one
// text. The escaped quotes are part of the value, as the JSON around it leaves them out.
#define UPDATED "\"2024-03-05T09:20:00.000Z\""

// The shared list behind the JSON checks, the store test and defineOf. A new stored record needs
// an entry here for its round trips and another in tableCases for the comparison of its table.
const std::vector<RecordCase> &recordCases()
{
    // Each text has to be exactly what the dump writes: no blanks, keys in the record's order,
    // reals with a fraction such as 20.0, flags as 1 or 0. AccInformationSetting differs and
    // writes its flags as true and false. Identifiers such as 1700000000000123457 are too long for
    // a double, so they also show that integers are kept whole.
    static const std::vector<RecordCase> cases{
        stored<AccInformationBrief>(
            "AccInformationBrief",
            R"({"itemCode":"QtyFormat","identityCode":"ACC-1","itemValue":"2","updateAt":)" UPDATED
            "}"),
        jsonOnly<AccInformationSetting>(
            "AccInformationSetting",
            R"({"qtyFormat":2,"priceFormat":4,"moneyFormat":2,"dateFormat":1,"dateTimeFormat":3,)"
            R"("currency":1,"currencyFormat":2,"eFTPOSNotPrintCustomerCopy":1,)"
            R"("eFTPOSMerchantReceipt":1,"eFTPOSDeclinedPrint":0,"gyItemName1Enabled":true,)"
            R"("gyItemName2Enabled":false,"gyItemName3Enabled":true,"gyItemName4Enabled":false,)"
            R"("printPointsOnReceipt":true,"printGiftReceipt":false,"printJobList":true,)"
            R"("shippingLaterEnabled":false,"paymentTermsEnabled":true,"printCompanyLogo":false,)"
            R"("printQRCode":true,"attendanceEnabled":true,"onlyOutboundSerialEntry":false,)"
            R"("syncDaysOfDataToPos":30,"paymentSpecialChargeName":"Card fee",)"
            R"("quickPayAndAutoConfirmEnabled":false,"cctvEnabled":true,)"
            R"("sellPromotionActivePolicy":2,"defaultUnitSalesEnabled":false,)"
            R"("specialPriceManualDiscountDisabled":true,"attributeSelector":1,)"
            R"("voidItemFrequency":2.5})"),
        stored<DeptBrief>(
            "DeptBrief",
            R"({"deptCode":"D1","deptName":"Main Street","identityCode":"MS","branchID":"B-7",)"
            R"("updateAt":)" UPDATED R"(,"logoPath":"logo/d1.png","replyTo":"shop@example.com",)"
            R"("qivID":1700000000000123457,"eftposNotPrintCustomerCopy":1,)"
            R"("eftposMerchantReceipt":0,"eftposDeclinedPrint":2,"maxDiscountPerValue":12.5,)"
            R"("maxDiscountCashValue":20.0,"jsonContent":"{\"deptCode\":\"D1\",\"eftposLink\":3}"})"),
        jsonOnly<DeptBriefDTO>(
            "DeptBriefDTO",
            R"({"deptCode":"D1","deptName":"Main Street","identityCode":"MS","branchID":"B-7",)"
            R"("updateAt":)" UPDATED R"(,"logoPath":"logo/d1.png","replyTo":"shop@example.com",)"
            R"("qivID":1700000000000123457,"qivBranchToken":"branch-token-1","eftposLink":3,)"
            R"("eftposNotPrintCustomerCopy":1,"eftposMerchantReceipt":0,"eftposDeclinedPrint":2,)"
            R"("scaleScanMethod":4,"customScaleScanMethod":5,"maxDiscountPerValue":12.5,)"
            R"("maxDiscountCashValue":20.0})"),
        jsonOnly<SalesChannelBrief>(
            "SalesChannelBrief",
            R"({"channelCode":"WEB","identityCode":"CH-1","channelName":"Web shop","channelType":2})"),
        jsonOnly<PosSupportsBrief>(
            "PosSupportsBrief",
            R"({"pid":1700000000000123457,"localFinishTime":"2024-03-05T10:20:00.000",)"
            R"("machineID":"M-1","sendEmail":"support@example.com","buzType":2})"),
        stored<DeptUserBrief>(
            "DeptUserBrief",
            R"({"userCode":"U1","userName":"Ann","personCode":"P1","personName":"Ann Lee",)"
            R"("password":"W6ph5Mm5Pz8GgiULbPgzG37mj9g=","email":"ann@example.com","remark":"r",)"
            R"("deptCode":"D1","stopFlag":1,"updateAt":)" UPDATED R"(,"functionIDs":"1,2,3"})"),
        stored<PersonBrief>(
            "PersonBrief",
            R"({"deptCode":"D1","personCode":"P1","personName":"Ann Lee","phoneNumber":"0400 111",)"
            R"("verifyCode":"V-1","identityCode":"PER-1","userCode":"U1","isLoginUser":1,)"
            R"("pinPassWord":"sha256:1000:c2FsdA==:aGFzaA==","attendanceEnabled":1,)"
            R"("attendancePwd":"sha256:1000:c2FsdDI=:aGFzaDI=","updateAt":)" UPDATED
            R"(,"stopFlag":0})"),
        stored<SettlementBrief>(
            "SettlementBrief",
            R"({"ssCode":"S1","ssName":"Points","stopFlag":0,"showOnSelectPanel":1,)"
            R"("surchargeRate":1.5,"eftposPayment":1,"kind":10,"linkToDevice":9,)"
            R"("defaultMethod":0,"identityCode":"PTS","updateAt":)" UPDATED R"(,"openDrawer":1,)"
            R"("redeemRuleJson":"{\"ssCode\":\"S1\",\"baseCurrency\":100.0,\"redeemAmount\":1.5,)"
            R"(\"minUseCurrency\":10.0,\"maxUseCurrency\":500.0,\"payAmountLimit\":50.0,)"
            R"(\"stopFlag\":0}","specialChargeRate":2.0})"),
        jsonOnly<SettlementRedeemRule>(
            "SettlementRedeemRule",
            R"({"ssCode":"S1","baseCurrency":100.0,"redeemAmount":1.5,"minUseCurrency":10.0,)"
            R"("maxUseCurrency":500.0,"payAmountLimit":50.0,"stopFlag":1})"),
        stored<PayConBrief>(
            "PayConBrief",
            R"({"payConCode":"PC1","payConName":"30 days","identityCode":"N30","deptCode":"D1",)"
            R"("toEndOfMonth":1,"isDefault":0,"shippingLater":1,"paymentNoteType":2,)"
            R"("increaseMonths":1,"increaseDays":30,"sortIndex":"01","minPayPercent":25.0,)"
            R"("updateAt":)" UPDATED "}"),
        stored<CustomerBrief>(
            "CustomerBrief",
            R"({"clientCusID":"5b1c0f0e-4f6a-4c1e-9d0a-3f2b1a0c9e8d","cusCode":"C1",)"
            R"("cusName":"Acme","identityCode":"ACME","cusTypeCode":"T1","customerType":"03",)"
            R"("cusGrade":"G1","payConCode":"PC1","birthday":"1990-05-01","stopFlag":1,)"
            R"("contactName":"Bo","region":"61","cellTel":"400111222","email":"bo@example.com",)"
            R"("postCode":"2000","telephone":"02 9999","fax":"02 8888","country":"Australia",)"
            R"("state":"NSW","suburb":"Sydney","address":"1 George St","abn":"51 824 753 556",)"
            R"("fictPerson":"F","workNet":"W","desContactName":"Cy","desRegion":"64",)"
            R"("desMobile":"21000","desPostCode":"1010","desCountry":"New Zealand",)"
            R"("desState":"AUK","desSuburb":"Auckland","desAddress":"2 Queen St",)"
            R"("linkAsDeptCode":"D1","priceID":1700000000000123457,"memberCode":"M-9",)"
            R"("customerId":"MEM-9","syncStatus":1,"deptCode":null,"promotionPriceIDs":"7,8",)"
            R"("notes":"n","relationDate":"2024-03-05T00:00:00.000",)"
            R"("customerPersonRelations":[{"clientCusPersonRelationID":"R1","cusCode":"C1",)"
            R"("deptCode":"D1","personCode":"P1"}]})"),
        stored<CustomerPersonRelationBrief>(
            "CustomerPersonRelationBrief",
            R"({"clientCusPersonRelationID":"R1","cusCode":"C1","deptCode":"D1","personCode":"P1"})"),
        jsonOnly<CustomerPersonRelationSearch>("CustomerPersonRelationSearch",
                                               R"({"deptCode":"D1","cusCodes":["C1","C2"]})"),
        stored<CustypeBrief>(
            "CustypeBrief",
            R"({"cusTypeCode":"T1","identityCode":"RET","cusTypeName":"Retail","treeCode":"01.02",)"
            R"("parentCode":"T0","codeLevel":"2","sortCode":"5","endFlag":1,"updateAt":)" UPDATED
            "}"),
        stored<SupplierBrief>(
            "SupplierBrief",
            R"({"supplierCode":"SUP1","identityCode":"ACME-CO","supplierName":"Acme Pty Ltd",)"
            R"("innerOrg":1,"supplierSortCode":"S","supplierType":"2","linkAsDeptCode":"D1",)"
            R"("supplierGrade":"A","stopFlag":0,"contactName":"Di","cellTel":"400333444",)"
            R"("email":"acme@example.com","postCode":"3000","telephone":"03 7777","fax":"03 6666",)"
            R"("country":"Australia","state":"VIC","suburb":"Melbourne","address":"3 Collins St",)"
            R"("abn":"12 345 678 901","fictPerson":"F","workNet":"W","desContactName":"Ed",)"
            R"("desMobile":"400555","desPostCode":"3001","desCountry":"Australia","desState":"VIC",)"
            R"("desSuburb":"Docklands","desAddress":"4 Harbour Esp","updateAt":)" UPDATED
            R"(,"bankStateBranchNo":"062-000","accountCardNo":"1234 5678","accountName":"Acme"})"),
        stored<WareHouseBrief>(
            "WareHouseBrief",
            R"({"wareHouseCode":"W1","identityCode":"MAIN","wareHouseName":"Main store",)"
            R"("deptCode":"D1","positionEnabled":1,"isDefectiveLocation":0,"updateAt":)" UPDATED
            "}"),
        stored<ReturnReasonBrief>(
            "ReturnReasonBrief",
            R"({"reasonCode":"RR1","identityCode":"DMG","reason":"Damaged","deptCode":"D1",)"
            R"("updateAt":)" UPDATED R"(,"stopFlag":1})"),
        stored<TextTemplateBrief>(
            "TextTemplateBrief",
            R"({"templateCode":"TT1","identityCode":"pos-invoice-ticket","templateName":"Invoice",)"
            R"("templateText":"{{ order.code }}","isInitialized":1,"templateType":4,"updateAt":)" UPDATED
            "}"),
        stored<LoginLogBrief>(
            "LoginLogBrief",
            R"({"clientCusID":"9f1e2d3c-1b2a-4c5d-8e7f-0a1b2c3d4e5f","merchantID":"MER-1",)"
            R"("machineCode":"M-1","userCode":"U1","loginCode":"U1","application":"POS",)"
            R"("loginState":2,"remark":"","iPAdress":"","loginTime":"2024-03-05T09:20:00.000Z",)"
            R"("logoutTime":"2024-03-05T17:00:00.000Z","loginFrom":2,"loginMsg":"",)"
            R"("syncStatus":1,"updateAt":"2024-03-05T10:20:00.000"})"),
        stored<PrintLogBrief>(
            "PrintLogBrief",
            R"({"clientAttID":"0c9b8a7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d","pid":1700000000000123457,)"
            R"("deptCode":"D1","referMainCode":"INV-1","buzType":1,"printTimes":3,"syncStatus":2})"),
        stored<PrinterDeviceBrief>(
            "PrinterDeviceBrief",
            R"({"deviceId":"DEV-1","name":"Kitchen","model":"TM-1","port":"usb","settings":"1-2",)"
            R"("location":"KIT","instructionSet":"ESC","productId":"0202","vendorId":"04b8",)"
            R"("active":1,"syncStatus":1,"createAt":"2024-03-01T08:00:00.000Z","updateAt":)" UPDATED
            R"(,"locationName":null})"),
        stored<PrinterLocationBrief>(
            "PrinterLocationBrief",
            R"({"pid":1700000000000123457,"locationCode":"KIT","locationName":"Kitchen",)"
            R"("templateIdentityCode":"pos-joblist","printerPurpose":1,"printCount":2,)"
            R"("paperWidth":80,"active":1,"createAt":"2024-03-01T08:00:00.000Z","updateAt":)" UPDATED
            "}"),
        stored<PrinterLocationCategoryBrief>(
            "PrinterLocationCategoryBrief",
            R"({"pid":42,"locationCode":"KIT","categoryCode":"CAT-1","itemCode":"CAT-1",)"
            R"("stopFlag":0,"createAt":"2024-03-01T08:00:00.000Z","updateAt":)" UPDATED "}"),
        stored<PrinterLocationProductBrief>(
            "PrinterLocationProductBrief",
            R"({"pid":43,"locationCode":"BAR","productCode":"P-100","itemCode":"P-100",)"
            R"("stopFlag":1,"createAt":"2024-03-01T08:00:00.000Z","updateAt":)" UPDATED "}"),
    };
    return cases;
}

// Parses the full forms and the wrong-kind inputs. The name differs from the helpers of the
// neighbouring tests, parse and parseDept, which do the same.
Json parseMaster(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// Collects the keys in the order in which the JSON holds them. Comparing two such lists therefore
// checks the order as well as the names, and leaves the values aside.
std::vector<std::string> keysOf(const Json &json)
{
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Runs over stored and JSON-only records alike, since again and empty are set for both.
TEST(MasterRecordTablesTest, FullFormComesBackWithItsKeysInOrder)
{
    for (const RecordCase &c : recordCases()) {
        SCOPED_TRACE(c.record);
        // The comparison is made on the text and not on the parsed trees, so a changed key order,
        // 20 in place of 20.0 or true in place of 1 fails here.
        EXPECT_EQ(PosJson::dump(c.again(parseMaster(c.full))).toStdString(), c.full);
        // A record made in code writes the same keys in the same order.
        EXPECT_EQ(keysOf(c.empty()), keysOf(parseMaster(c.full)));
    }
}

// Gives each test a temporary folder and a provider without state from an earlier test. The
// provider is a single shared instance, so it has to be reset by hand on both sides of a test.
class MasterRecordStoreTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The folder comes first, so that it is in place by the time the provider starts afresh.
        TempFolderFixture::SetUp();
        DbDataProvider::resetForTests();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the provider is reset while the folder still exists, and
        // only then does the base class tidy up.
        DbDataProvider::resetForTests();
        TempFolderFixture::TearDown();
    }
};

// Sends each stored record through the local provider and compares what comes back with the form
// that went in. Keys without a column cannot survive that trip and are expected with their empty
// value.
TEST_F(MasterRecordStoreTest, StoredRowReadsBackWithKeysThatAreNoColumnsEmpty)
{
    DbDataProvider &db = DbDataProvider::instance();
    for (const RecordCase &c : recordCases()) {
        // An empty function tests as false, which leaves out the JSON-only records. The
        // definitions are all registered before the database is opened.
        if (c.define)
            db.addDefine(c.define());
    }
    awaitTask(db.openDb());
    // Without an open database the steps below would fail for each record in turn, so the test
    // ends here.
    ASSERT_TRUE(db.isOpen());
    for (const RecordCase &c : recordCases()) {
        if (!c.define)
            continue;
        // Puts the record's name on the failures of this round, as the checks below are the same
        // for each record.
        SCOPED_TRACE(c.record);
        const TableDefine define = c.define();
        // The table must exist before storeAndRead inserts into it.
        ASSERT_TRUE(awaitTask(db.createTable(define)));

        const Json full = parseMaster(c.full);
        const Json row = c.row(full);
        // Each value of the row needs a column of the same name, or the insert would name an
        // unknown one. The reverse is not asked for: gy_customer has a column updateAt that
        // CustomerBrief does not put into its row.
        for (auto it = row.begin(); it != row.end(); ++it)
            EXPECT_TRUE(define.findColumn(QString::fromStdString(it.key()))) << it.key();
        const std::vector<Json> read = c.storeAndRead(full);
        // An assertion and not an expectation, because read.front() below needs an element. Each
        // record has a table of its own, so rows stored in earlier rounds do not count.
        ASSERT_EQ(read.size(), 1u);

        // Starts from the full form and replaces only what the table cannot hold, so the key order
        // stays that of the record.
        Json expected = full;
        const Json empty = c.empty();
        // Walks over full and changes the copy, which leaves the iterator valid.
        for (auto it = full.begin(); it != full.end(); ++it) {
            // Example: CustomerBrief goes in with one entry in customerPersonRelations, which has
            // no column, so an empty list is expected back. itemCode of the printer assignments
            // has no column either. The lookup in empty finds its key because both forms have the
            // same keys, as the test above checks.
            if (!define.findColumn(QString::fromStdString(it.key())))
                expected[it.key()] = empty[it.key()];
        }
        // Compares texts once more, so key order and number form must survive the database too: a
        // real such as 20.0 may not come back as 20.
        EXPECT_EQ(PosJson::dump(read.front()), PosJson::dump(expected));
    }
}

// name[:TYPE][*|+][@version][~]: nvarchar(50) unless a type is given; * the
// primary key, + the parent key; ~ matches empty values too.
struct MasterTableCase {
    // The class name, by which defineOf finds the definition among the record cases.
    const char *record;
    // The record's name in lower case throughout the list.
    const char *entityKey;
    const char *tableName;
    // The version of the table as a whole. Single columns may carry a higher one: gy_department is
    // at 1.0 while its qivID is at 1.2.
    double version;
    // The columns in the order of the definition, which need not be that of the JSON form:
    // PersonBrief writes deptCode first, but its table begins with personCode.
    const char *columns;
};

// The expected definitions, written out by hand and apart from the records, so that a change to a
// definition has to be repeated here on purpose.
const std::vector<MasterTableCase> &tableCases()
{
    // Type names are compared letter by letter, so INT, INTEGER and BIGINT are different here even
    // though SQLite treats them alike as integers.
    static const std::vector<MasterTableCase> cases{
        {"AccInformationBrief", "accinformationbrief", "gy_accinformation", 1.0,
         "itemCode* identityCode itemValue updateAt"},
        {"DeptBrief", "deptbrief", "gy_department", 1.0,
         "deptCode* identityCode deptName branchID updateAt logoPath@1.1 replyTo@1.1 "
         "qivID:INT@1.2 eftposNotPrintCustomerCopy:INT@1.1 eftposMerchantReceipt:INT@1.1 "
         "eftposDeclinedPrint:INT@1.1 jsonContent:TEXT@1.1 maxDiscountPerValue:DOUBLE@1.3 "
         "maxDiscountCashValue:DOUBLE@1.3"},
        {"DeptUserBrief", "deptuserbrief", "gy_deptuser", 1.0,
         "userCode* deptCode+ userName personCode@1.1 personName@1.1 password email remark "
         "stopFlag:BOOLEAN updateAt functionIDs:nvarchar(2000)"},
        {"PersonBrief", "personbrief", "gy_person", 1.0,
         "personCode* deptCode personName phoneNumber verifyCode identityCode userCode "
         "isLoginUser:BOOLEAN pinPassWord attendanceEnabled:BOOLEAN attendancePwd updateAt "
         "stopFlag:BOOLEAN"},
        {"SettlementBrief", "settlementbrief", "gy_settlement", 1.1,
         "ssCode* ssName kind:INT linkToDevice:INT identityCode showOnSelectPanel:BOOLEAN "
         "eftposPayment:BOOLEAN defaultMethod:BOOLEAN surchargeRate:DOUBLE stopFlag:BOOLEAN "
         "redeemRuleJson:TEXT@1.3 updateAt openDrawer:BOOLEAN@1.2 specialChargeRate:DOUBLE@1.3"},
        {"PayConBrief", "payconbrief", "gy_paycon", 1.2,
         "payConCode* payConName identityCode deptCode~ toEndOfMonth:BOOLEAN isDefault:BOOLEAN "
         "shippingLater:BOOLEAN paymentNoteType:INT increaseMonths:INT increaseDays:INT "
         "sortIndex minPayPercent:DOUBLE updateAt"},
        {"CustomerBrief", "customerbrief", "gy_customer", 1.2,
         "clientCusID* cusCode cusName identityCode cusTypeCode customerType cusGrade "
         "payConCode@1.3 birthday stopFlag:BOOLEAN contactName region cellTel email postCode "
         "telephone fax state suburb address country abn fictPerson workNet desContactName "
         "desRegion desMobile desPostCode desCountry desState desSuburb desAddress linkAsDeptCode "
         "priceID:BIGINT promotionPriceIDs@1.3 memberCode customerId syncStatus:INT updateAt "
         "notes@1.3 relationDate@1.3"},
        {"CustomerPersonRelationBrief", "customerpersonrelationbrief",
         "gy_customer_person_relation", 1.3,
         "clientCusPersonRelationID* deptCode personCode cusCode"},
        {"CustypeBrief", "custypebrief", "gy_custype", 1,
         "cusTypeCode* identityCode cusTypeName treeCode parentCode codeLevel sortCode "
         "endFlag:BOOLEAN updateAt@1.1"},
        {"SupplierBrief", "supplierbrief", "gy_supplier", 1,
         "supplierCode* identityCode supplierName innerOrg:BOOLEAN supplierSortCode supplierType "
         "linkAsDeptCode supplierGrade stopFlag:BOOLEAN contactName cellTel email postCode "
         "telephone fax country state suburb address abn fictPerson workNet desContactName "
         "desMobile desPostCode desCountry desState desSuburb desAddress updateAt "
         "bankStateBranchNo@1.1 accountCardNo@1.1 accountName@1.1"},
        {"WareHouseBrief", "warehousebrief", "gy_warehouse", 1,
         "wareHouseCode* identityCode wareHouseName deptCode positionEnabled:BOOLEAN "
         "isDefectiveLocation:BOOLEAN@1.1 updateAt"},
        {"ReturnReasonBrief", "returnreasonbrief", "gy_return_reason", 1,
         "reasonCode* deptCode~ identityCode reason stopFlag:BOOLEAN updateAt"},
        {"TextTemplateBrief", "texttemplatebrief", "gy_texttemplate", 1,
         "templateCode* identityCode templateName templateText:TEXT templateType:INT "
         "isInitialized:BOOLEAN updateAt"},
        {"LoginLogBrief", "loginlogbrief", "gy_loginlog", 1.2,
         "clientCusID* merchantID machineCode userCode loginCode application loginState:INT "
         "remark iPAdress loginTime logoutTime loginFrom:INT loginMsg syncStatus:INT updateAt"},
        {"PrintLogBrief", "printlogbrief", "gy_printlog", 1,
         "clientAttID* deptCode referMainCode buzType:INT printTimes:INT syncStatus:INT"},
        {"PrinterDeviceBrief", "printerdevicebrief", "gy_printer_device", 1,
         "deviceId* name model port settings location instructionSet productId vendorId "
         "active:INTEGER syncStatus:INTEGER createAt updateAt"},
        {"PrinterLocationBrief", "printerlocationbrief", "gy_printer_location", 1,
         "pid:INT* locationCode locationName templateIdentityCode printerPurpose:INT "
         "printCount:INT paperWidth:INT active:BOOLEAN createAt updateAt"},
        {"PrinterLocationCategoryBrief", "printerlocationcategorybrief",
         "gy_printer_location_category", 1,
         "pid:INT* locationCode categoryCode stopFlag:BOOLEAN createAt updateAt"},
        {"PrinterLocationProductBrief", "printerlocationproductbrief",
         "gy_printer_location_product", 1,
         "pid:INT* locationCode productCode stopFlag:BOOLEAN createAt updateAt"},
    };
    return cases;
}

// One column as its token describes it. The defaults are what a bare name means, so the list only
// spells out what departs from them.
struct ExpectedColumn {
    QString name;
    QString type = QStringLiteral("nvarchar(50)");
    bool isId = false;
    bool isParentId = false;
    // A column without a version mark is at 1, whatever the version of its table: gy_paycon is at
    // 1.2 and its columns are at 1.
    double version = 1;
    // Set for the two columns marked with ~, deptCode of gy_paycon and of gy_return_reason.
    bool exactOrEmpty = false;
};

// Takes the tokens apart from the end to the front, as each mark is cut off before the next one is
// looked for. For "pid:INT*" the star is removed first, then INT is split off at the colon, and
// pid remains. With the colon taken first, the type would read "INT*".
std::vector<ExpectedColumn> expectedColumns(const char *described)
{
    std::vector<ExpectedColumn> columns;
    // The token is a copy, since the steps below shorten it. Blanks part the columns, so a type
    // may not contain one; nvarchar(2000) has none.
    for (QString token :
         QString::fromLatin1(described).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        ExpectedColumn column;
        if (token.endsWith(QLatin1Char('~'))) {
            column.exactOrEmpty = true;
            token.chop(1);
        }
        if (const qsizetype at = token.indexOf(QLatin1Char('@')); at >= 0) {
            column.version = token.mid(at + 1).toDouble();
            token.truncate(at);
        }
        // Both marks sit on the last character, so a column is either the primary key or the
        // parent key. The choice below yields the member itself and sets it, and the mark is cut
        // off only after it was read.
        if (token.endsWith(QLatin1Char('*')) || token.endsWith(QLatin1Char('+'))) {
            (token.endsWith(QLatin1Char('*')) ? column.isId : column.isParentId) = true;
            token.chop(1);
        }
        // Without a colon the column keeps the default type nvarchar(50).
        if (const qsizetype colon = token.indexOf(QLatin1Char(':')); colon >= 0) {
            column.type = token.mid(colon + 1);
            token.truncate(colon);
        }
        // With all marks removed, what remains is the column's name.
        column.name = token;
        columns.push_back(column);
    }
    return columns;
}

// Finds the function that makes a record's definition. The answer is an empty function for a name
// that is not listed and for a record without a table, so the caller has to test it before the
// call.
std::function<TableDefine()> defineOf(const char *record)
{
    for (const RecordCase &c : recordCases()) {
        // Wrapped so that the characters are compared; two plain pointers would only be equal if
        // they pointed to the same literal.
        if (QLatin1String(c.record) == QLatin1String(record))
            return c.define;
    }
    return {};
}

// Checks each definition twice: member by member against the described columns, and then by the
// table that SQLite makes of the generated SQL.
TEST(MasterRecordTablesTest, DefinitionsGiveTheTablesTheSqliteShellCreates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One database for all tables, because the index query at the end looks at the whole of it.
    const QString file = dir.filePath(QStringLiteral("shell.db"));
    for (const MasterTableCase &t : tableCases()) {
        SCOPED_TRACE(t.record);
        const auto define = defineOf(t.record);
        // Calling an empty function would throw, so a name that defineOf does not find ends the
        // test here.
        ASSERT_TRUE(define);
        const TableDefine table = define();
        EXPECT_EQ(table.entityKey, t.entityKey);
        EXPECT_EQ(table.tableName, t.tableName);
        EXPECT_EQ(table.version, t.version);

        const std::vector<ExpectedColumn> columns = expectedColumns(t.columns);
        // The loop below uses one index for both lists, so their lengths must agree before it
        // starts.
        ASSERT_EQ(table.columns.size(), columns.size());
        // Collects what SQLite should report about the table, built from the description and not
        // from the definition under test.
        Json pragma = Json::array();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ExpectedColumn &e = columns[i];
            const TableColumnDefine &column = table.columns[i];
            EXPECT_EQ(column.columnId, e.name);
            EXPECT_EQ(column.columnType, e.type) << e.name.toStdString();
            EXPECT_EQ(column.isId, e.isId) << e.name.toStdString();
            EXPECT_EQ(column.isParentId, e.isParentId) << e.name.toStdString();
            EXPECT_EQ(column.version, e.version) << e.name.toStdString();
            EXPECT_EQ(column.queryType == QueryTypes::exactOrEmpty, e.exactOrEmpty)
                << e.name.toStdString();
            // A query type may be left unset, and the only one allowed to be set is exactOrEmpty
            // on a column marked for it; any other type fails here.
            EXPECT_TRUE(!column.queryType || e.exactOrEmpty) << e.name.toStdString();
            // The key clause names the identifier first, then the parent key.
            pragma.push_back(Json{{"name", e.name},
                                  {"type", e.type},
                                  {"notnull", e.isId || e.isParentId ? 1 : 0},
                                  {"pk", e.isId ? 1 : (e.isParentId ? 2 : 0)}});
        }

        // The table comes first and the attached SQL after it, because an index can only be made
        // on a table that exists.
        QString script = table.generateCreateSql() + QLatin1Char(';');
        if (table.attachSql)
            script += *table.attachSql;
        sqliteCli(file, script);
        // SQLite reports pk as the place within the primary key, counted from 1, and 0 for other
        // columns: userCode of gy_deptuser has 1 and deptCode 2. The word notnull is an operator
        // in SQLite and has to be quoted to be read as a column. The selected columns stand in the
        // same order as the keys in the expected list, as the texts are compared.
        EXPECT_EQ(PosJson::dump(sqliteCli(file, QStringLiteral("select name, type, \"notnull\", pk "
                                                               "from pragma_table_info('%1');")
                                                    .arg(table.tableName))),
                  PosJson::dump(pragma));
    }
    // SQLite makes indexes of its own for primary keys, and these have no SQL text. Leaving them
    // out leaves the indexes that the attached SQL created, three in all, in the order of their
    // names.
    EXPECT_EQ(
        PosJson::dump(sqliteCli(file, QStringLiteral("select name, tbl_name from sqlite_master "
                                                     "where type = 'index' and sql is not "
                                                     "null order by name;"))),
        R"([{"name":"ix_customer_cus","tbl_name":"gy_customer"},)"
        R"({"name":"ix_customer_person_relation_cus","tbl_name":"gy_customer_person_relation"},)"
        R"({"name":"ix_printdevice_location","tbl_name":"gy_printer_device"}])");
}

TEST(MasterRecordTablesTest, TableTextsAreKeptAsTheyAre)
{
    // The line break and the blanks after the semicolon are part of the text and are compared too.
    EXPECT_EQ(PrinterDeviceBrief::tableDefine().attachSql,
              "CREATE INDEX IF NOT EXISTS ix_printdevice_location ON gy_printer_device "
              "(location);\n       ");
    EXPECT_EQ(CustomerBrief::tableDefine().attachSql,
              "CREATE INDEX IF NOT EXISTS ix_customer_cus ON gy_customer (cusCode, cusName);");
    // The one definition with an order of its own; the loop below checks that the other stored
    // records have none.
    EXPECT_EQ(PayConBrief::tableDefine().defaultOrderBy, "sortIndex,identityCode");
    for (const RecordCase &c : recordCases()) {
        // Asks define first, since calling the empty function of a JSON-only record would throw.
        if (c.define && QLatin1String(c.record) != QLatin1String("PayConBrief")) {
            EXPECT_FALSE(c.define().defaultOrderBy) << c.record;
        }
    }
    // The key clause names the identifier first, then the parent key.
    EXPECT_TRUE(DeptUserBrief::tableDefine().generateCreateSql().contains(
        "functionIDs nvarchar(2000) null , primary key (userCode, deptCode) \n"));
}

// A value of the wrong kind and the exact message it must cause. The read is kept as a function,
// so the failure happens inside failureOf and not while the list is built.
struct MasterWrongKind {
    const char *name;
    std::function<void()> read;
    const char *message;
};

// Wraps the reading of one JSON text into a record R. The lambda keeps only the pointer, which
// holds because the texts passed in are literals and live as long as the program.
template<typename R> std::function<void()> reading(const char *json)
{
    return [json] { R::fromJson(parseMaster(json)); };
}

// Fixes the messages, which name the record, the key, the expected kind and what was found. Plain
// values are quoted in them, so a found text reads text "7", while an object or a list is named by
// its kind only.
TEST(MasterRecordTablesTest, WrongKindFailsNamingRecordAndKey)
{
    // For the secret fields the message stops after the kind: a password of 12345 is reported as
    // found integer, without the number. A failure inside a nested record names both levels, the
    // outer key first and then the inner record with its own key. Keys that are not stored are
    // checked as well, such as email of PersonBrief and itemCode of the printer assignments.
    // AccInformationSetting takes truth values strictly and refuses 1 for printQRCode.
    const std::vector<MasterWrongKind> cases{
        {"text as number", reading<AccInformationBrief>(R"({"itemValue":2})"),
         R"(AccInformationBrief: key "itemValue" expects a text, found integer 2)"},
        {"setting integer as real", reading<AccInformationSetting>(R"({"currency":2.5})"),
         R"(AccInformationSetting: key "currency" expects an integer, found real 2.5)"},
        {"setting flag as number",
         reading<AccInformationSetting>(
             R"({"printQRCode":1,"quickPayAndAutoConfirmEnabled":true})"),
         R"(AccInformationSetting: key "printQRCode" expects a truth value, found integer 1)"},
        {"department list of texts", reading<DeptBrief>(R"({"salesChannelList":["WEB"]})"),
         R"(DeptBrief: key "salesChannelList" expects a list of objects, found a list holding text at index 0)"},
        {"department channel", reading<DeptBrief>(R"({"salesChannelList":[{"channelType":"2"}]})"),
         R"(DeptBrief: key "salesChannelList": SalesChannelBrief: key "channelType" expects an integer, found text "2")"},
        {"department content", reading<DeptBrief>(R"({"jsonContent":{"deptCode":"D1"}})"),
         R"(DeptBrief: key "jsonContent" expects a text, found object)"},
        {"dto discount as text", reading<DeptBriefDTO>(R"({"maxDiscountPerValue":"5"})"),
         R"(DeptBriefDTO: key "maxDiscountPerValue" expects a number, found text "5")"},
        {"token kept out of the message", reading<DeptBriefDTO>(R"({"qivBranchToken":98765})"),
         R"(DeptBriefDTO: key "qivBranchToken" expects a text, found integer)"},
        {"support request id", reading<PosSupportsBrief>(R"({"pid":"7"})"),
         R"(PosSupportsBrief: key "pid" expects an integer, found text "7")"},
        {"password kept out of the message", reading<DeptUserBrief>(R"({"password":12345})"),
         R"(DeptUserBrief: key "password" expects a text, found integer)"},
        {"person e-mail", reading<PersonBrief>(R"({"personCode":"P1","email":3})"),
         R"(PersonBrief: key "email" expects a text, found integer 3)"},
        {"PIN kept out of the message", reading<PersonBrief>(R"({"pinPassWord":1234})"),
         R"(PersonBrief: key "pinPassWord" expects a text, found integer)"},
        {"rule that is no object", reading<SettlementBrief>(R"({"redeemRule":"x"})"),
         R"(SettlementBrief: key "redeemRule" expects an object, found text "x")"},
        {"rule amount", reading<SettlementBrief>(R"({"redeemRule":{"baseCurrency":"1"}})"),
         R"(SettlementBrief: key "redeemRule": SettlementRedeemRule: key "baseCurrency" expects a number, found text "1")"},
        {"stored rule as object", reading<SettlementBrief>(R"({"redeemRuleJson":{"ssCode":"S1"}})"),
         R"(SettlementBrief: key "redeemRuleJson" expects a text, found object)"},
        {"stored rule of a list", reading<SettlementBrief>(R"({"redeemRuleJson":"[1]"})"),
         R"(SettlementBrief: key "redeemRuleJson" expects JSON of an object as text, found a text of other JSON)"},
        {"stored rule no JSON", reading<SettlementBrief>(R"({"redeemRuleJson":"{oops"})"),
         R"(SettlementBrief: key "redeemRuleJson" expects JSON as text, found a text that is no JSON)"},
        {"payment kind", reading<SettlementBrief>(R"({"kind":"3"})"),
         R"(SettlementBrief: key "kind" expects an integer, found text "3")"},
        {"condition percent", reading<PayConBrief>(R"({"minPayPercent":"25"})"),
         R"(PayConBrief: key "minPayPercent" expects a number, found text "25")"},
        {"birthday no date", reading<CustomerBrief>(R"({"birthday":"not a date"})"),
         R"(CustomerBrief: key "birthday" expects an ISO 8601 date-time, found text "not a date")"},
        {"relation date number", reading<CustomerBrief>(R"({"relationDate":20240305})"),
         R"(CustomerBrief: key "relationDate" expects a text, found integer 20240305)"},
        {"price list as text", reading<CustomerBrief>(R"({"priceID":"7"})"),
         R"(CustomerBrief: key "priceID" expects an integer, found text "7")"},
        {"relations no list", reading<CustomerBrief>(R"({"customerPersonRelations":{}})"),
         R"(CustomerBrief: key "customerPersonRelations" expects a list of objects, found object)"},
        {"customer type name", reading<CustypeBrief>(R"({"cusTypeName":1})"),
         R"(CustypeBrief: key "cusTypeName" expects a text, found integer 1)"},
        {"supplier name", reading<SupplierBrief>(R"({"supplierName":true})"),
         R"(SupplierBrief: key "supplierName" expects a text, found boolean true)"},
        {"template type as text", reading<TextTemplateBrief>(R"({"templateType":"1"})"),
         R"(TextTemplateBrief: key "templateType" expects an integer, found text "1")"},
        {"login time number", reading<LoginLogBrief>(R"({"loginTime":5})"),
         R"(LoginLogBrief: key "loginTime" expects a text, found integer 5)"},
        {"print times text", reading<PrintLogBrief>(R"({"printTimes":"2"})"),
         R"(PrintLogBrief: key "printTimes" expects an integer, found text "2")"},
        {"device port number", reading<PrinterDeviceBrief>(R"({"port":9100})"),
         R"(PrinterDeviceBrief: key "port" expects a text, found integer 9100)"},
        {"location id text", reading<PrinterLocationBrief>(R"({"pid":"1"})"),
         R"(PrinterLocationBrief: key "pid" expects an integer, found text "1")"},
        {"location copies", reading<PrinterLocationBrief>(R"({"printCount":1.5})"),
         R"(PrinterLocationBrief: key "printCount" expects an integer, found real 1.5)"},
        {"assignment item code", reading<PrinterLocationProductBrief>(R"({"itemCode":100})"),
         R"(PrinterLocationProductBrief: key "itemCode" expects a text, found integer 100)"},
    };
    // A mismatch does not end the loop, so one run shows each message that differs, with the
    // case's name beside it.
    for (const MasterWrongKind &c : cases)
        EXPECT_EQ(failureOf(c.read), c.message) << c.name;
}

} // namespace
