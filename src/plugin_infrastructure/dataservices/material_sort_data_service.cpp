#include "material_sort_data_service.h"

#include "dataservices/product_sales_channel_data_service.h"

#include <algorithm>

QCoro::Task<ApiResponse<QList<MaterialSortBrief>>>
MaterialSortDataService::queryMaterialSorts(MaterialSortFilter filter)
{
    using Answer = ApiResponse<QList<MaterialSortBrief>>;
    try {
        auto sortsTask =
            queryListAsync({.whereSql = QStringLiteral("isDeleted = 0 OR isDeleted IS NULL")});
        const Answer sorts = co_await sortsTask;
        if (!sorts.data || sorts.data->isEmpty())
            co_return Answer::success(QList<MaterialSortBrief>());
        QStringList codes;
        for (const MaterialSortBrief &sort : *sorts.data)
            codes.append(sort.materialSortCode.value_or(QString()));

        ProductSalesChannelDataService channels;
        auto relationsTask = channels.listValidAsync(codes, filter.salesChannels);
        const ApiResponse<QList<DeptProductSalesChannelBrief>> relations = co_await relationsTask;
        if (!relations.isSuccess() || !relations.data)
            co_return Answer::success(QList<MaterialSortBrief>());

        QList<MaterialSortBrief> kept;
        for (const MaterialSortBrief &sort : *sorts.data) {
            const QString code = sort.materialSortCode.value_or(QString());
            // Only the first relation of a category decides.
            const auto first =
                std::find_if(relations.data->cbegin(), relations.data->cend(),
                             [&code](const DeptProductSalesChannelBrief &relation) {
                                 return relation.relationCode.value_or(QString()) == code;
                             });
            if (first != relations.data->cend() && !first->stopFlag && first->showOnDisplay)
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
