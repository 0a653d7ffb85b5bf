/*
 * Pins the exact JSON text of request records built in code, so key names, key order and the null
 * of an unset field all count. Rows of one table pair a function that builds a record with its
 * expected text, and a single loop dumps and compares them. A second test takes the passcode
 * request through log redaction and checks that the digits do not survive.
 */
#include "common/logging/log_redaction.h"
#include "data/basic/dept_user_pin.h"
#include "dataservices/model/customer_query.h"
#include "dataservices/model/customer_unique_query.h"
#include "dataservices/model/print_log_query.h"
#include "dataservices/model/print_log_request.h"
#include "dataservices/model/supplier_unique_query.h"
#include "dataservices/model/text_template_query.h"
#include "dataservices/model/user_passcode_req.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace master_request_records_test {

struct WrittenForm {
    const char *record;
    // Returns only the Json, so rows can build records of different types and still share one
    // table.
    std::function<Json()> made;
    const char *json;
};

TEST(MasterRequestRecordsTest, WrittenFormsKeepTheirKeysAndOrder)
{
    const std::vector<WrittenForm> forms{
        {"TextTemplateQuery",
         [] {
             // fallBackCode is left unset and must still be written, as null between the two set
             // fields.
             TextTemplateQuery q;
             q.identityCode = QStringLiteral("pos-invoice-ticket");
             q.templateType = 4;
             return q.toJson();
         },
         R"({"identityCode":"pos-invoice-ticket","fallBackCode":null,"templateType":4})"},
        {"PrintLogRequest",
         [] {
             PrintLogRequest r;
             r.deptCode = QStringLiteral("D1");
             r.referMainCode = QStringLiteral("INV-1");
             r.buzType = 2;
             return r.toJson();
         },
         R"({"deptCode":"D1","referMainCode":"INV-1","buzType":2,"printTimes":null})"},
        {"PrintLogQuery", [] { return PrintLogQuery().toJson(); },
         R"({"deptCode":null,"referMainCode":null,"buzType":null})"},
        {"UserPasscodeReq",
         [] {
             UserPasscodeReq r;
             r.userCode = QStringLiteral("U1");
             r.passcode = QStringLiteral("2468");
             return r.toJson();
         },
         R"({"userCode":"U1","passcode":"2468"})"},
        {"CustomerUniqueQuery",
         [] {
             // Assigned in another order than the expected text, which shows that toJson fixes the
             // order and not the caller.
             CustomerUniqueQuery q;
             q.cusCode = QStringLiteral("C1");
             q.clientCusID = QStringLiteral("C-1");
             q.identityCode = QStringLiteral("POS-DEFAULT-USER");
             q.memberCode = QStringLiteral("M-1");
             return q.toJson();
         },
         R"({"linkAsDeptCode":null,"identityCode":"POS-DEFAULT-USER","memberCode":"M-1",)"
         R"("cusCode":"C1","clientCusID":"C-1"})"},
        {"CustomerQuery",
         [] {
             CustomerQuery q;
             // The spaces around the text must survive, as writing does not trim it.
             q.searchText = QStringLiteral(" ann ");
             q.byCustomeName = true;
             // False is not the same as unset: byEmail is written as false, while the untouched
             // byMobile becomes null.
             q.byEmail = false;
             return q.toJson();
         },
         R"({"searchText":" ann ","deptCode":null,"byMobile":null,"byCustomeName":true,"byEmail":false})"},
        {"SupplierUniqueQuery",
         [] {
             SupplierUniqueQuery q;
             q.linkAsDeptCode = QStringLiteral("D1");
             return q.toJson();
         },
         R"({"linkAsDeptCode":"D1","identityCode":null,"supplierCode":null})"},
        {"DeptUserPin",
         [] {
             DeptUserPin pin;
             pin.userCode = QStringLiteral("U1");
             pin.password = QStringLiteral("2468");
             pin.deptCode = QStringLiteral("D1");
             return pin.toJson();
         },
         R"({"userCode":"U1","password":"2468","deptCode":"D1"})"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all differing records by
    // name.
    for (const WrittenForm &form : forms)
        EXPECT_EQ(PosJson::dump(form.made()).toStdString(), form.json) << form.record;
}

TEST(MasterRequestRecordsTest, ThePasscodeIsMaskedInLogs)
{
    // The secret fields are looked up by the record's name, and the list must hold this one key
    // and nothing else.
    EXPECT_EQ(RecordFields::secretFieldsOf("UserPasscodeReq"), QStringList{"passcode"});
    UserPasscodeReq request;
    request.userCode = QStringLiteral("U1");
    request.passcode = QStringLiteral("2468");
    // Redaction gets the dumped text, not the record, so it has to find the passcode inside a JSON
    // string.
    const QString logged = LogRedaction::redactText(PosJson::dump(request.toJson()));
    EXPECT_FALSE(logged.contains("2468")) << logged.toStdString();
}

} // namespace master_request_records_test
} // namespace
