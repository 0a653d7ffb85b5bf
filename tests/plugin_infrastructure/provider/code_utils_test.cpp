#include "provider/code_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(CodeUtilsTest, GetCodesValueBuildsOneMarkPerCode)
{
    const QStringList two{QStringLiteral("S01"), QStringLiteral("S02")};
    struct Case {
        QStringList codes;
        bool notIn;
        bool withAnd;
        const char *sql;
    } cases[] = {
        {two, false, true, " and A.materialSortCode in (?,?)"},
        {two, true, true, " and A.materialSortCode not in (?,?)"},
        {two, false, false, "A.materialSortCode in (?,?)"},
        {{QStringLiteral("S01")}, true, false, "A.materialSortCode not in (?)"},
        {{}, false, true, ""},
        {{}, true, false, ""},
    };
    for (const auto &c : cases) {
        const CodesCondition condition =
            getCodesValue(c.codes, QStringLiteral("A.materialSortCode"), c.notIn, c.withAnd);
        EXPECT_EQ(condition.sql.toStdString(), c.sql);
        EXPECT_EQ(condition.args, c.codes);
    }
}

TEST(CodeUtilsTest, CodesNeverEnterTheText)
{
    const QStringList codes{QStringLiteral("x') or 1=1 --")};
    const CodesCondition condition = getCodesValue(codes, QStringLiteral("code"));
    EXPECT_EQ(condition.sql, QStringLiteral(" and code in (?)"));
    EXPECT_EQ(condition.args, codes);
}

} // namespace
