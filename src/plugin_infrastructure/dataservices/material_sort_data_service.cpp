#include "material_sort_data_service.h"

#include "dataservices/product_sales_channel_data_service.h"
#include "provider/db_data_provider.h"

#include <QHash>

#include <algorithm>

QCoro::Task<ApiResponse<QList<MaterialSortBrief>>>
MaterialSortDataService::queryMaterialSorts(MaterialSortFilter filter)
{
    using Answer = ApiResponse<QList<MaterialSortBrief>>;
    try {
        // The grid's lists are read beside the writer: a reload after each
        // sale then never holds the queue the next scan waits in.
        std::optional<DbDataProvider::ReaderScope> reader{std::in_place};
        auto sortsTask =
            queryListAsync({.whereSql = QStringLiteral("isDeleted = 0 OR isDeleted IS NULL")});
        reader.reset();
        const Answer sorts = co_await sortsTask;
        if (!sorts.data || sorts.data->isEmpty())
            co_return Answer::success(QList<MaterialSortBrief>());
        QStringList codes;
        for (const MaterialSortBrief &sort : *sorts.data)
            codes.append(sort.materialSortCode.value_or(QString()));

        ProductSalesChannelDataService channels;
        reader.emplace();
        auto relationsTask = channels.listValidAsync(codes, filter.salesChannels);
        reader.reset();
        const ApiResponse<QList<DeptProductSalesChannelBrief>> relations = co_await relationsTask;
        if (!relations.isSuccess() || !relations.data)
            co_return Answer::success(QList<MaterialSortBrief>());

        // Only the first relation of a category decides.
        QHash<QString, const DeptProductSalesChannelBrief *> firstOf;
        firstOf.reserve(relations.data->size());
        for (const DeptProductSalesChannelBrief &relation : *relations.data) {
            const QString code = relation.relationCode.value_or(QString());
            if (!firstOf.contains(code))
                firstOf.insert(code, &relation);
        }
        QList<MaterialSortBrief> kept;
        for (const MaterialSortBrief &sort : *sorts.data) {
            const DeptProductSalesChannelBrief *first =
                firstOf.value(sort.materialSortCode.value_or(QString()), nullptr);
            if (first && !first->stopFlag && first->showOnDisplay)
                kept.append(sort);
        }
        // Code-unit order: upper-case letters before lower-case ones.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const MaterialSortBrief &a, const MaterialSortBrief &b) {
                             return a.materialSortName.value_or(QString()) <
                                    b.materialSortName.value_or(QString());
                         });
        co_return Answer::success(std::move(kept));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
