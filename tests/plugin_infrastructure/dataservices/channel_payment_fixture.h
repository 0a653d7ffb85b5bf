#pragma once

#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/model/eft/channel_pay_records.h"
#include "support/loopback_node.h"

#include <gtest/gtest.h>

namespace channel_payment_fixture {

inline const QDateTime kChannelStart(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);

// A tender of order SO-1 on till T1, its reference both posRefId and buzTrxID.
inline ChannelPayCommand channelCommand(const QString &key, double payAmount = 10,
                                        const QString &channel = QStringLiteral("Tyro"))
{
    ChannelPayCommand c;
    c.deptCode = QStringLiteral("D1");
    c.orderNo = QStringLiteral("SO-1");
    c.orderVersion = QStringLiteral("1");
    c.machineID = QStringLiteral("T1");
    c.opName = QStringLiteral("Ann");
    c.posRefId = key;
    c.buzTrxID = key;
    c.channel = channel;
    c.payAmount = payAmount;
    c.amount = payAmount;
    c.cashOut = 0;
    c.linkToDevice = 2;
    c.eftPosType = 1;
    return c;
}

// The activity and transaction tables on a terminal with its own database,
// or (parameter true) on a client of a server node on loopback that holds
// them.
class ChannelTerminalFixture : public DataServiceFixture,
                               public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        moreTableDefines = {ChannelPaymentActivity::tableDefine(),
                            ChannelPaymentTransaction::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        if (GetParam()) {
            m_node.start({std::make_shared<DataServiceApiHandler>()});
            m_node.useAsRemote(options());
        }
    }

    void sql(const QString &statement, SqlArgs values = {})
    {
        awaitTask(dbDataProvider().executeSql(statement, std::move(values)));
    }

    void putActivity(const Json &row)
    {
        ASSERT_EQ(awaitTask(dbDataProvider().add(ChannelPaymentActivity::fromJson(row))), 1);
    }

    void putTransaction(const Json &row)
    {
        ASSERT_EQ(awaitTask(dbDataProvider().add(ChannelPaymentTransaction::fromJson(row))), 1);
    }

    ScopedFakeClock m_clock{kChannelStart};
    LoopbackNode m_node;
};

inline std::string terminalName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "NodeClient" : "OwnDatabase";
}

} // namespace channel_payment_fixture
