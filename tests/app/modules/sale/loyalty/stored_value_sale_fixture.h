#pragma once

#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/sales/sales_routes.h"

#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "modules/sale/loyalty/stored_value_pending.h"
#include "services/sequence/service/sequence_service.h"

// A stored-value sale on the shop's database: the payment screen pays the
// due in cash through the opener's confirmation, the bill is kept here and
// the loyalty backend is the simulator with its demo members and cards
// (this terminal at branch "B01"); "/recharge" is the app's own page. "GIFT" is the gift-card product and
// "TOPUP" the top-up product, each sold by the piece.
class StoredValueSaleFixture : public ar_test::ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        sim().resetProducts(1);
        sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json::array({Json{{"deptCode", "D1"}}}));
        // Bills made here are numbered by the terminal.
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        ConfigXService &config = configXService();
        config.merchantID = sim().merchant();
        config.branchID = QStringLiteral("B01");
        config.defaultCustomerCode = QStringLiteral("C0001");
        config.defaultCustomerName = QStringLiteral("Walk-in");
        options().authSettings.userName = QStringLiteral("Casey Cashier");
        options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_Customer")};
        storeProduct("GIFT", "giftcard", "Gift card");
        storeProduct("TOPUP", "recharge", "Top-up");
        payments = std::make_unique<SalesRoutes>(
            window->navigator(), appRoutesOverSales({QString::fromLatin1(AppRoutes::recharge.name)}));
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        payments.reset();
        ServiceLocator::remove<SequenceService>();
        ArCloudFixture::TearDown();
    }

    static void storeProduct(const char *code, const char *identity, const char *name)
    {
        storeRows<MaterialInfoBrief>(Json::array({{{"materialCode", code}, {"identityCode", identity},
                                                   {"materialName", name}, {"hsUnitCode", "EA"},
                                                   {"hsUnitRatio", 1.0}, {"useDeptCode", "D1"},
                                                   {"stopFlag", 0}, {"isDeleted", 0}}}));
        // The carton comes first: the bill takes the HS unit, not the first one.
        storeRows<MaterialUnitBrief>(Json::array({{{"materialCode", code}, {"unitCode", "CTN"}, {"unitName", "Carton"},
                                                   {"unitRatio", 12}, {"isHSUnit", false}},
                                                  {{"materialCode", code}, {"unitCode", "EA"}, {"unitName", "Each"},
                                                   {"unitRatio", 1}, {"isHSUnit", true}}}));
    }

    // The receivable bills stored here, oldest first.
    static QList<ArNeedBillDTO> storedBills()
    {
        QList<ArNeedBillDTO> bills;
        const QList<ArNeedBillLocal> rows = awaitTask(dbDataProvider().queryListAsync<ArNeedBillLocal>());
        for (const ArNeedBillLocal &row : rows)
            bills.append(row.toDTO().value());
        return bills;
    }
    static QList<SalesPaymentLocal> storedPayments()
    {
        return awaitTask(dbDataProvider().queryListAsync<SalesPaymentLocal>());
    }
    static QList<PendingCredit> pending() { return awaitTask(StoredValuePending::all()); }

    std::unique_ptr<SalesRoutes> payments;
};
