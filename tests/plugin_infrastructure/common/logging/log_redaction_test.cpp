/*
 * Feeds JSON, form, header and plain texts to the static functions of LogRedaction and compares
 * each result with the exact text a log may show. Two kinds of masking are told apart: a secret
 * key loses its whole value to ***, while a tail key keeps the last four characters of a longer
 * value. The secret keys are shared by redactText and redactHeaders and can grow while the process
 * runs, so the fixture resets them after each test.
 */
#include "common/logging/log_redaction.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char *input;
    const char *expected;
};

class LogRedactionTest : public testing::Test {
protected:
    // addSecretKeys changes state that outlives a test object; without this reset, cardPin would
    // stay secret for whichever test runs next.
    void TearDown() override { LogRedaction::resetForTests(); }
};

// The expected texts also fix what masking must not touch: 1700000000000123457 keeps every digit
// and 12.0 its decimal, which a round trip through a double would lose. Under a secret key even a
// number, null or an object becomes the string "***".
TEST_F(LogRedactionTest, MasksSecretValuesInJsonAndPlainTexts)
{
    // The later inputs are not valid JSON as a whole. There an unclosed string is masked to its
    // end and gains a closing quote, escaped quotes stay escaped, and searchKey without an equals
    // sign has no value to mask.
    const TextCase cases[] = {
        // JSON: keys at any depth, any case, any kind of value.
        {R"({"token":"abc","name":"x"})", R"({"token":"***","name":"x"})"},
        {R"({"PASSWORD":"p","Passcode":1234,"auth_token":null})",
         R"({"PASSWORD":"***","Passcode":"***","auth_token":"***"})"},
        {R"({"user":{"pinPassWord":"1234","list":[{"attendancePwd":"9"},{"refresh_hash":{"a":1}}]}})",
         R"({"user":{"pinPassWord":"***","list":[{"attendancePwd":"***"},{"refresh_hash":"***"}]}})"},
        {R"([{"qivBranchToken":"q","pid":1700000000000123457,"price":12.0}])",
         R"([{"qivBranchToken":"***","pid":1700000000000123457,"price":12.0}])"},
        {R"({"body":"{\"refresh_token\":\"r\",\"n\":1}"})",
         R"({"body":"{\"refresh_token\":\"***\",\"n\":1}"})"},
        // Only whole key names; free text in values is left alone.
        {R"({"tokenType":"Bearer","message":"wrong password: retry"})",
         R"({"tokenType":"Bearer","message":"wrong password: retry"})"},
        // Other texts keep their form.
        {"plain text without secrets", "plain text without secrets"},
        {"password=abc&user=bob", "password=***&user=bob"},
        {"/api/x?Token=abc&page=2", "/api/x?Token=***&page=2"},
        {"Authorization: Bearer abc.def\nAccept: */*", "Authorization: ***\nAccept: */*"},
        {"X-Node-Credential=n0de", "X-Node-Credential=***"},
        // A member search may be by name or mobile.
        {"branchId=B01&searchKey=0412000001", "branchId=B01&searchKey=***"},
        {"branchId=B01&searchKey", "branchId=B01&searchKey"},
        {R"({"auth_token":"abc)", R"({"auth_token":"***")"},
        {R"(body={\"token\":\"abc\"})", R"(body={\"token\":\"***\"})"},
        {"{'password': 'x y', 'mytoken': 'k'}", "{'password': '***', 'mytoken': 'k'}"},
    };
    for (const TextCase &c : cases) {
        EXPECT_EQ(LogRedaction::redactText(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << c.input;
    }
    EXPECT_EQ(LogRedaction::redactBody(QByteArray(R"({"token":"abc"})")),
              QByteArray(R"({"token":"***"})"));
}

TEST_F(LogRedactionTest, ATailMaskKeepsTheLastFour)
{
    // VIP00001 has eight characters and shows 0001. GC-9 has just four, so a tail would reveal the
    // whole code and only the stars remain; an empty code gives the same stars.
    const TextCase cases[] = {{"VIP00001", "***0001"}, {"GC-1003", "***1003"}, {"GC-9", "***"}, {"", "***"}};
    for (const TextCase &c : cases)
        EXPECT_EQ(LogRedaction::maskTail(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    // Case does not matter for a tail key, but the whole name must match: the plural is a
    // different key, which is why the memberCodes list below stays as it is.
    EXPECT_TRUE(LogRedaction::isTailKey(QStringLiteral("CardCode")));
    EXPECT_FALSE(LogRedaction::isTailKey(QStringLiteral("cardCodes")));

    // Applied to member and card codes wherever a text is logged.
    const TextCase texts[] = {
        {R"({"memberCode":"VIP00001","list":[{"HardwareCode":"HW-0099"}],"n":1})",
         R"({"memberCode":"***0001","list":[{"HardwareCode":"***0099"}],"n":1})"},
        {R"({"cardCode":12345678,"memberCode":null,"memberCodes":["VIP00001"]})",
         R"({"cardCode":"***5678","memberCode":null,"memberCodes":["VIP00001"]})"},
        {R"({"body":"{\"cardCode\":\"GC-1001\"}"})", R"({"body":"{\"cardCode\":\"***1001\"}"})"},
        {"merchantId=M&cardCode=GC-1001&page=1", "merchantId=M&cardCode=***1001&page=1"},
        {"page=2&memberCode=VIP9", "page=2&memberCode=***"},
        {R"(sent {'memberCode': 'VIP00002', 'token': 't'})",
         R"(sent {'memberCode': '***0002', 'token': '***'})"},
        {R"(body={\"hardwareCode\":\"HW-0099\"})", R"(body={\"hardwareCode\":\"***0099\"})"},
    };
    for (const TextCase &c : texts)
        EXPECT_EQ(LogRedaction::redactText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST_F(LogRedactionTest, MasksSecretHeaders)
{
    // The map overload must keep the names as keys, since the masked values are looked up under
    // the same spelling.
    const QMap<QString, QString> headers{{"Authorization", "Bearer abc"},
                                         {LogRedaction::nodeCredentialHeader, "n0de"},
                                         {"Token", "t"},
                                         {"Content-Type", "application/json"}};
    const QMap<QString, QString> masked = LogRedaction::redactHeaders(headers);
    EXPECT_EQ(masked.value("Authorization"), "***");
    EXPECT_EQ(masked.value(LogRedaction::nodeCredentialHeader), "***");
    EXPECT_EQ(masked.value("Token"), "***");
    EXPECT_EQ(masked.value("Content-Type"), "application/json");

    const QList<std::pair<QByteArray, QByteArray>> raw{{"authorization", "Basic eA=="},
                                                       {"merchantid", "m1"}};
    // The list overload takes raw byte pairs and keeps their order, so the results are checked by
    // position. The lower-case name shows that header names match in any case.
    const auto maskedRaw = LogRedaction::redactHeaders(raw);
    EXPECT_EQ(maskedRaw.at(0), (std::pair<QByteArray, QByteArray>{"authorization", "***"}));
    EXPECT_EQ(maskedRaw.at(1), (std::pair<QByteArray, QByteArray>{"merchantid", "m1"}));
}

TEST_F(LogRedactionTest, AddedKeysAreMaskedEverywhere)
{
    // The value must pass unmasked first; otherwise the checks below would not show that
    // addSecretKeys made the difference.
    EXPECT_EQ(LogRedaction::redactText(R"({"cardPin":"1"})"), R"({"cardPin":"1"})");
    LogRedaction::addSecretKeys({"cardPin"});
    EXPECT_EQ(LogRedaction::redactText(R"({"CARDPIN":"1"})"), R"({"CARDPIN":"***"})");
    EXPECT_EQ(LogRedaction::redactText("cardpin=1"), "cardpin=***");
    EXPECT_EQ(
        LogRedaction::redactHeaders(QMap<QString, QString>{{"CardPin", "1"}}).value("CardPin"),
        "***");
    // The list holds the key in the spelling it was added with, although matching ignores case.
    EXPECT_TRUE(LogRedaction::secretKeys().contains("cardPin"));
}

} // namespace
