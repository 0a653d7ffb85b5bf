#pragma once

#include "app/modules/sale/sales_window_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include "modules/sale/loyalty/customer/loyalty_controller.h"

#include <QStringList>

// The cashier window on a shop database whose loyalty backend is the cloud
// simulator with its demo members: "C1" VIP00001 Olivia Smith (card
// HW-0001, discount 0.1, balance 5000 cents, two coupons) and "C2" VIP00002
// Noah Brown, of branch "B01". The shop's local customers are the walk-in,
// Olivia as customer "L1" of member C1, Ann and a stopped customer.
class LoyaltyFixture : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        SalesWindowFixture::SetUp();
        CloudSimProcess &sim = CloudSimProcess::instance();
        sim.resetProducts(1);
        sim.admin("DELETE", QStringLiteral("faults"));
        options().gantroServerAddress = sim.baseUrl();
        options().cloudServerAddress = sim.baseUrl();
        options().merchantID = sim.merchant();
        options().branchID = QStringLiteral("B01");
        configXService().branchID = QStringLiteral("B01");
        for (const char *member : {"C1", "C2"})
            sim.admin("PATCH",
                      QStringLiteral("rows/loyalty-members/") + QString::fromLatin1(member),
                      Json{{"branchId", "B01"}});
        storeRows<CustomerBrief>(Json::array({
            {{"clientCusID", "c-0"}, {"cusCode", "WALKIN"}, {"cusName", "Zoe walk-in"},
             {"identityCode", "POS-DEFAULT-USER"}, {"deptCode", "D1"}},
            {{"clientCusID", "c-1"}, {"cusCode", "L1"}, {"cusName", "Olivia local"}, {"identityCode", "L1"},
             {"cellTel", "0412000001"}, {"memberCode", "VIP00001"}, {"customerId", "C1"}, {"deptCode", "D1"}},
            {{"clientCusID", "c-2"}, {"cusCode", "L2"}, {"cusName", "ann"}, {"identityCode", "L2"},
             {"cellTel", "0499000111"}, {"email", "ann@example.com"}, {"deptCode", "D1"}},
            {{"clientCusID", "c-3"}, {"cusCode", "L3"}, {"cusName", "Stopped Sam"}, {"identityCode", "L3"},
             {"stopFlag", 1}, {"deptCode", "D1"}},
        }));
    }

    void TearDown() override
    {
        if (loyalty)
            loyalty->onClose();
        loyalty.reset();
        SalesWindowFixture::TearDown();
    }

    // A controller as the route makes it, with its messages kept.
    std::shared_ptr<LoyaltyController> makeController()
    {
        loyalty = std::make_shared<LoyaltyController>();
        loyalty->showMessage = [this](QString message) { messages.append(message); };
        loyalty->isMobile = [this] { return mobile; };
        loyalty->onInit();
        return loyalty;
    }

    static QStringList namesOf(const QList<CustomerItem> &items)
    {
        QStringList names;
        for (const CustomerItem &item : items)
            names.append(item.indexTag + QLatin1Char(' ') + item.customerName.value_or(QString()));
        return names;
    }

    // The bodies the simulator was sent on paths containing the text.
    static QList<Json> bodiesTo(const char *path)
    {
        QList<Json> bodies;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests"))) {
            const QString body = PosJson::toQString(entry.at("body"));
            if (PosJson::toQString(entry.at("path")).contains(QString::fromLatin1(path)) && !body.isEmpty())
                bodies.append(PosJson::parse(body.toUtf8()));
        }
        return bodies;
    }

    std::shared_ptr<LoyaltyController> loyalty;
    QStringList messages;
    bool mobile = false;
};
