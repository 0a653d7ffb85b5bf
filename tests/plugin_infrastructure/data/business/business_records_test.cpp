/*
 * Checks the business records against their JSON fixtures, their table definitions and the errors
 * their readers raise. The tests are table-driven: a list of cases pairs a record with its input
 * and expected result, and one loop runs them, with callables hiding the record types so that
 * unlike records share a list. Data mostly goes through the static fromJson and the member toJson;
 * the table test instead runs generated SQL through the sqlite3 program and reads the schema back.
 * The tests share no state, so they can run alone or in another order.
 */
#include "sqlite_table_file.h"
#include "support/sqlite_cli.h"

#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/ar_need_req.h"
#include "data/business/ar_need_sync_qc.h"
#include "data/business/ar_pay_activity_brief.h"
#include "data/business/attendance_brief.h"
#include "data/business/bill_latest_search.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/local_data_temporary_req.h"
#include "data/business/payment_activity_dto.h"
#include "data/business/payment_bill_req.h"
#include "data/business/payment_cash_summary.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_qc.h"
#include "data/business/sales_order_req.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "data/business/sales_payment_qc.h"
#include "data/business/sales_payment_relate.h"
#include "data/business/sell_promotion_reward_result.h"
#include "support/failure_of.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The record built by fromJson lives just long enough to be written again, so whatever the reader
// drops or changes shows up as a difference in the returned Json. T needs a static fromJson and a
// toJson.
template<typename T> Json roundTrip(const Json &json)
{
    return T::fromJson(json).toJson();
}

// Pairs a fixture file name with the reader and writer of its record. A new record joins the test
// with one line in the list and one fixture.
struct RoundTripCase {
    const char *fixture;
    // Type erasure lets roundTrip instances for unrelated record types sit in one vector.
    std::function<Json(const Json &)> readAndWrite;
};

// Each fixture holds every key of its record in the order of its JSON form,
// integers and reals side by side, flags in their write style, unset values
// as null and nested lists and records where the record has them.
TEST(BusinessRecordsTest, FixturesReadAndWriteBackToTheSameText)
{
    const std::vector<RoundTripCase> cases{
        {"sales_order_main_dto.json", roundTrip<SalesOrderMainDTO>},
        {"sales_order_item_dto.json", roundTrip<SalesOrderItemDTO>},
        {"sales_serial_sub_dto.json", roundTrip<SalesSerialSubDTO>},
        {"sell_promotion_reward_result.json", roundTrip<SellPromotionRewardResult>},
        {"sell_promotion_reward_item_dto.json", roundTrip<SellPromotionRewardItemDTO>},
        {"sales_order_local.json", roundTrip<SalesOrderLocal>},
        {"sales_order_qc.json", roundTrip<SalesOrderQC>},
        {"sales_order_req.json", roundTrip<SalesOrderReq>},
        {"sales_order_item_req.json", roundTrip<SalesOrderItemReq>},
        {"sales_serial_sub_req.json", roundTrip<SalesSerialSubReq>},
        {"local_data_temporary_req.json", roundTrip<LocalDataTemporaryReq>},
        {"bill_latest_search.json", roundTrip<BillLatestSearch>},
        {"ar_need_bill_dto.json", roundTrip<ArNeedBillDTO>},
        {"ar_need_bill_item_dto.json", roundTrip<ArNeedBillItemDTO>},
        {"ar_need_bill_local.json", roundTrip<ArNeedBillLocal>},
        {"ar_need_sync_qc.json", roundTrip<ArNeedSyncQC>},
        {"ar_need_req.json", roundTrip<ArNeedReq>},
        {"ar_need_bill_item_req.json", roundTrip<ArNeedBillItemReq>},
        {"payment_bill_req.json", roundTrip<PaymentBillReq>},
        {"payment_activity_dto.json", roundTrip<PaymentActivityDTO>},
        {"sales_payment_bill_req.json", roundTrip<SalesPaymentBillReq>},
        {"sales_payment_relate.json", roundTrip<SalesPaymentRelate>},
        {"payment_cash_summary.json", roundTrip<PaymentCashSummaryDTO>},
        {"ar_pay_activity_brief.json", roundTrip<ArPayActivityBrief>},
        {"sales_payment_local.json", roundTrip<SalesPaymentLocal>},
        {"sales_payment_qc.json", roundTrip<SalesPaymentQc>},
        {"channel_payment_activity.json", roundTrip<ChannelPaymentActivity>},
        {"channel_payment_transaction.json", roundTrip<ChannelPaymentTransaction>},
        {"cash_float_req.json", roundTrip<CashFloatReq>},
        {"cash_declaration_req.json", roundTrip<CashDeclarationReq>},
        {"finalise_taking_bill_sub_brief.json", roundTrip<FinaliseTakingBillSubBrief>},
        {"finalise_taking_bill_brief.json", roundTrip<FinaliseTakingBillBrief>},
        {"attendance_brief.json", roundTrip<AttendanceBrief>},
    };
    for (const RoundTripCase &c : cases) {
        // The fixture is kept as raw text and the comparison is made on text, so key order and
        // number form count: a 10 that comes back as 10.0 fails. The text must therefore be laid
        // out just as dumpUtf8 writes it.
        const QByteArray text = businessFixture(QString::fromLatin1(c.fixture));
        // A PosError from one record is caught inside the loop, so the remaining fixtures still
        // run and the failure carries the fixture name. An exception of another type would leave
        // the loop and end this test.
        try {
            // Both sides become std::string so that gtest can print them as readable text when
            // they differ.
            EXPECT_EQ(PosJson::dumpUtf8(c.readAndWrite(PosJson::parse(text))).toStdString(),
                      text.toStdString())
                << c.fixture;
        } catch (const PosError &e) {
            ADD_FAILURE() << c.fixture << ": " << e.message().toStdString();
        }
    }
}

// One expected table. The columns string serves twice: with versions against the definition in
// memory, and without them against what SQLite reports after creation.
struct TableCase {
    TableDefine define;
    // The version of the table as a whole, which is not the highest column version:
    // SalesOrderLocal has 1.2 here while its checker column is at 1.4.
    double version;
    // Columns in order as "name TYPE", "*" for the key, "@v" for a column
    // version other than 1.
    const char *columns;
    // Indexes expected beyond the one SQLite makes for the key, so 3 for SalesOrderLocal stands
    // for four rows in index_list.
    int indexes;
};

QString describeDefine(const TableDefine &define)
{
    QStringList columns;
    for (const TableColumnDefine &c : define.columns) {
        QString text = c.columnId + QLatin1Char(' ') + c.columnType;
        if (c.isId)
            text += QLatin1Char('*');
        // Version 1 is left out to keep the expected strings short. Other versions print in their
        // shortest form, so 1.3 gives "@1.3" and not "@1.300000".
        if (c.version != 1)
            text += QLatin1Char('@') + QString::number(c.version);
        columns.append(text);
    }
    return columns.join(QStringLiteral(", "));
}

QString describeTableInfo(SqliteTableFile &file, const QString &table)
{
    QStringList columns;
    for (const Json &row : file.select(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        QString text = row["name"].get<QString>() + QLatin1Char(' ') + row["type"].get<QString>();
        // SQLite reports pk as 0 for a plain column and as the position within the key, counted
        // from 1, for a key column, so the test is for more than 0 and not for a truth value.
        if (row["pk"].get<qint64>() > 0)
            text += QLatin1Char('*');
        columns.append(text);
    }
    return columns.join(QStringLiteral(", "));
}

// Turns "payConCode nvarchar(50)@1.3, dueDate nvarchar(50)@1.2" into "payConCode nvarchar(50),
// dueDate nvarchar(50)". The text is taken by value because QString::remove edits in place, and
// the caller's string must stay as it was.
QString withoutVersions(QString text)
{
    // The class holds digits and dots, so a match ends at the comma before the next column and
    // leaves the separators alone. Being static, the pattern is built once.
    static const QRegularExpression version(QStringLiteral("@[0-9.]+"));
    return text.remove(version);
}

// The nine document tables as their Parts give them, created by the sqlite3
// program from each definition's statements in a fresh file.
TEST(BusinessRecordsTest, DefinitionsCreateTheDocumentTables)
{
    // Column order matters in these strings, since both comparisons are made on the joined text.
    // Adding, moving or re-versioning a column in a record means changing its string here too.
    const std::vector<TableCase> cases{
        {SalesOrderLocal::tableDefine(), 1.2,
         "clientOrderMainID nvarchar(50)*, billCode nvarchar(50), billDate nvarchar(50), "
         "orderCode nvarchar(50), deptCode nvarchar(50), expireDate nvarchar(50), "
         "payConCode nvarchar(50)@1.3, referBillCode nvarchar(50), referMainCode nvarchar(50), "
         "referMainID BIGINT, cusCode nvarchar(50), checker nvarchar(50)@1.4, "
         "memberCode nvarchar(50), clientCusID nvarchar(50), cancelFlag TINYINT, sourceType INT, "
         "orderType INT, closedownFlag TINYINT, eAccountedCount INT, eAccountedAmount DOUBLE, "
         "eDownPaymentAmount DOUBLE, initPaidAmount DOUBLE, totalFAmount DOUBLE, "
         "orderDiscount DOUBLE, orderDiscountRate DOUBLE, holdOrderFlag TINYINT, syncStatus INT, "
         "crmSyncStatus INT, jsonContent TEXT, ePayAmount DOUBLE@1.3, isRefund TINYINT@1.3, "
         "localBillTime nvarchar(50)@1.3",
         3},
        {ArNeedBillLocal::tableDefine(), 1.1,
         "clientNeedBillID nvarchar(50)*, needBillID BIGINT, needBillCode nvarchar(50), "
         "deptCode nvarchar(50), machineID nvarchar(50), cusCode nvarchar(50), "
         "payConCode nvarchar(50)@1.2, dueDate nvarchar(50)@1.2, billCode nvarchar(50), "
         "billDate nvarchar(50), needType INT, referBillCode nvarchar(50), "
         "referMainCode nvarchar(50), paymentMethods nvarchar(255)@1.2, jsonContent TEXT, "
         "syncStatus INT@1.2, pendingSyncTime nvarchar(50)@1.2, localBillTime nvarchar(50)@1.2, "
         "billAmount DOUBLE@1.3, totalDeductAmount DOUBLE@1.3, totalGSTAmount DOUBLE@1.3",
         5},
        {SalesPaymentLocal::tableDefine(), 1.1,
         "requestID nvarchar(50)*, clientOrderMainID nvarchar(50), deptCode nvarchar(50), "
         "machineID nvarchar(50), needBillCode nvarchar(50), operateAt nvarchar(50), "
         "cashAmount DOUBLE, cashOutAmount DOUBLE, syncStatus INT, jsonContent TEXT, buzType INT, "
         "pendingSyncTime nvarchar(50)@1.2",
         3},
        {ChannelPaymentActivity::tableDefine(), 1.3,
         "buzTrxID nvarchar(50)*, buzId nvarchar(50), deptCode nvarchar(50), "
         "orderNo nvarchar(50), orderVersion nvarchar(50), opName nvarchar(50), "
         "machineID nvarchar(50), sessionID nvarchar(50), amount DOUBLE, realAmount DOUBLE@1.4, "
         "surcharge DOUBLE, specialCharge DOUBLE, tips DOUBLE, cashOut DOUBLE, "
         "channel nvarchar(50), enableTip TINYINT, currency nvarchar(50), "
         "channelTrxId nvarchar(50)@1.4, originalOrderNo nvarchar(50)@1.4, "
         "paymentTime nvarchar(50), successTime nvarchar(50)@1.4, linkToDevice INT, status INT, "
         "syncStatus TINYINT, originalChannelTrxId nvarchar(50)@1.5",
         0},
        {ChannelPaymentTransaction::tableDefine(), 1.3,
         "requestID nvarchar(50)*, buzId nvarchar(50), eFTPOSType INT, payStatus INT, "
         "isRefund TINYINT, result nvarchar(50), resultText nvarchar(50), cardType nvarchar(50), "
         "transactionId nvarchar(50), channelTrxId nvarchar(50), "
         "transactionReference nvarchar(50), machineID nvarchar(50), deptCode nvarchar(50), "
         "channel nvarchar(50), baseAmount DOUBLE, transactionAmount DOUBLE, tipAmount DOUBLE, "
         "surcharge DOUBLE, eftEnvironment INT, customerReceipt Text, merchantReceipt Text, "
         "orderNo nvarchar(50), sessionID nvarchar(50), syncStatus TINYINT",
         0},
        {CashFloatReq::tableDefine(), 1,
         "requestID nvarchar(50)*, deptCode nvarchar(50), machineID nvarchar(50), "
         "opDate nvarchar(50), cashIn DOUBLE, cashOut DOUBLE, opUser nvarchar(50), "
         "remark nvarchar(50), syncStatus TINYINT",
         0},
        {CashDeclarationReq::tableDefine(), 1,
         "requestID nvarchar(50)*, deptCode nvarchar(50), userCode nvarchar(50), "
         "machineID nvarchar(50), startDateTime nvarchar(50), endDateTime nvarchar(50), "
         "isOpening TINYINT, hundredDollar INT@1.1, fiftyDollar INT@1.1, twentyDollar INT@1.1, "
         "tenDollar INT@1.1, fiveDollar INT@1.1, twoDollar INT@1.1, oneDollar INT@1.1, "
         "fiftyCent INT@1.1, twentyCent INT@1.1, tenCent INT@1.1, fiveCent INT@1.1, "
         "totalAmount DOUBLE, opening DOUBLE, closingCashIn DOUBLE@1.1, opUser nvarchar(50), "
         "lastEditor nvarchar(50), reason nvarchar(50)@1.1, syncStatus TINYINT",
         0},
        {FinaliseTakingBillBrief::tableDefine(), 1,
         "clientID nvarchar(50)*, takingID BIGINT, localStartTime nvarchar(50), "
         "localEndTime nvarchar(50), utcStartTime nvarchar(50), utcEndTime nvarchar(50), "
         "totalCountedAmount DOUBLE, totalRecordedAmount DOUBLE, numberOfSales INT, "
         "refundNumber INT, refundItemNumber INT, refundAmount DOUBLE, salesAmount DOUBLE, "
         "salesAverage DOUBLE, gst DOUBLE, discountAmount DOUBLE@1.1, totalSumAmount DOUBLE, "
         "localBillTime nvarchar(50), machineID nvarchar(50), jsonDetail TEXT, "
         "createAt nvarchar(50), createBy nvarchar(50), syncStatus INT",
         2},
        {AttendanceBrief::tableDefine(), 1,
         "clientAttID nvarchar(50)*, pid BIGINT, deptCode nvarchar(50), billDate nvarchar(50), "
         "userCode nvarchar(50), userName nvarchar(50), personCode nvarchar(50), "
         "personName nvarchar(50), startTime nvarchar(50), endTime nvarchar(50), "
         "startMachine nvarchar(50), endMachine nvarchar(50), stopFlag BOOLEAN, type INT, "
         "updateAt nvarchar(50), syncStatus INT",
         0},
    };
    // All nine definitions go into one file through one script, so they also have to work side by
    // side in a single database.
    SqliteTableFile file;
    QString script;
    for (const TableCase &c : cases) {
        // The version is compared exactly, without a tolerance, so the definition has to carry the
        // same decimal value as the case. These checks do not stop the test, and the script is
        // still built after a mismatch.
        EXPECT_EQ(c.define.version, c.version) << c.define.tableName.toStdString();
        EXPECT_EQ(describeDefine(c.define).toStdString(), c.columns)
            << c.define.tableName.toStdString();
        // The semicolon and line break part the create statement from what follows. A definition
        // without attachSql adds just an empty line, which the sqlite3 program accepts.
        script += c.define.generateCreateSql() + QStringLiteral(";\n") +
                  c.define.attachSql.value_or(QString()) + QLatin1Char('\n');
    }
    // The sqlite3 program takes every statement, as the database set-up gives them.
    const SqliteScriptResult created = sqliteScript(file.path(), script);
    // A failed script does not end the test here: the checks per table still run and show which
    // tables are missing, next to the error text of the program.
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();

    for (const TableCase &c : cases) {
        // Upper-casing covers whole strings, column names included, so the comparison below cannot
        // tell clientID from CLIENTID. The letter case of names is settled earlier, by the
        // describeDefine check.
        const QString table = c.define.tableName;
        // SQLite shows the standard type names in capitals ("Text" as TEXT);
        // the stored statement keeps them as written.
        EXPECT_EQ(describeTableInfo(file, table).toUpper().toStdString(),
                  withoutVersions(QString::fromLatin1(c.columns)).toUpper().toStdString());
        // The sqlite_master row holds the create statement as SQLite stored it, which is where the
        // written case of a type name such as "Text" can still be seen.
        const std::vector<Json> stored = file.select(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                .arg(table));
        // This one has to be fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(stored.size(), 1u);
        // SQLite stores the start of a create statement in its own normal form, so the text is
        // compared from the first "(" on. Given "CREATE TABLE t(a nvarchar(50))", section with
        // index 1 yields "a nvarchar(50))": later brackets are kept, as the section runs to the
        // end.
        EXPECT_TRUE(c.define.generateCreateSql().contains(
            stored.front()["sql"].get<QString>().section(QLatin1Char('('), 1)))
            << table.toStdString();
        // The size is unsigned. A table without any index would give 0 - 1, which wraps to a huge
        // number and so still fails against the expected count instead of passing as 0.
        EXPECT_EQ(file.select(QStringLiteral("PRAGMA index_list(%1)").arg(table)).size() -
                      // The key of a text column has an index of its own.
                      1,
                  std::size_t(c.indexes))
            << table.toStdString();
    }
}

// A value of the wrong kind fails the whole read, naming the record and the key.
TEST(BusinessRecordsTest, WrongKindsFailTheReadNamingRecordAndKey)
{
    // Binds a reader to its input without running it. Parsing and reading happen when the returned
    // callable is invoked inside failureOf; done earlier, the exception would escape while the
    // list of cases is being built. The lambda is generic because every record's fromJson has its
    // own type.
    const auto read = [](auto reader, const char *text) {
        // Holding the bare pointer is enough because the cases pass string literals, which live as
        // long as the program.
        return [reader, text] { reader(Json::parse(text)); };
    };
    // The message is the complete expected text, from the record name to the value found.
    struct Case {
        std::function<void()> read;
        const char *message;
    };
    // A failure inside a nested record is wrapped by the outer one, so the message reads as a
    // path: SalesOrderMainDTO, key "items", SalesOrderItemDTO, key "quantity". A real is refused
    // for an integer key even when it is whole, as with 3.0. Some integer keys also take a text of
    // digits, such as referMainID of SalesOrderLocal and buzId, while needBillID refuses "5". List
    // positions in messages count from 0.
    const std::vector<Case> cases{
        {read(SalesOrderMainDTO::fromJson, R"({"totalCount":3.0})"),
         R"(SalesOrderMainDTO: key "totalCount" expects an integer, found real 3.0)"},
        {read(SalesOrderMainDTO::fromJson, R"({"cusCode":12})"),
         R"(SalesOrderMainDTO: key "cusCode" expects a text, found integer 12)"},
        {read(SalesOrderMainDTO::fromJson, R"({"cctvid":7})"),
         R"(SalesOrderMainDTO: key "cctvid" expects a text, found integer 7)"},
        {read(SalesOrderMainDTO::fromJson, R"({"items":[{"quantity":"2"}]})"),
         R"(SalesOrderMainDTO: key "items": SalesOrderItemDTO: key "quantity" expects a number, found text "2")"},
        {read(SalesOrderMainDTO::fromJson, R"({"items":[1]})"),
         R"(SalesOrderMainDTO: key "items" expects a list of objects, found a list holding integer at index 0)"},
        {read(SalesOrderMainDTO::fromJson, R"({"rewardResult":[]})"),
         R"(SalesOrderMainDTO: key "rewardResult" expects an object, found list)"},
        {read(SalesOrderItemDTO::fromJson, R"({"allowRewardPoint":1})"),
         R"(SalesOrderItemDTO: key "allowRewardPoint" expects a truth value, found integer 1)"},
        {read(SalesOrderItemDTO::fromJson, R"({"dimensionsItems":["x"]})"),
         R"(SalesOrderItemDTO: key "dimensionsItems" expects a list of objects, found a list holding text at index 0)"},
        {read(SellPromotionRewardItemDTO::fromJson, R"({"matchConditionRowIDs":"3,,1"})"),
         R"(SellPromotionRewardItemDTO: key "matchConditionRowIDs" expects row ids joined by ",", found the piece "")"},
        {read(SellPromotionRewardItemDTO::fromJson, R"({"matchRewardRowIDs":"3,x"})"),
         R"(SellPromotionRewardItemDTO: key "matchRewardRowIDs" expects row ids joined by ",", found the piece "x")"},
        {read(SellPromotionRewardItemDTO::fromJson, R"({"amongRewarded":"all"})"),
         R"(SellPromotionRewardItemDTO: key "amongRewarded" expects an object, found text "all")"},
        {read(SalesOrderLocal::fromJson, R"({"referMainID":"12a"})"),
         R"(SalesOrderLocal: key "referMainID" expects an integer or a text of its digits, found text "12a")"},
        {read(SalesOrderQC::fromJson, R"({"materialCodeArray":["a",2]})"),
         R"(SalesOrderQC: key "materialCodeArray" expects a list of texts, found a list holding integer at index 1)"},
        {read(ArNeedBillDTO::fromJson, R"({"needBillID":"5"})"),
         R"(ArNeedBillDTO: key "needBillID" expects an integer, found text "5")"},
        {read(ArNeedBillDTO::fromJson, R"({"payActivities":[{"isSysCreate":1}]})"),
         R"(ArNeedBillDTO: key "payActivities": ArPayActivityBrief: key "isSysCreate" expects a truth value, found integer 1)"},
        {read(ArNeedReq::fromJson, R"({"isSubmit":"true"})"),
         R"(ArNeedReq: key "isSubmit" expects a truth value, found text "true")"},
        {read(ArPayActivityBrief::fromJson, R"({"referMainID":3.0})"),
         R"(ArPayActivityBrief: key "referMainID" expects an integer, found real 3.0)"},
        {read(ArPayActivityBrief::fromJson, R"({"amount":12.5})"),
         R"(ArPayActivityBrief: key "amount" expects a text, found real 12.5)"},
        {read(SalesPaymentLocal::fromJson, R"({"syncStatus":"1"})"),
         R"(SalesPaymentLocal: key "syncStatus" expects an integer, found text "1")"},
        {read(SalesPaymentBillReq::fromJson,
              R"({"paymentReq":{"paymentItems":[{"payAmount":"5"}]}})"),
         R"(SalesPaymentBillReq: key "paymentReq": PaymentBillReq: key "paymentItems": PaymentActivityDTO: key "payAmount" expects a number, found text "5")"},
        {read(ChannelPaymentActivity::fromJson, R"({"buzId":"12.5"})"),
         R"(ChannelPaymentActivity: key "buzId" expects an integer or a text of its digits, found text "12.5")"},
        {read(ChannelPaymentTransaction::fromJson, R"({"payStatus":"2"})"),
         R"(ChannelPaymentTransaction: key "payStatus" expects an integer, found text "2")"},
        {read(CashFloatReq::fromJson, R"({"cashIn":"25"})"),
         R"(CashFloatReq: key "cashIn" expects a number, found text "25")"},
        {read(CashDeclarationReq::fromJson, R"({"hundredDollar":2.0})"),
         R"(CashDeclarationReq: key "hundredDollar" expects an integer, found real 2.0)"},
        {read(FinaliseTakingBillBrief::fromJson, R"({"utcStartTime":5})"),
         R"(FinaliseTakingBillBrief: key "utcStartTime" expects a text, found integer 5)"},
        {read(FinaliseTakingBillBrief::fromJson, R"({"jsonDetail":"{oops"})"),
         R"(FinaliseTakingBillBrief: key "jsonDetail" expects a JSON list as text, found a text that is no JSON)"},
        {read(FinaliseTakingBillBrief::fromJson, R"({"jsonDetail":"{\"a\":1}"})"),
         R"(FinaliseTakingBillBrief: key "jsonDetail" expects a JSON list of objects as text, found object)"},
        {read(FinaliseTakingBillBrief::fromJson, R"({"jsonDetail":"[{\"ssCode\":1}]"})"),
         R"(FinaliseTakingBillBrief: key "jsonDetail": FinaliseTakingBillSubBrief: key "ssCode" expects a text, found integer 1)"},
        {read(AttendanceBrief::fromJson, R"({"pid":12.0})"),
         R"(AttendanceBrief: key "pid" expects an integer, found real 12.0)"},
    };
    // The comparison takes in the full wording, so rephrasing a reader's error breaks the matching
    // cases here.
    for (const Case &c : cases)
        EXPECT_EQ(failureOf(c.read), c.message);
}

// How each record reads its truth values and writes them back.
TEST(BusinessRecordsTest, FlagsReadAndWriteInTheirRecordsForms)
{
    // Builds a probe for one flag: it wraps the value in an object with that single key, reads the
    // record, writes it and returns what the same key then holds. The other keys stay missing, so
    // these readers have to accept an object with nearly nothing in it.
    const auto flagOf = [](auto reader, const char *key) {
        return [reader, key](const Json &value) {
            Json json = Json::object();
            json[key] = value;
            // The inner lambda returns Json by value, so the element is copied out before the
            // temporary object from toJson goes away.
            return reader(json).toJson()[key];
        };
    };
    // The given and written values are both Json, since the point is the form as well as the
    // meaning: 1 and true are different values in a comparison.
    struct Case {
        const char *name;
        std::function<Json(const Json &)> readAndWrite;
        Json given;
        Json written;
    };
    // In the cases below, "absent" means that the key is there and holds null, because flagOf
    // always sets it. Keys that are truly missing are covered by the test of empty records.
    const Json absent = Json(nullptr);
    // Three writing styles appear. Flags such as cancelFlag come back as 0 or 1, flags such as
    // isDiscounted as true or false, and a few, such as allowRewardPoint and onlyUnpaidOrders,
    // keep null as a third state. Reading differs too: cancelFlag of an order takes both 1 and
    // true, but isRefund of a transaction turns true into 0 and counts just the number 1. The text
    // "1" is written back as unset wherever it is tried here.
    const std::vector<Case> cases{
        {"order cancelFlag 1", flagOf(SalesOrderMainDTO::fromJson, "cancelFlag"), 1, 1},
        {"order cancelFlag true", flagOf(SalesOrderMainDTO::fromJson, "cancelFlag"), true, 1},
        {"order cancelFlag text 1", flagOf(SalesOrderMainDTO::fromJson, "cancelFlag"), "1", 0},
        {"order cancelFlag 2", flagOf(SalesOrderMainDTO::fromJson, "cancelFlag"), 2, 0},
        {"order cancelFlag absent", flagOf(SalesOrderMainDTO::fromJson, "cancelFlag"), absent, 0},
        {"line openPrice 1", flagOf(SalesOrderItemDTO::fromJson, "openPrice"), 1, 1},
        {"line isDiscounted 1", flagOf(SalesOrderItemDTO::fromJson, "isDiscounted"), 1, true},
        {"line isDiscounted absent", flagOf(SalesOrderItemDTO::fromJson, "isDiscounted"), absent,
         false},
        {"line allowRewardPoint held", flagOf(SalesOrderItemDTO::fromJson, "allowRewardPoint"),
         false, false},
        {"line allowRewardPoint null", flagOf(SalesOrderItemDTO::fromJson, "allowRewardPoint"),
         absent, absent},
        {"row cancelFlag null", flagOf(SalesOrderLocal::fromJson, "cancelFlag"), absent, 0},
        {"row isRefund 1", flagOf(SalesOrderLocal::fromJson, "isRefund"), 1, 1},
        {"query cancelFlag true", flagOf(SalesOrderQC::fromJson, "cancelFlag"), true, 1},
        {"query cancelFlag text 1", flagOf(SalesOrderQC::fromJson, "cancelFlag"), "1", 0},
        {"query onlyUnpaidOrders 1", flagOf(SalesOrderQC::fromJson, "onlyUnpaidOrders"), 1, true},
        {"query onlyUnpaidOrders null", flagOf(SalesOrderQC::fromJson, "onlyUnpaidOrders"), absent,
         absent},
        {"request shippingLater true", flagOf(SalesOrderReq::fromJson, "shippingLater"), true, 1},
        {"bill creditNotes 1", flagOf(ArNeedBillDTO::fromJson, "creditNotes"), 1, true},
        {"bill creditNotes text 1", flagOf(ArNeedBillDTO::fromJson, "creditNotes"), "1", false},
        {"bill line scalable 1", flagOf(ArNeedBillItemDTO::fromJson, "scalable"), 1, true},
        {"bill request isSysCreate null", flagOf(ArNeedReq::fromJson, "isSysCreate"), absent,
         absent},
        {"bill request creditNotes absent", flagOf(ArNeedReq::fromJson, "creditNotes"), absent,
         false},
        {"relate isDownPayment 1", flagOf(SalesPaymentRelate::fromJson, "isDownPayment"), 1, 1},
        {"relate isDownPayment text", flagOf(SalesPaymentRelate::fromJson, "isDownPayment"), "true",
         0},
        {"activity isSysCreate held", flagOf(ArPayActivityBrief::fromJson, "isSysCreate"), true,
         true},
        {"terminal enableTip text 1", flagOf(ChannelPaymentActivity::fromJson, "enableTip"), "1",
         0},
        {"terminal enableTip 1", flagOf(ChannelPaymentActivity::fromJson, "enableTip"), 1, 1},
        {"transaction isRefund true", flagOf(ChannelPaymentTransaction::fromJson, "isRefund"), true,
         0},
        {"transaction isRefund 1", flagOf(ChannelPaymentTransaction::fromJson, "isRefund"), 1, 1},
        {"declaration isOpening 1", flagOf(CashDeclarationReq::fromJson, "isOpening"), 1, true},
        {"declaration isOpening text 1", flagOf(CashDeclarationReq::fromJson, "isOpening"), "1",
         false},
        {"declaration isOpening absent", flagOf(CashDeclarationReq::fromJson, "isOpening"), absent,
         false},
        {"attendance stopFlag 1", flagOf(AttendanceBrief::fromJson, "stopFlag"), 1, true},
        {"attendance stopFlag text true", flagOf(AttendanceBrief::fromJson, "stopFlag"), "true",
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.readAndWrite(c.given), c.written) << c.name;
}

// An empty record writes every key but its nested lists and records, in the
// writer's empty forms.
TEST(BusinessRecordsTest, EmptyRecordsWriteTheirKeysWithTheirDefaults)
{
    // Starts from an object without keys, so the values seen are the ones the reader leaves
    // behind. The key count guards against a field being added to or lost from the writer; a
    // deliberate change of fields has to update it.
    const Json order = SalesOrderMainDTO::fromJson(Json::object()).toJson();
    EXPECT_EQ(order.size(), 73u);
    EXPECT_FALSE(order.contains("items"));
    EXPECT_FALSE(order.contains("rewardResult"));
    // An unset text is written as null and its key stays, whereas the two nested members above
    // lose their keys altogether.
    EXPECT_TRUE(order["billCode"].is_null());
    for (const char *flag : {"cancelFlag", "shippingLater", "wholesale", "creditSales", "isRefund"})
        EXPECT_EQ(order[flag], Json(0)) << flag;

    // Here the record is default-constructed and not read, which tests the member initialisers.
    const Json line = SalesOrderItemDTO().toJson();
    EXPECT_EQ(line.size(), 76u);
    EXPECT_EQ(line["sellKind"], Json(1));
    EXPECT_EQ(line["isDiscounted"], Json(false));
    EXPECT_EQ(line["voidFlag"], Json(0));
    // The reader must leave sellKind at its initial 1 when the key is missing, so both ways of
    // making an empty line agree.
    EXPECT_EQ(SalesOrderItemDTO::fromJson(Json::object()).sellKind, 1);

    // The given rewardType of 9 comes back as null: this value is dropped quietly and does not
    // fail the read. The full text also fixes the number forms, with matchTimes as the integer 0
    // and the amounts as 0.0, and shows that an unset amongRewarded gets no key.
    const Json reward =
        SellPromotionRewardItemDTO::fromJson(Json::parse(R"({"rewardType":9})")).toJson();
    EXPECT_EQ(
        PosJson::dump(reward),
        R"({"sellPromotionID":null,"rewardBuzId":null,"rewardType":null,"sellOperateType":null,)"
        R"("sellPromotionName":null,"descriptionOnOrder":null,"amountDiscounted":0.0,)"
        R"("quantityDiscounted":0.0,"quantityRewarded":0.0,"discountRateRewarded":0.0,)"
        R"("matchTimes":0,"matchQuantity":0.0,"matchAmount":0.0,"matchConditionRowIDs":null,)"
        R"("matchRewardRowIDs":null})");
    // Unlike the other records here, an empty result writes no keys at all.
    EXPECT_EQ(PosJson::dump(SellPromotionRewardResult::fromJson(Json::object()).toJson()), "{}");

    const Json query = SalesOrderQC().toJson();
    EXPECT_EQ(query.size(), 35u);
    EXPECT_EQ(query["cancelFlag"], Json(0));
    EXPECT_TRUE(query["onlyUnpaidOrders"].is_null());
    EXPECT_TRUE(query["machineID"].is_null());
    // Feeds the writer's own nulls back to the reader. A null machineID must end up equal to an
    // empty QString, and cancelFlag must be false again after being written as 0.
    const SalesOrderQC readBack = SalesOrderQC::fromJson(query);
    EXPECT_EQ(readBack.cancelFlag, false);
    EXPECT_EQ(readBack.machineID, QString());

    // A request made in code starts with isSubmit and isAutoAudit on. An unset needBillID is left
    // out of the object, not written as null.
    const Json request = ArNeedReq().toJson();
    EXPECT_EQ(request.size(), 40u);
    EXPECT_FALSE(request.contains("items"));
    EXPECT_FALSE(request.contains("needBillID"));
    EXPECT_EQ(request["isSysCreate"], Json(false));
    EXPECT_EQ(request["isSubmit"], Json(true));
    EXPECT_EQ(request["isAutoAudit"], Json(true));
    for (const char *zero :
         {"timePoint", "pointUsed", "pointReward", "orderDiscount", "orderDiscountRate"})
        EXPECT_EQ(request[zero], Json(0)) << zero;
    // Reading an empty object does not give the same record as constructing one: timePoint is 0
    // either way, but isSubmit is true when constructed and null when read. Code that relies on
    // the defaults has to construct the request.
    EXPECT_EQ(ArNeedReq::fromJson(Json::object()).toJson()["timePoint"], Json(0));
    EXPECT_TRUE(ArNeedReq::fromJson(Json::object()).toJson()["isSubmit"].is_null());

    const Json payment = PaymentBillReq().toJson();
    EXPECT_FALSE(payment.contains("paymentItems"));
    EXPECT_EQ(payment["syncStatus"], Json(1));
    EXPECT_EQ(payment["timePoint"], Json(0));
    // A missing paymentItems key has to read as no list, which is distinct from an empty list.
    const PaymentBillReq paymentRead = PaymentBillReq::fromJson(payment);
    EXPECT_FALSE(paymentRead.paymentItems.has_value());
    // syncStatus shows the same split as isSubmit above: 1 on a constructed payment, unset on one
    // read from an object without the key.
    EXPECT_FALSE(PaymentBillReq::fromJson(Json::object()).syncStatus.has_value());

    // The amounts of a float have no default of zero; unset ones are written as null.
    EXPECT_EQ(PosJson::dump(CashFloatReq().toJson()),
              R"({"requestID":null,"deptCode":null,"machineID":null,"opDate":null,"cashIn":null,)"
              R"("cashOut":null,"opUser":null,"remark":null,"syncStatus":null})");
    // These two flags have no unset state when written: an untouched record already says false.
    EXPECT_EQ(CashDeclarationReq().toJson()["isOpening"], Json(false));
    EXPECT_EQ(AttendanceBrief().toJson()["stopFlag"], Json(false));
    // The counts are of JSON keys and need not match the table columns: the transaction writes 23
    // keys but has 24 columns, and the activity writes 26 keys but has 25 columns.
    EXPECT_EQ(ChannelPaymentTransaction().toJson().size(), 23u);
    EXPECT_EQ(ChannelPaymentActivity().toJson().size(), 26u);
    EXPECT_EQ(ArPayActivityBrief().toJson().size(), 48u);
    EXPECT_EQ(PaymentActivityDTO().toJson().size(), 22u);
}

} // namespace
