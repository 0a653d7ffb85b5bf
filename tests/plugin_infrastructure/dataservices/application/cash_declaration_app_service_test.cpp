#include "../cash_services_fixture.h"

#include "dataservices/application/cash_declaration_app_service.h"
#include "dataservices/cash_declaration_data_service.h"

#include <gmock/gmock.h>

#include <variant>

namespace {
namespace cash_declaration_app_service_test {

using ::testing::HasSubstr;

struct FloatMove {
    const char *time;
    double cashIn;
    double cashOut;
    const char *machine = "T1";
    const char *dept = "D1";
};

struct PaymentMove {
    const char *time;
    QList<std::pair<double, qint64>> items;
    const char *machine = "T1";
};

// One movement added to the till and the expected cash after it.
struct Step {
    const char *what;
    std::variant<FloatMove, PaymentMove> move;
    double expectedAfter;
};

class CashDeclarationAppServiceTest : public CashServicesFixture {
protected:
    static CashDeclarationOpeningQC till(const char *machine = "T1", const char *dept = "D1")
    {
        CashDeclarationOpeningQC query;
        if (*dept)
            query.deptCode = QString::fromLatin1(dept);
        if (*machine)
            query.machineID = QString::fromLatin1(machine);
        return query;
    }

    void apply(const Step &step, int index)
    {
        const QString id = QStringLiteral("M%1").arg(index);
        if (const auto *f = std::get_if<FloatMove>(&step.move))
            addFloat(id.toLatin1().constData(), at(f->time), f->cashIn, f->cashOut, f->machine,
                     f->dept);
        else if (const auto *p = std::get_if<PaymentMove>(&step.move))
            addPayment(id.toLatin1().constData(), at(p->time), p->items, p->machine);
    }

    CashDeclarationInfoDTO current(const CashDeclarationOpeningQC &query)
    {
        const auto answer = awaitTask(m_service.queryCurrentOpenningDeclarationSummaryAsync(query));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        return answer.data.value_or(CashDeclarationInfoDTO());
    }

    static double number(const std::optional<JsonNumber> &value)
    {
        return JsonNumbers::orZero(value);
    }

    CashDeclarationAppService m_service;
};

TEST_P(CashDeclarationAppServiceTest, TheOpenPeriodExpectsTheOpeningCountAndTheCashMovedSince)
{
    addDeclaration(declaration("OPEN", true, at("09:00"), at("09:00"), 200.0));
    const std::vector<Step> steps{
        {"a sale: 150.00 cash, 4.50 change", PaymentMove{"09:10", {{150, 3}, {-4.5, 1}}}, 345.5},
        {"20.00 float in", FloatMove{"09:20", 20, 0}, 365.5},
        {"10.00 float out", FloatMove{"09:30", 0, 10}, 355.5},
        {"a sale with 30.00 cash out", PaymentMove{"09:40", {{80, 5}, {-30, 4}}}, 325.5},
        {"float exactly at the period's end", FloatMove{"09:00:00.000", 7, 0}, 325.5},
        {"payment exactly at the period's end", PaymentMove{"09:00:00.000", {{5, 3}}}, 330.5},
        {"float before the opening", FloatMove{"08:59", 9, 0}, 330.5},
        {"payment before the opening", PaymentMove{"08:59:59.999", {{9, 3}}}, 330.5},
        {"float of another till", FloatMove{"09:50", 50, 0, "T2"}, 330.5},
        {"float of another department", FloatMove{"09:50", 50, 0, "T1", "D2"}, 330.5},
        {"payment of another till", PaymentMove{"09:50", {{50, 3}}, "T2"}, 330.5},
        {"float after now", FloatMove{"10:00:00.001", 40, 0}, 330.5},
        {"payment at now", PaymentMove{"10:00", {{40, 3}}}, 330.5},
    };
    for (int i = 0; i < int(steps.size()); ++i) {
        apply(steps[i], i);
        const CashDeclarationInfoDTO summary = current(till());
        EXPECT_NEAR(number(summary.expectedAmount), steps[i].expectedAfter, 1e-9) << steps[i].what;
        if (i == 2) {
            // The worked example.
            EXPECT_FALSE(summary.closed);
            EXPECT_EQ(summary.userCode, "u-OPEN");
            EXPECT_EQ(summary.reason, "notes of OPEN");
            EXPECT_EQ(summary.startDateTime, at("09:00"));
            EXPECT_EQ(summary.endDateTime, at("09:00"));
            EXPECT_NEAR(number(summary.totalAmount), 200, 1e-9);
            EXPECT_NEAR(number(summary.willIncrementValue.cashReceived), 145.5, 1e-9);
            EXPECT_NEAR(number(summary.willIncrementValue.cashIn), 20, 1e-9);
            EXPECT_NEAR(number(summary.willIncrementValue.cashOut), 10, 1e-9);
        }
        if (i == 3) {
            EXPECT_NEAR(number(summary.willIncrementValue.cashOut), 40, 1e-9);
        }
    }
}

TEST_P(CashDeclarationAppServiceTest, TheLatestDeclarationDecidesThePeriod)
{
    const QString yearBack = QStringLiteral("2023-05-21T10:00:00.000");
    // Half a year ago: inside the year the terminal looks back without declarations.
    addFloat("F-OLD", QStringLiteral("2023-11-20T12:00:00.000"), 30, 0);
    addFloat("F-OLDER", QStringLiteral("2023-05-21T09:59:59.999"), 99, 0);
    addPayment("P-LATE", at("09:45"), {{12, 3}});

    struct Case {
        const char *name;
        std::vector<CashDeclarationReq> declarations;
        QString start;
        QString end;
        bool closed;
        double total;
        double expected;
        const char *user;
    };
    const std::vector<Case> cases{
        {"no declaration", {}, yearBack, yearBack, true, 0, 42, nullptr},
        // Its movements count from its end.
        {"an opening",
         {declaration("O1", true, at("08:00"), at("08:30"), 100)},
         at("08:00"),
         at("08:30"),
         false,
         100,
         112,
         "u-O1"},
        {"a closing after the opening",
         {declaration("C1", false, at("08:30"), at("09:30"), 175)},
         at("09:30"),
         at("09:30"),
         true,
         0,
         12,
         "u-C1"},
        {"another till's later declaration",
         {declaration("X1", true, at("09:50"), at("09:50"), 500, "T2")},
         at("09:30"),
         at("09:30"),
         true,
         0,
         12,
         "u-C1"},
    };
    for (const Case &c : cases) {
        for (const CashDeclarationReq &row : c.declarations)
            addDeclaration(row);
        const CashDeclarationInfoDTO summary = current(till());
        EXPECT_EQ(summary.startDateTime, c.start) << c.name;
        EXPECT_EQ(summary.endDateTime, c.end) << c.name;
        EXPECT_EQ(summary.closed, c.closed) << c.name;
        EXPECT_NEAR(number(summary.totalAmount), c.total, 1e-9) << c.name;
        ASSERT_TRUE(summary.totalAmount.has_value()) << c.name;
        EXPECT_NEAR(number(summary.expectedAmount), c.expected, 1e-9) << c.name;
        EXPECT_EQ(summary.userCode, c.user ? std::optional<QString>(c.user) : std::nullopt)
            << c.name;
    }
}

TEST_P(CashDeclarationAppServiceTest, ATillIsNamedByDepartmentAndMachine)
{
    for (const auto &query : {till("", "D1"), till("T1", ""), till("", "")}) {
        const auto answer = awaitTask(m_service.queryCurrentOpenningDeclarationSummaryAsync(query));
        EXPECT_EQ(answer.code, "1001");
        EXPECT_FALSE(answer.data.has_value());
    }
}

TEST_P(CashDeclarationAppServiceTest, AStoredDeclarationsSummaryKeepsToItsOwnPeriod)
{
    CashDeclarationReq closing = declaration("C1", false, at("09:00"), at("09:40"), 250);
    closing.opening = 200.0;
    closing.hundredDollar = 2;
    closing.fiveCent = 4;
    addDeclaration(closing);
    CashDeclarationReq opening = declaration("O2", true, at("09:40"), at("09:40"), 120);
    addDeclaration(opening);
    CashDeclarationReq noStart = declaration("O3", true, QString(), at("09:45"), 80);
    noStart.startDateTime.reset();
    addDeclaration(noStart);

    addPayment("P1", at("09:00"), {{150, 3}, {-4.5, 1}});
    addFloat("F1", at("09:20"), 20, 0);
    addFloat("F2", at("09:40"), 0, 500);
    addPayment("P2", at("09:40"), {{60, 3}});
    addFloat("F3", at("09:50"), 5, 0);

    struct Case {
        const char *id;
        bool closed;
        double opening;
        double expected;
    };
    const std::vector<Case> cases{
        // 200 + 145.50 + 20: the float at its end and everything after are the next period's.
        {"C1", true, 200, 365.5},
        // An opening declaration runs to now: 0 + 60 + 5.
        {"O2", false, 0, 65},
        // Without a start it counts from its end: 0 + 5.
        {"O3", false, 0, 5},
    };
    for (const Case &c : cases) {
        const auto answer = awaitTask(m_service.queryDeclarationSummaryByRequestID(c.id));
        ASSERT_TRUE(answer.hasSuccessData()) << c.id << " " << answer.message.toStdString();
        const CashDeclarationInfoDTO &summary = *answer.data;
        EXPECT_EQ(summary.closed, c.closed) << c.id;
        EXPECT_NEAR(number(summary.openingAmount), c.opening, 1e-9) << c.id;
        EXPECT_NEAR(number(summary.expectedAmount), c.expected, 1e-9) << c.id;
        EXPECT_TRUE(summary.closingCashIn.has_value()) << c.id;
    }
    const CashDeclarationInfoDTO summary =
        *awaitTask(m_service.queryDeclarationSummaryByRequestID("C1")).data;
    EXPECT_EQ(summary.startDateTime, at("09:00"));
    EXPECT_EQ(summary.endDateTime, at("09:40"));
    EXPECT_NEAR(number(summary.totalAmount), 250, 1e-9);
    EXPECT_EQ(summary.hundredDollar, 2);
    EXPECT_EQ(summary.fiveCent, 4);
    EXPECT_FALSE(summary.tenDollar.has_value());
    EXPECT_EQ(summary.reason, "notes of C1");

    const auto unknown = awaitTask(m_service.queryDeclarationSummaryByRequestID("1001-none"));
    EXPECT_EQ(unknown.code, "1001");
    EXPECT_FALSE(unknown.data.has_value());
}

TEST_P(CashDeclarationAppServiceTest, ClosingStoresTheNotesAndQueuesTheDeclaration)
{
    CashDeclarationReq stored = declaration("C1", false, at("09:00"), at("09:40"), 250);
    stored.syncStatus = 3;
    addDeclaration(stored);
    addDeclaration(declaration("C2", false, at("08:00"), at("08:40"), 90));

    CashDeclarationReq closing;
    closing.requestID = QStringLiteral("C1");
    closing.reason = QStringLiteral("short by 2.00");
    closing.closingCashIn = 150.0;
    closing.totalAmount = 999.0;
    const auto closed = awaitTask(m_service.closeCashDeclaration(closing));
    ASSERT_TRUE(closed.hasSuccessData());
    EXPECT_EQ(closed.data->result, true);

    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT requestID, syncStatus, reason, "
                                                         "closingCashIn, totalAmount FROM "
                                                         "gy_cashdeclaration ORDER BY requestID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["syncStatus"], 1);
    EXPECT_EQ(rows[0]["reason"], "short by 2.00");
    EXPECT_EQ(rows[0]["closingCashIn"], 150.0);
    // Only the three columns are written.
    EXPECT_EQ(rows[0]["totalAmount"], 250.0);
    EXPECT_EQ(rows[1]["syncStatus"], 2);
    EXPECT_EQ(rows[1]["reason"], "notes of C2");
    if (!viaNode()) {
        EXPECT_EQ(pushedRows(), QList<int>{1});
    }

    closing.requestID = QStringLiteral("C9");
    const auto unknown = awaitTask(m_service.closeCashDeclaration(closing));
    ASSERT_TRUE(unknown.hasSuccessData());
    EXPECT_EQ(unknown.data->result, false);
}

TEST_P(CashDeclarationAppServiceTest, TheLatestDeclarationOfAKindIsTheOneThatEndedLast)
{
    addDeclaration(declaration("C-EARLY", false, at("06:00"), at("07:00"), 10));
    addDeclaration(declaration("C-LATE", false, at("07:00"), at("08:00"), 10));
    addDeclaration(declaration("O-LATEST", true, at("09:00"), at("09:00"), 10));
    addDeclaration(declaration("X-T2", false, at("09:30"), at("09:30"), 10, "T2"));

    struct Case {
        const char *name;
        CashDeclarationOpeningQC query;
        std::optional<bool> isOpening;
        const char *expected;
    };
    const std::vector<Case> cases{
        {"any kind", till(), std::nullopt, "O-LATEST"},
        {"closings only", till(), false, "C-LATE"},
        {"openings only", till(), true, "O-LATEST"},
        {"the other till", till("T2"), std::nullopt, "X-T2"},
        {"a till without declarations", till("T3"), std::nullopt, nullptr},
        {"no till named", till(""), std::nullopt, nullptr},
    };
    CashDeclarationDataService declarations;
    for (const Case &c : cases) {
        const auto answer =
            awaitTask(declarations.queryLatestCashDeclaration(c.query, c.isOpening));
        ASSERT_TRUE(answer.isSuccess()) << c.name << " " << answer.message.toStdString();
        const std::optional<QString> expected =
            c.expected ? std::optional<QString>(c.expected) : std::nullopt;
        EXPECT_EQ(answer.data ? answer.data->requestID : std::nullopt, expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(LocalAndThroughNode, CashDeclarationAppServiceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "ThroughNode" : "Local";
                         });

} // namespace cash_declaration_app_service_test
} // namespace
