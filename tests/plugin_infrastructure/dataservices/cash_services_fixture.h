#pragma once

#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/sales_payment_bill_local.h"
#include "support/loopback_node.h"
#include "utils/time/time_text.h"

#include <optional>
#include <utility>

// The cash tables of a terminal with its own database, or, with the
// parameter set, of a client of a server node on loopback that serves the
// same database file. Rows are written straight into the file, so both ways
// read the same rows. The fake clock stands at 10:00 local time on
// 2024-05-20 (Berlin, summer time).
class CashServicesFixture : public DataServiceFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        m_clock->setNow(QDateTime(QDate(2024, 5, 20), QTime(8, 0), Qt::UTC));
        DataServiceFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        InfrastructureStartup::registerServices({});
        awaitTask(InfrastructureStartup::initDatabase(
            false, {SyncTestRow::tableDefine(), CashFloatReq::tableDefine(),
                    CashDeclarationReq::tableDefine(), SalesPaymentLocal::tableDefine(),
                    FinaliseTakingBillBrief::tableDefine(), PersonBrief::tableDefine(),
                    DeptUserBrief::tableDefine(), SettlementBrief::tableDefine()}));
        if (viaNode()) {
            m_node.emplace();
            m_node->start({std::make_shared<DataServiceApiHandler>()});
            m_node->useAsRemote(options());
        }
    }

    void TearDown() override
    {
        m_node.reset();
        DataServiceFixture::TearDown();
    }

    bool viaNode() const { return GetParam(); }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    // A local time of 2024-05-20, "09:00" or "09:00:00.000".
    static QString at(const char *time)
    {
        QString text = QStringLiteral("2024-05-20T") + QLatin1String(time);
        if (text.size() == 16)
            text += QStringLiteral(":00.000");
        return text;
    }

    void addFloat(const char *requestId, const QString &opDate, double cashIn, double cashOut,
                  const char *machine = "T1", const char *dept = "D1")
    {
        CashFloatReq row;
        row.requestID = QString::fromLatin1(requestId);
        row.deptCode = QString::fromLatin1(dept);
        row.machineID = QString::fromLatin1(machine);
        row.opDate = opDate;
        if (cashIn != 0)
            row.cashIn = cashIn;
        if (cashOut != 0)
            row.cashOut = cashOut;
        row.syncStatus = 1;
        ASSERT_EQ(awaitTask(dbDataProvider().add<CashFloatReq>(row)), 1);
    }

    // One payment bill of the till; each item an amount and its payment flag
    // (1 change, 2 rounding, 3 cash, 4 cash out, 5 card).
    void addPayment(const char *requestId, const QString &operateAt,
                    const QList<std::pair<double, qint64>> &items, const char *machine = "T1")
    {
        PaymentBillReq bill;
        bill.requestID = QString::fromLatin1(requestId);
        bill.deptCode = QStringLiteral("D1");
        bill.machineID = QString::fromLatin1(machine);
        bill.buzType = 0;
        QList<PaymentActivityDTO> lines;
        for (const auto &[amount, flag] : items) {
            PaymentActivityDTO line;
            line.payAmount = amount;
            line.paymentFlag = flag;
            lines.append(line);
        }
        bill.paymentItems = lines;
        SalesPaymentBillReq request;
        request.paymentReq = bill;
        SalesPaymentLocal row =
            SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt, 1, request);
        row.operateAt = operateAt;
        ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(row)), 1);
    }

    static CashDeclarationReq declaration(const char *requestId, bool isOpening,
                                          const QString &start, const QString &end, double total,
                                          const char *machine = "T1")
    {
        CashDeclarationReq row;
        row.requestID = QString::fromLatin1(requestId);
        row.deptCode = QStringLiteral("D1");
        row.machineID = QString::fromLatin1(machine);
        row.userCode = QStringLiteral("u-") + QLatin1String(requestId);
        row.startDateTime = start;
        row.endDateTime = end;
        row.isOpening = isOpening;
        row.totalAmount = total;
        row.reason = QStringLiteral("notes of ") + QLatin1String(requestId);
        row.syncStatus = 2;
        return row;
    }

    void addDeclaration(const CashDeclarationReq &row)
    {
        ASSERT_EQ(awaitTask(dbDataProvider().add<CashDeclarationReq>(row)), 1);
    }

    ScopedFakeClock m_clock;
    std::optional<LoopbackNode> m_node;
};
