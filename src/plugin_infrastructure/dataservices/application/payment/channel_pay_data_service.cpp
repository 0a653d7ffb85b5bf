/*
 * Passes channel payments and status queries to the cloud or to the activity services, and records
 * a terminal's answer. The cloud calls await their task inside a try block and turn exceptions
 * into failure answers. The completion callback gives the transaction a repeatable id, totals its
 * amounts, copies the outcome to the matching activity and then stores both. With a local provider
 * both writes share one database transaction; otherwise they go through the two data services,
 * activity first.
 */
#include "channel_pay_data_service.h"

#include "common/id_generator.h"
#include "dataservices/channel_payment_activity_data_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"
#include "dataservices/model/list_json.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "provider/restful_data_provider.h"
#include "startup/infra_global.h"
#include "utils/time/time_text.h"

namespace {

// An amount that was not reported counts as zero in the total.
JsonNumber zeroIfEmpty(const std::optional<JsonNumber> &value)
{
    return value.value_or(JsonNumber(0));
}

} // namespace

QCoro::Task<ApiResponse<ChannelPayResp>>
ChannelPayDataService::cloudChannelPayAsync(ChannelPayCommand command)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.addOneAsync<ChannelPayResp>(QStringLiteral("payment/channel-pay"),
                                                      command, &ChannelPayResp::fromJson);
        // Awaited here rather than returned, so that an exception from the task reaches the catch
        // below.
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<ChannelPayResp>::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<PaymentStatusDTO>>>
ChannelPayDataService::checkOutQueryAsync(ChannelPayQuery query, bool fromCloud)
{
    using Answer = ApiResponse<QList<PaymentStatusDTO>>;
    try {
        if (fromCloud) {
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            // A list answered to a plain post, not to a "query-list" path.
            auto task = cloud.addOneAsync<QList<PaymentStatusDTO>>(
                QStringLiteral("payment/channel-pay-status-query"), query, [](const Json &data) {
                    return ListJson::fromJson<PaymentStatusDTO>(data, &PaymentStatusDTO::fromJson);
                });
            co_return co_await task;
        }
        ChannelPaymentActivityDataService activities;
        auto task = activities.queryChannelPayAsync(std::move(query));
        // Three outcomes are kept apart: no value is a failed read, an empty list is a success
        // without statuses, and a filled list gives one status per activity in the same order.
        const std::optional<QList<ChannelPaymentActivity>> found = co_await task;
        // Unread is not "none": a payment screen would charge again on it.
        if (!found)
            co_return Answer::failure(QStringLiteral("The payment activities could not be read."));
        QList<PaymentStatusDTO> statuses;
        for (const ChannelPaymentActivity &activity : *found)
            statuses.append(PaymentStatusDTO::of(activity));
        co_return Answer::success(std::move(statuses));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<MachinePair>>
ChannelPayDataService::cloudGetOneEftMachine(QString machineID, qint64 posType)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        // The type travels as decimal text, since query values are strings.
        QueryParameters query{{QStringLiteral("machineID"), machineID},
                              {QStringLiteral("posType"), QString::number(posType)}};
        auto task = cloud.commonGetAsync<MachinePair>(QStringLiteral("/api/eft/eftMachine"),
                                                      &MachinePair::fromJson, std::move(query));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<MachinePair>::failure(e);
    }
}

QCoro::Task<ApiResponse<PurchaseDto>>
ChannelPayDataService::startChannelPayActivity(ChannelPayCommand command)
{
    ChannelPaymentActivityDataService activities;
    // The service is a local of this coroutine, so the task is awaited here; returning it instead
    // would end the service while the task might still use it.
    auto task = activities.startChannelPayActivity(std::move(command));
    co_return co_await task;
}

QString ChannelPayDataService::transactionRequestID(const ChannelPaymentTransaction &transaction)
{
    // Trimmed as in the completion callback, so spaces around the id do not make another name.
    const QString id = transaction.transactionId.value_or(QString()).trimmed();
    if (id.isEmpty())
        return IdGenerator::instance().uuidV4();
    // As a JSON list, so that no two sets of values give the same name.
    const Json name = Json::array({Json(id), Json(transaction.channelTrxId.value_or(QString())),
                                   transaction.payStatus ? Json(*transaction.payStatus) : Json()});
    return IdGenerator::nameBasedUuid(PosJson::dump(name));
}

QCoro::Task<ApiResponse<BooleanResult>>
ChannelPayDataService::channelTransactionCompleteCallbackAsync(
    ChannelPaymentTransaction transaction)
{
    using Answer = ApiResponse<BooleanResult>;
    try {
        // Has to be set before the row is made below, because a retry finds its earlier row by
        // this id.
        transaction.requestID = transactionRequestID(transaction);
        // Replaces any total that came in. A base of 100.00 with a surcharge of 1.50 and no tip
        // gives 101.50.
        transaction.transactionAmount = zeroIfEmpty(transaction.baseAmount) +
                                        zeroIfEmpty(transaction.surcharge) +
                                        zeroIfEmpty(transaction.tipAmount);
        transaction.syncStatus = 1;

        const QString id = transaction.transactionId.value_or(QString()).trimmed();
        ChannelPaymentActivityDataService activities;
        auto finding = activities.getPayActivityByID(id);
        std::optional<ChannelPaymentActivity> activity = co_await finding;
        // Without a matching activity the transaction is still stored, with the deptCode it came
        // with.
        if (activity) {
            activity->surcharge = transaction.surcharge;
            activity->tips = transaction.tipAmount;
            // A refund of 101.50 is kept as -101.50 on the activity, while the transaction keeps
            // the amount unsigned and marks it with isRefund. The total was set above, so it can
            // be read without a check.
            activity->realAmount = transaction.isRefund ? -*transaction.transactionAmount
                                                        : *transaction.transactionAmount;
            activity->status = transaction.payStatus;
            activity->syncStatus = 1;
            activity->successTime = TimeText::nowUtcText();
            activity->channelTrxId = transaction.channelTrxId;
            transaction.deptCode = activity->deptCode;
        }

        ChannelPaymentTransactionDataService transactions;
        if (getProviderType(std::nullopt) == ProviderTypes::local) {
            // The activity's outcome and the answer it came from are kept together or not at all.
            const Json activityRow = activity ? RecordRows::toRow(*activity) : Json();
            // Made only after the activity's deptCode was copied in. The rows are captured by
            // value, so the write does not depend on this coroutine's objects.
            const Json transactionRow = RecordRows::toRow(transaction);
            auto writing = dbDataProvider().runInTransaction<int>(
                [id, activityRow, transactionRow](SqliteConnection &connection) {
                    int rows = 0;
                    // A null row stands for "no activity found" and skips the update.
                    if (!activityRow.is_null())
                        rows += DbOperations::updateRows(
                            connection, ChannelPaymentActivity::tableName(), activityRow,
                            {QStringLiteral("buzTrxID = ?"), {Json(id)}});
                    // With replace, a retry that carries the same requestID overwrites its row
                    // instead of failing on it or adding a second one.
                    rows +=
                        DbOperations::insertRow(connection, ChannelPaymentTransaction::tableName(),
                                                transactionRow, ConflictAlgorithm::replace);
                    return rows;
                });
            const int written = co_await writing;
            // The rows were written past the data service, so it is told here, once the write is
            // done. With an activity updated the count covers both tables, for example 1 + 1 = 2.
            transactions.onDataChanged(written, true);
        } else {
            // Two separate calls on this way. The activity goes first, and if its update fails the
            // transaction is not sent and the caller gets that message.
            if (activity) {
                auto updating = activities.updateAsync(*activity, id);
                const ApiResponse<int> updated = co_await updating;
                if (!updated.isSuccess())
                    co_return Answer::failure(updated.message);
            }
            auto adding = transactions.addAsync(transaction);
            const ApiResponse<int> added = co_await adding;
            if (!added.isSuccess())
                co_return Answer::failure(added.message);
        }
        // Reached only when no step above failed or threw, so true means that the answer is
        // stored.
        BooleanResult result;
        result.result = true;
        co_return Answer::success(std::move(result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
