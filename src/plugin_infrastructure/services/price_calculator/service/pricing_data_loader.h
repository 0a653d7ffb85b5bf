#pragma once

#include "provider/sqlite_connection.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/service/pricing_data_set.h"

#include <qcoro/qcorotask.h>

// The load phase of a pricing call: every source it may use, each read once
// for all lines, in one job on the database thread inside one transaction,
// so the compute sees one consistent snapshot.
class PricingDataLoader {
public:
    // At most this many rounds of based-on lists.
    static constexpr int kMaxBaseOnRounds = 5;

    [[nodiscard]] static QCoro::Task<PricingDataSet> load(SellBillPriceMainReq request,
                                                          QDateTime now);
    static PricingDataSet loadOn(SqliteConnection &connection, const SellBillPriceMainReq &request,
                                 const QDateTime &now);
    // The auxiliary categories of some products, the department aside, kept
    // per product in the connection's memo (shared with the promotion load).
    static std::optional<QList<MaterialInfoAuxSortBrief>>
    keptAuxSorts(SqliteConnection &connection, const QStringList &materialCodes);
    // The memo key of the products read per code (PricingRows::KeptByCode of
    // MaterialInfoBrief), which the promotion load takes its facts from.
    static QString pricedProductsKey();
    // Whether loadOn reads the same for both requests, so that the data read
    // for one prices the other: the fields it reads, items' variants in order.
    static bool loadsAlike(const SellBillPriceMainReq &a, const SellBillPriceMainReq &b);
};
