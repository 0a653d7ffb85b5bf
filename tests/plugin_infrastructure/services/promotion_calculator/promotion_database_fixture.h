/*
 * Prepares a database for promotion tests and offers short ways to fill it. SetUp creates the
 * tables, runs their index statements and seeds the products; a test then adds promotion rows with
 * store, usually starting from promotionRow, and builds a matching request with orderLine and
 * order. The defaults fit together: the order's day is that of the fixed clock and lies within the
 * promotion's dates, and both are retail.
 */
#pragma once

#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "support/product_catalogue.h"

// The data layer on its own database file with the product catalogue and
// the promotion tables with their indexes, on Tuesday 5 March 2024, 12:00
// in Berlin.
class PromotionDatabaseFixture : public DataServiceFixture {
protected:
    // The order of steps matters: the table list is completed before the base SetUp runs, and the
    // indexes and seed rows follow it because they need the open database and its tables.
    void SetUp() override
    {
        moreTableDefines = ProductCatalogue::tableDefines();
        for (const TableDefine &define :
             {SellPromotionDTO::tableDefine(), SellPromotionConditionRuleDTO::tableDefine(),
              SellPromotionRewardDTO::tableDefine(), SellPromotionAmongItemDTO::tableDefine()})
            moreTableDefines.push_back(define);
        DataServiceFixture::SetUp();
        // attachSql may hold several statements parted by semicolons, and each piece is executed
        // by itself. The blank piece after a closing semicolon is skipped, as is a define without
        // attachSql. The split knows nothing of quotes, so a statement must not contain a
        // semicolon of its own.
        for (const TableDefine &define : moreTableDefines)
            for (const QString &index :
                 define.attachSql.value_or(QString()).split(QLatin1Char(';')))
                if (!index.trimmed().isEmpty())
                    awaitTask(dbDataProvider().executeSql(index));
        ProductCatalogue::seed();
    }

    template<typename T> static void store(const Json &rows)
    {
        QList<T> records;
        for (const Json &row : rows)
            records.append(T::fromJson(row));
        // Fails unless the count of added rows equals the count given. A fatal assertion leaves
        // only this function, so the calling test still runs on.
        ASSERT_EQ(awaitTask(dbDataProvider().template addList<T>(records)), int(records.size()));
    }

    // An approved, POS-enabled retail promotion in force from 1 March.
    static Json promotionRow(qint64 id, Json extra = Json::object())
    {
        // The id is padded to four digits in the code: 7 gives "G0007".
        Json row = {{"sellPromotionID", id},
                    {"sellPromotionCode", QStringLiteral("G%1").arg(id, 4, 10, QLatin1Char('0'))},
                    {"deptCode", nullptr},
                    {"sellPromotionName", QStringLiteral("Promotion %1").arg(id)},
                    {"sellOperateType", 1},
                    {"effectStartDate", "2024-03-01T00:00:00"},
                    {"effectEndDate", "2024-12-31T23:59:59"},
                    {"priority", 1},
                    {"promotionGroup", 1},
                    {"invalid", 0},
                    {"includeTax", 0},
                    {"posEnabled", 1},
                    {"checkTime", "2024-02-28T10:00:00"},
                    {"isDeleted", 0}};
        // Keys in extra replace the defaults of the same name and new keys are added, so
        // {"priority", 2} changes just the priority. extra must be a JSON object.
        row.update(extra);
        return row;
    }

    static SellPromotionOfferItemDTO orderLine(qint64 rowId, const char *product, double quantity,
                                               double amount)
    {
        SellPromotionOfferItemDTO line;
        line.rowId = rowId;
        line.materialCode = QString::fromLatin1(product);
        line.unitCode = QStringLiteral("EA");
        line.unitRatio = 1.0;
        line.hsQuantity = quantity;
        line.primeAmount = amount;
        line.billAmount = amount;
        line.fAmount = amount;
        return line;
    }

    static SellPromotionOfferDTO order(QList<SellPromotionOfferItemDTO> lines)
    {
        SellPromotionOfferDTO r;
        r.offerDate = QStringLiteral("2024-03-05");
        r.deptCode = QStringLiteral("D1");
        r.operateType = SellOperateTypeEnum::retail;
        r.items = std::move(lines);
        return r;
    }

    // 11:00 UTC is 12:00 in Berlin, which is one hour ahead before summer time starts. As a member
    // the clock is set before SetUp runs and holds until the fixture is destroyed.
    ScopedFakeClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
};
