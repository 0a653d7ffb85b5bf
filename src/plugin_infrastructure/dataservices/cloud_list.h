#pragma once

#include "common/api_response.h"
#include "common/provider_types.h"
#include "provider/restful_data_provider.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// A list resource of the cloud, read from the cloud whatever provider the
// terminal itself uses. A reply its reader refuses answers "1001" too.
template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> cloudListAsync(QString resource)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.listAllAsync<T>(resource, RecordReader<T>(&T::fromJson));
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<T>>::failure(e);
    }
}

// The rows that are not stopped, in their order; success without data when
// none is left or the query failed.
template<typename T> ApiResponse<QList<T>> activeRowsOf(const ApiResponse<QList<T>> &answer)
{
    QList<T> active;
    if (answer.data) {
        for (const T &row : *answer.data) {
            if (!row.stopFlag)
                active.append(row);
        }
    }
    if (active.isEmpty())
        return ApiResponse<QList<T>>::success();
    return ApiResponse<QList<T>>::success(std::move(active));
}

// The first row of a list answer; success without data when there is none,
// the answer's failure without data when it failed.
template<typename T> ApiResponse<T> firstRowOf(const ApiResponse<QList<T>> &answer)
{
    if (!answer.isSuccess())
        return answer.template withoutData<T>();
    if (!answer.data || answer.data->isEmpty())
        return ApiResponse<T>::success();
    return ApiResponse<T>::success(answer.data->first());
}
