#pragma once

#include "support/sales/sales_home_fixture.h"

#include "config/storage.h"
#include "data/infrastructure/use_infrastructure.h"

// The sales controller of SalesHomeFixture with its product grid filled: two
// categories ("S1" named "B Dairy", "S2" named "A Fruit", against their
// identity codes' order) on the sale channel, the custom-menu tables beside
// them, and preferences of this test's folder only.
class SalesGridFixture : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        extraTableDefines = UseInfrastructure::tableDefines();
        SalesHomeFixture::SetUp();
        if (HasFatalFailure())
            return;
        Storage::resetForTests();
        UseInfrastructure::registerCustomDataServices();
        storeRows<MaterialSortBrief>(Json::array({
            {{"materialSortCode", "S2"}, {"identityCode", "b-fruit"}, {"materialSortName", "A Fruit"}},
            {{"materialSortCode", "S1"}, {"identityCode", "A-DAIRY"}, {"materialSortName", "B Dairy"}},
        }));
        Json channels = Json::array();
        for (const char *code : {"S1", "S2"})
            channels.push_back({{"relationCode", code},     {"channelCode", "C1"},
                                {"channelIdentityCode", "POS-SALE"}, {"relationType", 1},
                                {"showOnDisplay", 1},       {"stopFlag", 0}});
        storeRows<DeptProductSalesChannelBrief>(channels);
    }

    void TearDown() override
    {
        SalesHomeFixture::TearDown();
        Storage::resetForTests();
    }

    QStringList gridCodes() const
    {
        QStringList codes;
        for (const MaterialInfoBrief &product : home->productModel->productPageList)
            codes.append(product.materialCode.value_or(QString()));
        return codes;
    }
};
