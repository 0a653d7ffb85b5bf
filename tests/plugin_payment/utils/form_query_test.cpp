#include "utils/form_query.h"

#include <gtest/gtest.h>

namespace {
namespace form_query_test {

using payment::FormQuery;

TEST(FormQueryTest, ComponentsKeepTheUnreservedSetAndEscapeEveryOtherByteInUpperCase)
{
    const struct {
        QString text;
        QString encoded;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"two words", "two+words"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"100%", "100%25"},
        {QString::fromUtf8("caf\xc3\xa9"), "caf%C3%A9"},
        {QString::fromUtf8("\xe6\x94\xaf\xe4\xbb\x98"), "%E6%94%AF%E4%BB%98"},
        {"/?*'!", "%2F%3F%2A%27%21"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FormQuery::encode(c.text), c.encoded);
        EXPECT_EQ(FormQuery::decode(c.encoded), c.text);
    }
    EXPECT_EQ(FormQuery::decode("a%zzb+c%FF"),
              QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b c") +
                  QChar(QChar::ReplacementCharacter));
}

TEST(FormQueryTest, EntriesAreSortedByNameAndAnEmptyValueWritesTheBareName)
{
    // As a gateway signs its instant payment.
    const QString signedText = FormQuery::sorted({
        {"thirdparty_trx_id", "T-1"},
        {"money", "12.5"},
        {"remark", ""},
        {"mchId", "M 1"},
        {"qrcode", "28&9"},
        {"bizMchId", "B1"},
    });
    EXPECT_EQ(signedText, "bizMchId=B1&mchId=M+1&money=12.5&qrcode=28%269&remark&"
                          "thirdparty_trx_id=T-1");
    // Upper case sorts before lower case, by code unit.
    EXPECT_EQ(FormQuery::sorted({{"b", "1"}, {"B", "2"}, {"a", "3"}}), "B=2&a=3&b=1");
    EXPECT_EQ(FormQuery::join({{"z", "1"}, {"a", ""}}), "z=1&a");
    EXPECT_EQ(FormQuery::sorted({}), "");
}

} // namespace form_query_test
} // namespace
