#pragma once

#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/sales/sales_database.h"

// The demo catalogue's shop D001 as a data-service fixture's database, with
// the sales tables, on a fake clock. A derived SetUp returns on a fatal
// failure of this one.
class DemoShopFixture : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = SalesDatabase::saleTableDefines();
        DataServiceFixture::SetUp();
        SalesDatabase::openForFixture(dbFile(), clock.clock(), moreTableDefines, dataServiceManager());
    }

    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
};
