#pragma once

#include "data/common/record_base.h"
#include "provider/restful_data_provider.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <functional>

// Two known departments, D001 and D002; requests come from D001.
class CloudSimTwoDeptsFixture : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}, Json{{"deptCode", "D002"}}}));
        useDepartment(QStringLiteral("D001"));
    }
};

// A request body given as plain JSON.
struct SimBody : ToJsonSerializable {
    explicit SimBody(Json value)
        : value(std::move(value))
    {
    }
    Json toJson() const override { return value; }
    Json value;
};

// Reads each row with the terminal's record reader and keeps the row's JSON.
using RowCheck = std::function<void(const Json &)>;
template<typename R> RowCheck readWith()
{
    return [](const Json &row) { (void)R::fromJson(row); };
}

// A list query through the terminal's REST client, each row read by check.
inline ApiResponse<QList<Json>> listThroughClient(const QString &resource, const Json &body,
                                                  RowCheck check = {})
{
    auto task = [](QString resource, Json body,
                   RowCheck check) -> QCoro::Task<ApiResponse<QList<Json>>> {
        RestfulDataProvider provider(ProviderTypes::cloud);
        const SimBody request(body);
        auto inner = provider.listQueryAsync<Json>(resource, request, [check](const Json &row) {
            if (check)
                check(row);
            return row;
        });
        co_return co_await inner;
    };
    return awaitTask(task(resource, body, check));
}

inline ApiResponse<Json> postThroughClient(const QString &resource, const Json &body)
{
    auto task = [](QString resource, Json body) -> QCoro::Task<ApiResponse<Json>> {
        RestfulDataProvider provider(ProviderTypes::cloud);
        const SimBody request(body);
        auto inner =
            provider.addOneAsync<Json>(resource, request, [](const Json &data) { return data; });
        co_return co_await inner;
    };
    return awaitTask(task(resource, body));
}
