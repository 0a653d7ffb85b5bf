#include "promotion_data_loader.h"

#include "common/logging/log_util.h"
#include "provider/db_data_provider.h"
#include "services/price_calculator/data/material_data_local_service.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "services/price_calculator/service/pricing_data_loader.h"
#include "services/promotion_calculator/data/sell_promotion_data_local_service.h"
#include "utils/string_util.h"

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace {

SellPromotionQC candidateQuery(const SellPromotionOfferDTO &request, const QString &effectDate)
{
    SellPromotionQC query;
    query.deptCode = request.deptCode;
    query.sellOperateType = request.operateType;
    query.effectDate = effectDate;
    query.posEnabled = true;
    return query;
}

// The facts of products the pricing load of this unchanged database read
// already (the same rows, with more columns) come from its memo; only the
// others are read.
std::optional<QList<MaterialInfoBrief>> productFacts(SqliteConnection &connection,
                                                     const QStringList &codes)
{
    const auto priced = connection.memo().slot<PricingRows::KeptByCode<MaterialInfoBrief>>(
        PricingDataLoader::pricedProductsKey());
    QList<MaterialInfoBrief> rows;
    QStringList unread;
    for (const QString &code : codes) {
        const auto it = priced->rows.constFind(code);
        if (it == priced->rows.cend())
            unread.append(code);
        else
            rows.append(*it);
    }
    if (unread.isEmpty())
        return rows;
    const std::optional<QList<MaterialInfoBrief>> read =
        MaterialDataLocalService::readMaterialInfoFacts(connection, unread);
    if (read)
        rows.append(*read);
    return rows;
}

// The facts made from the last product and auxiliary-category rows, with
// their codes in the last scopes: kept rows come back as the very lists
// while the database is unchanged, so the facts are made again only for
// other rows. The rows are held, so that their storage is not reused.
struct KeptFacts {
    QList<MaterialInfoBrief> products;
    std::optional<QList<MaterialInfoAuxSortBrief>> auxSorts;
    QList<SellPromotionOfferMaterialDTO> facts;
    std::shared_ptr<const PromotionScopeCodes::ProductCodes> codes;

    bool isFrom(const QList<MaterialInfoBrief> &rows,
                const std::optional<QList<MaterialInfoAuxSortBrief>> &aux) const
    {
        return rows.isSharedWith(products) && aux.has_value() == auxSorts.has_value() &&
               (!aux || aux->isSharedWith(*auxSorts));
    }
};

// A code as its own row: the request's codes are told apart as the reads by
// codes tell theirs apart, so that a cart that grew by a line adds its code
// to the last list instead of sorting every line's again.
struct CodeOnce {
    std::optional<QString> materialCode;
};

QStringList requestCodes(SqliteConnection &connection,
                         const std::vector<const QString *> &lineCodes)
{
    const std::optional<QList<CodeOnce>> once = PricingRows::keptByCode<CodeOnce>(
        connection, QStringLiteral("promotion.codes"), lineCodes,
        [](const QStringList &codes) {
            QList<CodeOnce> rows;
            rows.reserve(codes.size());
            for (const QString &code : codes)
                rows.append(CodeOnce{code});
            return std::optional(rows);
        },
        [](const CodeOnce &row) -> const auto & { return row.materialCode; });
    QStringList codes;
    if (!once)
        return codes;
    codes.reserve(once->size());
    for (const CodeOnce &row : *once)
        codes.append(*row.materialCode);
    return codes;
}

} // namespace

QList<SellPromotionOfferMaterialDTO>
PromotionDataLoader::attachInfo(const QList<MaterialInfoBrief> &products,
                                const std::optional<QList<MaterialInfoAuxSortBrief>> &auxSorts)
{
    // Rows by their trimmed code, in row order: the first and last row of
    // each code, chained through `next`. equalsField then settles each
    // candidate.
    QHash<QString, std::pair<int, int>> byCode;
    std::vector<int> next;
    if (auxSorts) {
        byCode.reserve(auxSorts->size());
        next.assign(std::size_t(auxSorts->size()), -1);
        for (int i = 0; i < int(auxSorts->size()); ++i) {
            const QString key = auxSorts->at(i).materialCode.value_or(QString()).trimmed();
            const auto it = byCode.find(key);
            if (it == byCode.end()) {
                byCode.insert(key, {i, i});
            } else {
                next[std::size_t(it->second)] = i;
                it->second = i;
            }
        }
    }
    QList<SellPromotionOfferMaterialDTO> facts;
    facts.reserve(products.size());
    for (const MaterialInfoBrief &product : products) {
        SellPromotionOfferMaterialDTO fact;
        fact.materialCode = product.materialCode;
        fact.hsUnitRatio = product.hsUnitRatio.value_or(1.0);
        fact.materialSortCode = product.materialSortCode;
        QStringList codes;
        const auto rows = byCode.constFind(product.materialCode.value_or(QString()).trimmed());
        if (rows != byCode.cend()) {
            for (int i = rows->first; i >= 0; i = next[std::size_t(i)]) {
                const MaterialInfoAuxSortBrief &row = auxSorts->at(i);
                if (StringExtensions::equalsField(row.materialCode, product.materialCode))
                    codes.append(row.auxSortCode.value_or(QString()));
            }
        }
        fact.auxSortList = codes;
        facts.append(std::move(fact));
    }
    return facts;
}

PromotionDataSet PromotionDataLoader::loadOn(SqliteConnection &connection,
                                             const SellPromotionOfferDTO &request,
                                             const QString &effectDate)
{
    PromotionDataSet data;
    // The codes first, so that the data says what it was loaded for. A line
    // without one fails the call, but only once there are candidates; its row
    // may itself be unset.
    std::optional<std::optional<qint64>> rowWithoutCode;
    if (request.items) {
        // Pointers into the request's own lines, read through const: a
        // detached copy would move them.
        std::vector<const QString *> lineCodes;
        lineCodes.reserve(std::size_t(request.items->size()));
        for (const SellPromotionOfferItemDTO &line : std::as_const(*request.items)) {
            if (!line.materialCode) {
                rowWithoutCode = line.rowId;
                break;
            }
            lineCodes.push_back(&*line.materialCode);
        }
        if (!rowWithoutCode)
            data.codes = requestCodes(connection, lineCodes);
    }
    const SellPromotionQC candidates = candidateQuery(request, effectDate);
    const std::optional<QString> key = SellPromotionDataLocalService::keptKey(candidates);
    // A failed candidate read counts as no candidates.
    try {
        data.promotions =
            SellPromotionDataLocalService::readKeptPromotions(connection, candidates, key);
    } catch (const std::exception &e) {
        logE(QStringLiteral("Promotion candidates not read"), e);
        return data;
    }
    if (data.promotions.isEmpty())
        return data;
    // The kept candidates' scopes are prepared once, beside them.
    if (key) {
        const auto kept =
            connection.memo().slot<std::shared_ptr<const PromotionScopeCodes::Prepared>>(
                *key + QStringLiteral("\x1fscopes"));
        if (!*kept || !(*kept)->isFor(data.promotions))
            *kept = PromotionScopeCodes::Prepared::of(data.promotions);
        data.scopes = *kept;
    }

    if (rowWithoutCode) {
        data.failure =
            QStringLiteral("The promotion request's line %1 has no materialCode")
                .arg(*rowWithoutCode ? QString::number(**rowWithoutCode) : QStringLiteral("null"));
        return data;
    }
    const QStringList &codes = data.codes;
    if (codes.isEmpty())
        return data;
    QList<MaterialInfoBrief> products;
    // A failed product read leaves no facts, so no line is in any scope.
    try {
        products =
            PricingRows::keptByCode<MaterialInfoBrief>(
                connection, QStringLiteral("promotion.products"), codes,
                [&](const QStringList &missing) { return productFacts(connection, missing); },
                [](const MaterialInfoBrief &row) -> const auto & { return row.materialCode; })
                .value_or(QList<MaterialInfoBrief>());
    } catch (const std::exception &e) {
        logE(QStringLiteral("Promotion products not read"), e);
        return data;
    }
    if (products.isEmpty())
        return data;
    // Not caught: the service answers this failure.
    const auto auxSorts = PricingDataLoader::keptAuxSorts(connection, codes);
    const auto kept = connection.memo().slot<KeptFacts>(QStringLiteral("promotion.facts"));
    if (!kept->isFrom(products, auxSorts)) {
        kept->products = products;
        kept->auxSorts = auxSorts;
        kept->facts = attachInfo(products, auxSorts);
        kept->codes.reset();
    }
    data.materials = kept->facts;
    if (data.scopes) {
        if (!kept->codes || !kept->codes->isFor(kept->facts, *data.scopes))
            kept->codes = PromotionScopeCodes::ProductCodes::of(kept->facts, data.scopes);
        data.productCodes = kept->codes;
    }
    return data;
}

std::optional<PromotionDataLoader::Reads>
PromotionDataLoader::Reads::of(const SellPromotionOfferDTO &request, const PromotionDataSet &data)
{
    for (const SellPromotionOfferItemDTO &line : request.items.value_or(QList<SellPromotionOfferItemDTO>())) {
        if (!line.materialCode)
            return std::nullopt;
    }
    Reads reads;
    reads.m_deptCode = request.deptCode;
    reads.m_operateType = request.operateType;
    reads.m_products = data.codes;
    return reads;
}

bool PromotionDataLoader::Reads::serve(const SellPromotionOfferDTO &request) const
{
    if (request.deptCode != m_deptCode || request.operateType != m_operateType)
        return false;
    // The same products first seen in the same order: a line names the next
    // product, or one of those before it.
    qsizetype next = 0;
    for (const SellPromotionOfferItemDTO &line : request.items.value_or(QList<SellPromotionOfferItemDTO>())) {
        if (!line.materialCode)
            return false;
        if (next < m_products.size() && m_products.at(next) == *line.materialCode) {
            ++next;
            continue;
        }
        if (!m_products.first(next).contains(*line.materialCode))
            return false;
    }
    return next == m_products.size();
}

QCoro::Task<PromotionDataSet> PromotionDataLoader::load(SellPromotionOfferDTO request,
                                                        QString effectDate)
{
    if (!SellPromotionDataLocalService::promotionsRegistered())
        co_return PromotionDataSet();
    auto task = DbDataProvider::instance().runInReadTransaction<PromotionDataSet>(
        [request = std::move(request), effectDate = std::move(effectDate)](SqliteConnection &c) {
            // One transaction: the memo's change check once, not at every lookup.
            const ReadMemo::Hold hold(c.memo());
            return loadOn(c, request, effectDate);
        });
    co_return co_await task;
}
