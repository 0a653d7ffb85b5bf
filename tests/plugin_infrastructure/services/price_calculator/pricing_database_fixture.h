/*
 * Extends the data service fixture into a priced shop: it registers more tables, lets the base
 * class set up, runs the index statements, then seeds products before prices. The static helpers
 * build a request and lines that tests adjust where they differ.
 */
#pragma once

#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "support/product_catalogue.h"

// The data layer on its own database file with the product and pricing
// tables, their indexes and the priced catalogue, on Tuesday 5 March 2024,
// 12:00 in Berlin.
class PricingDatabaseFixture : public DataServiceFixture {
protected:
    // The extra tables are listed before the base SetUp runs, so that it can take them into
    // account; indexes and rows come after it because they need the tables.
    void SetUp() override
    {
        moreTableDefines = ProductCatalogue::tableDefines();
        for (const TableDefine &define : ProductCatalogue::pricingTableDefines())
            moreTableDefines.push_back(define);
        DataServiceFixture::SetUp();
        // attachSql can hold several statements. Each piece between semicolons runs by itself, and
        // a blank piece, as after a closing semicolon, is skipped.
        for (const TableDefine &define : moreTableDefines)
            for (const QString &index :
                 define.attachSql.value_or(QString()).split(QLatin1Char(';')))
                if (!index.trimmed().isEmpty())
                    awaitTask(dbDataProvider().executeSql(index));
        ProductCatalogue::seed();
        ProductCatalogue::seedPricing();
    }

    // "PF1" becomes the code "PF1-V". With a unit ratio of 1 the quantity is also the quantity in
    // base units.
    static SellBillPriceItemReq pricedLine(qint64 rowId, const char *product, double quantity)
    {
        SellBillPriceItemReq item;
        item.rowId = rowId;
        item.matInCode = QString::fromLatin1(product) + QStringLiteral("-V");
        item.unitCode = QStringLiteral("EA");
        item.unitRatio = 1.0;
        item.quantity = quantity;
        return item;
    }

    static SellBillPriceMainReq priceRequest(QList<SellBillPriceItemReq> items)
    {
        SellBillPriceMainReq r;
        r.offerDate = QStringLiteral("2024-03-05");
        r.deptCode = QStringLiteral("D1");
        r.operateType = SellOperateTypeEnum::retail;
        r.items = std::move(items);
        return r;
    }

    // 11:00 UTC is 12:00 in Berlin, which is on UTC+1 in early March.
    ScopedFakeClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
};
