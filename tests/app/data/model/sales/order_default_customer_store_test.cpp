/*
 * Runs OrderViewModel::setDefaultCustomer() against stored customer rows. The helper writes rows
 * through CustomerDataService, and a model built without a lookup function of its own then picks
 * one by identity code. The outcome is checked in two places: the shared ConfigXService and the
 * model's own properties.
 */
#include "data/model/sales/order_view_model.h"

#include "config/config_x_service.h"
#include "dataservices/customer_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace order_default_customer_store_test {

// The default customer read from the terminal's own database.
class OrderDefaultCustomerStoreTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // Filled before the base SetUp() runs, so the customer table is already in the list when
        // the fixture does its own set-up.
        moreTableDefines = {CustomerBrief::tableDefine()};
        DataServiceFixture::SetUp();
        InfrastructureStartup::registerServices({});
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    }

    void store(const char *cusCode, const char *identityCode, const char *name, qint64 priceID)
    {
        CustomerBrief customer;
        customer.clientCusID = QString::fromLatin1(cusCode) + QStringLiteral("-client");
        customer.cusCode = QString::fromLatin1(cusCode);
        customer.identityCode = QString::fromLatin1(identityCode);
        customer.cusName = QString::fromLatin1(name);
        customer.priceID = priceID;
        CustomerDataService customers;
        ASSERT_TRUE(awaitTask(customers.addListAsync({customer})).isSuccess());
    }

    std::shared_ptr<ConfigXService> m_config;
};

TEST_F(OrderDefaultCustomerStoreTest, TheDefaultCustomerComesFromTheStoredIdentity)
{
    // A row with another identity goes in first, so a lookup that took the first customer would
    // end with C-17 and price 2.
    store("C-17", "SOMEONE-ELSE", "Other", 2);
    store("C-01", "POS-DEFAULT-USER", "Counter Sale", 4);
    OrderViewModel model;
    awaitTask(model.setDefaultCustomer());
    EXPECT_EQ(m_config->defaultCustomerCode, "C-01");
    EXPECT_EQ(m_config->defaultCustomerName, "Counter Sale");
    EXPECT_EQ(model.cusCode.value(), "C-01");
    EXPECT_EQ(model.cusName.value(), "Counter Sale");
    EXPECT_EQ(model.priceID.value(), 4);
}

} // namespace order_default_customer_store_test
} // namespace
