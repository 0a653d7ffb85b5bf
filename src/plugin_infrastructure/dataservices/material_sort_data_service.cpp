#include "material_sort_data_service.h"

#include "dataservices/local_reads.h"
#include "dataservices/product_sales_channel_data_service.h"
#include "provider/db_data_provider.h"
#include "provider/read_memo.h"

#include <QHash>

#include <algorithm>

namespace {

QString sortCodeOf(const MaterialSortBrief &sort)
{
    return sort.materialSortCode.value_or(QString());
}

QStringList sortCodesOf(const QList<MaterialSortBrief> &sorts)
{
    QStringList codes;
    codes.reserve(sorts.size());
    for (const MaterialSortBrief &sort : sorts)
        codes.append(sortCodeOf(sort));
    return codes;
}

// The relations read depends on the channels asked for; each code is
// written with its length, so that no two lists share a key.
QString shownSortsKey(const std::optional<QStringList> &salesChannels)
{
    QString key = QStringLiteral("material sorts shown");
    if (salesChannels)
        for (const QString &channel : *salesChannels)
            key += QLatin1Char(' ') + QString::number(channel.size()) + QLatin1Char(':') + channel;
    return key;
}

QueryListArgs liveSortsQuery()
{
    return {.whereSql = QStringLiteral("isDeleted = 0 OR isDeleted IS NULL")};
}

// The categories whose first relation is running and shown, sorted by name.
QList<MaterialSortBrief> shownSorts(QList<MaterialSortBrief> sorts,
                                    const QList<DeptProductSalesChannelBrief> &relations)
{
    // Only the first relation of a category decides.
    QHash<QString, const DeptProductSalesChannelBrief *> firstOf;
    firstOf.reserve(relations.size());
    for (const DeptProductSalesChannelBrief &relation : relations) {
        const QString code = relation.relationCode.value_or(QString());
        if (!firstOf.contains(code))
            firstOf.insert(code, &relation);
    }
    QList<MaterialSortBrief> kept;
    kept.reserve(sorts.size());
    for (MaterialSortBrief &sort : sorts) {
        const DeptProductSalesChannelBrief *first = firstOf.value(sortCodeOf(sort), nullptr);
        if (first && !first->stopFlag && first->showOnDisplay)
            kept.append(std::move(sort));
    }
    // Code-unit order: upper-case letters before lower-case ones.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const MaterialSortBrief &a, const MaterialSortBrief &b) {
                         return a.materialSortName.value_or(QString()) <
                                b.materialSortName.value_or(QString());
                     });
    return kept;
}

} // namespace

QCoro::Task<ApiResponse<QList<MaterialSortBrief>>>
MaterialSortDataService::queryMaterialSorts(MaterialSortFilter filter)
{
    using Answer = ApiResponse<QList<MaterialSortBrief>>;
    try {
        if (getProviderType(std::nullopt) == ProviderTypes::local) {
            auto task = queryLocally(std::move(filter.salesChannels));
            co_return Answer::success(co_await task);
        }
        // The grid's lists are read beside the writer: a reload after each
        // sale then never holds the queue the next scan waits in.
        std::optional<DbDataProvider::ReaderScope> reader{std::in_place};
        auto sortsTask = queryListAsync(liveSortsQuery());
        reader.reset();
        Answer sorts = co_await sortsTask;
        if (!sorts.data || sorts.data->isEmpty())
            co_return Answer::success(QList<MaterialSortBrief>());

        ProductSalesChannelDataService channels;
        reader.emplace();
        auto relationsTask = channels.listValidAsync(sortCodesOf(*sorts.data), filter.salesChannels);
        reader.reset();
        const ApiResponse<QList<DeptProductSalesChannelBrief>> relations = co_await relationsTask;
        if (!relations.isSuccess() || !relations.data)
            co_return Answer::success(QList<MaterialSortBrief>());
        co_return Answer::success(shownSorts(std::move(*sorts.data), *relations.data));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<QList<MaterialSortBrief>>
MaterialSortDataService::queryLocally(std::optional<QStringList> salesChannels)
{
    LocalReads::Table<MaterialSortBrief> sorts;
    LocalReads::Table<DeptProductSalesChannelBrief> relations;
    try {
        sorts = LocalReads::table<MaterialSortBrief>();
        relations = LocalReads::table<DeptProductSalesChannelBrief>();
    } catch (const std::exception &) {
        // As the two reads answer a reader's failure: no categories.
        co_return QList<MaterialSortBrief>();
    }
    // Without either table nothing is shown, whatever the categories hold.
    if (!sorts.define || !relations.define)
        co_return QList<MaterialSortBrief>();
    // Both reads, the join and the sort in one job beside the writer: the
    // codes' parameters and the records never pass this thread. The answer
    // is kept until either table is written: the sales screen asks again
    // after every order.
    std::optional<DbDataProvider::ReaderScope> reader{std::in_place};
    auto task = dbDataProvider().runOnConnection<QList<MaterialSortBrief>>(
        [sorts = std::move(sorts), relations = std::move(relations),
         salesChannels = std::move(salesChannels)](SqliteConnection &connection) {
            try {
                const auto kept =
                    connection.memo().slotWhileUnwritten<std::optional<QList<MaterialSortBrief>>>(
                        shownSortsKey(salesChannels),
                        {sorts.define->tableName, relations.define->tableName});
                if (*kept)
                    return **kept;
                QList<MaterialSortBrief> live = DbOperations::rowsOf<MaterialSortBrief>(
                    connection, DbReadStatements::list(*sorts.define, liveSortsQuery()),
                    sorts.reader);
                QList<MaterialSortBrief> shown;
                if (!live.isEmpty()) {
                    const QueryListArgs valid = ProductSalesChannelDataService::validQuery(
                        sortCodesOf(live), salesChannels);
                    const QList<DeptProductSalesChannelBrief> rows =
                        DbOperations::rowsOf<DeptProductSalesChannelBrief>(
                            connection, DbReadStatements::list(*relations.define, valid),
                            relations.reader);
                    shown = shownSorts(std::move(live), rows);
                }
                *kept = shown;
                return shown;
            } catch (const std::exception &) {
                // Either read failing shows no categories, as the two calls answer it.
                return QList<MaterialSortBrief>();
            }
        });
    reader.reset();
    try {
        co_return co_await task;
    } catch (const std::exception &) {
        co_return QList<MaterialSortBrief>();
    }
}
