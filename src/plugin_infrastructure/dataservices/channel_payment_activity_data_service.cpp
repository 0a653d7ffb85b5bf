/*
 * Starts channel payments and refunds so that repeated starts of one reference share one stored
 * activity, and reads those activities back. A start is sent as a named action, whose registered
 * handler unpacks the command and runs the server node part. That part first looks up what a
 * refund may still take, then locks the references and decides in one transaction whether to
 * reuse, refuse or write a row. The answer is built from the row decided on. The refund look-up
 * reads the local tables first, subtracts earlier refunds, and asks the cloud only when it found
 * nothing.
 */
#include "channel_payment_activity_data_service.h"

#include "common/logging/log_util.h"
#include "dataservices/channel_payment_transaction_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "provider/restful_data_provider.h"
#include "schedule_task/document_locks.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

// Shared by the sending call and the handler registration; the two meet only through this name.
const QString ChannelPaymentActivityDataService::startChannelPayActivityAction =
    QStringLiteral("startChannelPayActivity");

namespace {

const QString s_adyen = QStringLiteral("Adyen");
// The SQL texts below spell this value out as status = 2 or payStatus = 2, so a change here must
// be made there too.
constexpr qint64 s_succeeded = 2;
// Compared with syncStatus, not with status, where newActivity uses a 1 of its own.
constexpr qint64 s_waitingForUpload = 1;

// What the start decided, under the lock and inside its transaction.
struct StartDecision {
    // The fresh row when one was written, the stored one when it is reused, and the stored row
    // standing in the way when the start is refused.
    ChannelPaymentActivity activity;
    bool reused = false;
    // The reference that may not be used again, when the start is refused.
    std::optional<QString> refusedKey;
};

// Reads on the caller's connection, so inside decideStart's transaction the look-up and the later
// insert work on the same state. Without a row of that reference the result is empty.
std::optional<ChannelPaymentActivity> storedActivity(SqliteConnection &connection,
                                                     const QString &key)
{
    std::optional<ChannelPaymentActivity> found;
    DbOperations::forEachRow(
        connection,
        QStringLiteral("SELECT * FROM %1 WHERE buzTrxID = ?")
            .arg(ChannelPaymentActivity::tableName()),
        {Json(key)},
        [&](Json &&row) {
            found = ChannelPaymentActivity::fromJson(row);
            return false;
        },
        true);
    return found;
}

// A succeeded activity stands for the same tender whatever its age.
bool sameTender(ChannelPaymentActivity stored, const ChannelPayCommand &command)
{
    // The parameter is a copy, so clearing the time leaves the caller's row, which goes into the
    // answer, unchanged.
    stored.paymentTime.reset();
    return stored.isSamePay(command.orderNo, command.orderVersion, command.payAmount,
                            command.cashOut, command.channel);
}

// A paid activity, or one whose outcome still waits for upload, is never
// written over: the cloud would lose what it recorded.
bool isProtected(const ChannelPaymentActivity &activity)
{
    return activity.status == s_succeeded || activity.syncStatus == s_waitingForUpload;
}

// Must run under the locks of both references and inside a transaction, as it writes on the
// strength of what it has just read. A row stored under the key is reused when it is paid for the
// same tender, waits for upload, or is the same pay. It causes a refusal when it is paid for
// another tender. Otherwise the fresh row is written, unless its own reference belongs to a
// protected row.
StartDecision decideStart(SqliteConnection &connection, const ChannelPayCommand &command,
                          const QString &key, const ChannelPaymentActivity &fresh)
{
    const std::optional<ChannelPaymentActivity> stored = storedActivity(connection, key);
    if (stored) {
        // Tested before the sync status: a paid row that also waits for upload must still be
        // refused to a different tender.
        if (stored->status == s_succeeded) {
            if (sameTender(*stored, command))
                return {*stored, true, std::nullopt};
            return {*stored, false, key};
        }
        // Reused without comparing the tender, because a new row of the same reference would
        // replace the outcome before it is uploaded.
        if (stored->syncStatus == s_waitingForUpload)
            return {*stored, true, std::nullopt};
        // Unlike in sameTender, the payment time stays set here, so isSamePay sees it.
        if (stored->isSamePay(command.orderNo, command.orderVersion, command.payAmount,
                              command.cashOut, command.channel))
            return {*stored, true, std::nullopt};
    }
    const QString freshKey = fresh.buzTrxID.value_or(QString());
    // The row may be stored under another reference than the one looked up. With buzTrxID A1 and
    // posRefId P7, the checks above cover A1 while the insert would replace P7, so P7 needs a
    // check of its own.
    if (freshKey != key) {
        const std::optional<ChannelPaymentActivity> other = storedActivity(connection, freshKey);
        if (other && isProtected(*other))
            return {*other, false, freshKey};
    }
    // When both references are equal, a stored row that gets here is neither paid nor waiting for
    // upload, so replacing it loses no recorded outcome.
    DbOperations::insertRow(connection, ChannelPaymentActivity::tableName(),
                            RecordRows::toRow(fresh), ConflictAlgorithm::replace);
    return {fresh, false, std::nullopt};
}

// Builds the row in memory only; decideStart may discard it in favour of a stored one.
ChannelPaymentActivity newActivity(const ChannelPayCommand &command)
{
    ChannelPaymentActivity activity;
    // An empty posRefId counts as absent. A filled one becomes the row's reference, so later
    // look-ups by buzTrxID must use it.
    activity.buzTrxID =
        command.posRefId && !command.posRefId->isEmpty() ? command.posRefId : command.buzTrxID;
    activity.deptCode = command.deptCode;
    activity.orderNo = command.orderNo;
    activity.orderVersion = command.orderVersion;
    activity.sessionID = command.sessionID;
    activity.opName = command.opName;
    activity.machineID = command.machineID;
    activity.surcharge = command.surcharge;
    activity.specialCharge = command.specialCharge;
    activity.tips = command.tips;
    activity.cashOut = command.cashOut;
    activity.channel = command.channel;
    activity.originalOrderNo = command.originalOrderNo;
    activity.linkToDevice = command.linkToDevice;
    activity.amount = command.payAmount;
    activity.paymentTime = TimeText::nowUtcText();
    // Differs from s_succeeded, so the refund queries and the paid branch of decideStart pass over
    // the row until its status changes.
    activity.status = 1;
    // No sync status: nothing goes up before the terminal has answered.
    return activity;
}

// The group with the most left to refund; the first of equals stays first.
std::optional<ChannelToRefundDTO> mostRefundable(QList<ChannelToRefundDTO> groups)
{
    // The last() below needs at least one element.
    if (groups.isEmpty())
        return std::nullopt;
    std::stable_sort(groups.begin(), groups.end(), [](ChannelToRefundDTO a, ChannelToRefundDTO b) {
        return a.getCanRefundAmount() < b.getCanRefundAmount();
    });
    return groups.last();
}

} // namespace

QCoro::Task<ApiResponse<PurchaseDto>>
ChannelPaymentActivityDataService::startChannelPayActivity(ChannelPayCommand command)
{
    // An exception becomes a failure answer, so the caller has one way to learn of an error.
    try {
        auto task = commonActionAsync<PurchaseDto>(startChannelPayActivityAction, command,
                                                   &PurchaseDto::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<PurchaseDto>::failure(e);
    }
}

QList<CustomActionHandler> ChannelPaymentActivityDataService::registerServerNodeActionHandlers()
{
    // The handler captures this, so the service must still exist whenever the action arrives. The
    // lambda is not a coroutine itself; it moves the command into the parameter of _startAction,
    // which keeps it across suspensions.
    return {CustomActionHandler::make<ChannelPayCommand>(
        startChannelPayActivityAction,
        [this](ChannelPayCommand command) { return _startAction(std::move(command)); },
        &ChannelPayCommand::fromJson)};
}

QCoro::Task<ApiResponse<ActionData>>
ChannelPaymentActivityDataService::_startAction(ChannelPayCommand command)
{
    auto task = _serverNodeStartChannelPayActivity(std::move(command));
    const ApiResponse<PurchaseDto> started = co_await task;
    // A success without data takes this way too, so the dereference below always has a value.
    if (!started.isSuccess() || !started.data)
        co_return started.withoutData<ActionData>();
    co_return ApiResponse<ActionData>::success(ActionData::of(*started.data));
}

QCoro::Task<ApiResponse<PurchaseDto>>
ChannelPaymentActivityDataService::_serverNodeStartChannelPayActivity(ChannelPayCommand command)
{
    using Answer = ApiResponse<PurchaseDto>;
    try {
        const QString key = command.buzTrxID.value_or(QString());
        // Refused before anything is locked or read, as unrelated starts without a reference would
        // otherwise share one key.
        if (key.isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("buzTrxID")));
        ChannelPaymentActivity fresh = newActivity(command);
        // A refund's paid transaction is found first, so that its row names it
        // and later look-ups net this refund from it.
        std::optional<ChannelToRefundDTO> group;
        const QString refunded = command.originalBuzTrxID.value_or(QString());
        // A refund is recognised by the original reference it names, not by the sign of its
        // amount. The look-up may ask the cloud, so it runs before the lock and keeps no other
        // start waiting. When it finds nothing, the start goes on without the original's id and
        // balance.
        if (!refunded.isEmpty()) {
            auto finding = _getToRefundDTO(command.deptCode.value_or(QString()),
                                           command.channel.value_or(QString()), refunded);
            group = co_await finding;
            if (group)
                fresh.originalChannelTrxId = group->channelTrxId;
        }

        // Two tills starting one reference through the node, or a start
        // racing a retry, take their turns from the read to the write.
        QStringList keys{DocumentLocks::eftActivityKey(key),
                         DocumentLocks::eftActivityKey(fresh.buzTrxID.value_or(QString()))};
        // Both references are locked because decideStart reads both and writes the second. They
        // are the same when the command has no posRefId.
        auto locking = DocumentLocks::instance().lock(keys);
        DocumentLocks::Guard guard = co_await locking;
        // The lambda holds copies of its inputs, and fresh already carries the original
        // transaction id by now. Setting that id any later would miss the stored row.
        auto deciding = dbDataProvider().runInTransaction<StartDecision>(
            [command, key, fresh](SqliteConnection &connection) {
                return decideStart(connection, command, key, fresh);
            });
        const StartDecision decision = co_await deciding;
        // Released only after the transaction has ended, so the next start of the same reference
        // finds the row just written.
        guard.unlock();
        if (decision.refusedKey) {
            const QStringList used{*decision.refusedKey};
            co_return Answer::failure(
                Texts::lookupPositional(QStringLiteral("payment_reference_used"), used));
        }

        // Built from the decided row rather than the command, so a repeated start is answered with
        // what was stored the first time.
        PurchaseDto purchase = PurchaseDto::valueOf(decision.activity);
        if (group) {
            const QString resultText = group->resultText.value_or(QString());
            // Adyen refunds against its own reference; without one the
            // channel's id still lets the refund start.
            purchase.originalChannelTrxId = command.channel == s_adyen && !resultText.isEmpty()
                                                ? group->resultText
                                                : group->channelTrxId;
            purchase.originalChannelBalance = JsonNumber(group->getCanRefundAmount());
        }
        // False tells the caller that the answer describes an activity stored earlier, not one
        // this call wrote.
        purchase.isNewRequest = !decision.reused;
        co_return Answer::success(std::move(purchase));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Goes from the given reference to its paid row's order, and from there to that order's
// transactions on the channel. Errors of the local and the cloud look-up are logged and not passed
// on, so an empty result can mean either nothing refundable or two failed sources.
QCoro::Task<std::optional<ChannelToRefundDTO>>
ChannelPaymentActivityDataService::_getToRefundDTO(QString deptCode, QString channel,
                                                   QString buzTrxID)
{
    // Pins these reads to the local provider, whichever one the service uses otherwise.
    const CallOptions local{.providerType = ProviderTypes::local};
    const QString table = ChannelPaymentActivity::tableName();
    const QString grouping = QStringLiteral("group by deptCode,channelTrxId,currency,channel");
    std::optional<ChannelToRefundDTO> found;
    bool foundLocally = false;
    try {
        auto paying = rawQueryMapListAsync(
            QStringLiteral("SELECT orderNo FROM %1 WHERE deptCode = ? AND buzTrxID = ? AND "
                           "channel = ? AND status = 2 %2")
                .arg(table, grouping),
            {Json(deptCode), Json(buzTrxID), Json(channel)}, local);
        const ApiResponse<QList<Json>> paid = co_await paying;
        // Without a paid row of that reference, found stays empty and the cloud is asked.
        if (paid.data && !paid.data->isEmpty()) {
            // Kept as Json so that it is bound again with the type it was read with. A NULL order
            // number then equals no row.
            const Json orderNo = paid.data->first().value("orderNo", Json());
            // Takes in every paid transaction of the order on this channel, so the group chosen
            // later need not be the one the reference itself belongs to.
            auto grouped = rawQueryMapListAsync(
                QStringLiteral(
                    "SELECT deptCode, IFNULL(originalOrderNo, orderNo) AS originalOrderNo, "
                    "channelTrxId, currency, channel, SUM(surcharge) AS surcharge, SUM(tips) AS "
                    "tips, SUM(amount) AS amount, SUM(realAmount) AS realAmount FROM %1 WHERE "
                    "deptCode = ? AND orderNo = ? AND channel = ? AND status = 2 %2")
                    .arg(table, grouping),
                {Json(deptCode), orderNo, Json(channel)}, local);
            const ApiResponse<QList<Json>> groups = co_await grouped;
            QList<ChannelToRefundDTO> list;
            for (const Json &row : groups.data.value_or(QList<Json>()))
                list.append(ChannelToRefundDTO::fromJson(row));
            // Netting has to come before the choice. A transaction of 100 with 90 already refunded
            // has 10 left and must lose to an untouched one of 50.
            auto netting = _netOfRefunds(std::move(list), deptCode, channel, orderNo);
            list = co_await netting;
            found = mostRefundable(std::move(list));
            // Remembers the source, since only a local group needs the transaction look-up at the
            // end.
            foundLocally = found.has_value();
        }
    } catch (const std::exception &e) {
        logE(QStringLiteral("Local refund look-up of %1 failed").arg(buzTrxID), e);
    }
    if (!found) {
        try {
            ChannelToRefundQuery query;
            query.deptCode = deptCode;
            query.channel = channel;
            // The field carries the payment's reference, which is all this method was given to
            // identify the payment.
            query.orderNo = buzTrxID;
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            auto asking = cloud.listQueryAsync<ChannelToRefundDTO>(
                QStringLiteral("payment/to-refund-activity"), query, &ChannelToRefundDTO::fromJson);
            const ApiResponse<QList<ChannelToRefundDTO>> answer = co_await asking;
            if (answer.isSuccess() && answer.data)
                found = mostRefundable(*answer.data);
        } catch (const std::exception &e) {
            logE(QStringLiteral("Cloud refund look-up of %1 failed").arg(buzTrxID), e);
        }
    }
    // The local grouping selects no resultText, so it is fetched from the transactions table. If
    // no transaction matches, it stays as it was, and the start falls back to channelTrxId. This
    // read lies outside both try blocks, so an exception here goes to the caller.
    if (found && foundLocally && channel == s_adyen) {
        ChannelPaymentTransactionDataService transactions;
        auto reading = transactions.queryOneAsync(
            QStringLiteral("channelTrxId = ? AND payStatus = 2 AND transactionId IS NOT NULL AND "
                           "transactionId <> '' AND channel = ?"),
            std::nullopt, {Json(found->channelTrxId.value_or(QString())), Json(channel)}, local);
        const ApiResponse<ChannelPaymentTransaction> transaction = co_await reading;
        if (transaction.data)
            found->resultText = transaction.data->resultText;
    }
    co_return found;
}

// Takes groups with their full paid amounts and returns them reduced by the succeeded refunds,
// which are stored as rows with a negative amount.
QCoro::Task<QList<ChannelToRefundDTO>>
ChannelPaymentActivityDataService::_netOfRefunds(QList<ChannelToRefundDTO> groups, QString deptCode,
                                                 QString channel, Json orderNo)
{
    const CallOptions local{.providerType = ProviderTypes::local};
    // The succeeded refunds of the order's tenders on this channel: by the
    // transaction each names, or, for a row stored before refunds named
    // one, by the order alone.
    auto reading = rawQueryMapListAsync(
        QStringLiteral("SELECT IFNULL(originalChannelTrxId, '') AS original, SUM(ABS(amount)) AS refunded "
                       "FROM %1 WHERE deptCode = ? AND channel = ? AND status = 2 AND amount < 0 AND "
                       "(originalChannelTrxId IN (SELECT channelTrxId FROM %1 WHERE deptCode = ? AND "
                       "orderNo = ? AND channel = ? AND status = 2) OR (originalChannelTrxId IS NULL AND "
                       "originalOrderNo = ?)) GROUP BY IFNULL(originalChannelTrxId, '')")
            .arg(ChannelPaymentActivity::tableName()),
        {Json(deptCode), Json(channel), Json(deptCode), orderNo, Json(channel), orderNo}, local);
    const ApiResponse<QList<Json>> refunds = co_await reading;
    // A failed read must not pass for an order without refunds. The exception makes
    // _getToRefundDTO drop the local result and turn to the cloud, rather than offer the full
    // amount again.
    if (!refunds.isSuccess())
        throw std::runtime_error(refunds.message.toStdString());
    // Positive sums by original transaction id, as the query applies ABS to the negative amounts.
    QHash<QString, Decimal> refundedBy;
    for (const Json &row : refunds.data.value_or(QList<Json>())) {
        const Json original = row.value("original", Json(""));
        const Json amount = row.value("refunded", Json(0));
        refundedBy[QString::fromStdString(original.is_string() ? original.get<std::string>() : std::string())] +=
            Decimal::fromDouble(amount.is_number() ? amount.get<double>() : 0.0);
    }
    // An unnamed refund can only be told apart when the order paid once on the channel.
    const Decimal unnamed = refundedBy.value(QString());
    // With several groups the sum is logged only: taking it from each would count one refund more
    // than once.
    if (!unnamed.isZero() && groups.size() != 1)
        logE(QStringLiteral("Refunds of %1 that name no transaction are not netted")
                 .arg(QString::fromStdString(orderNo.is_string() ? orderNo.get<std::string>() : std::string())),
             QString());
    for (ChannelToRefundDTO &group : groups) {
        Decimal refunded = refundedBy.value(group.channelTrxId.value_or(QString()));
        // A single group bears both kinds: 10 refunded by name and 5 without one make 15.
        if (groups.size() == 1)
            refunded += unnamed;
        if (refunded.isZero())
            continue;
        // With 100 refundable and 30 refunded, 70 is left. With 120 refunded, the difference of
        // -20 becomes 0, so a negative balance is never handed on.
        const Decimal left = Decimal::fromDouble(group.getCanRefundAmount()) - refunded;
        const double remaining = left.sign() < 0 ? 0.0 : left.toDouble();
        // Both amounts get the same remainder, so either one reads as net. The group's surcharge
        // and tips keep their full sums.
        group.amount = JsonNumber(remaining);
        group.realAmount = JsonNumber(remaining);
    }
    co_return groups;
}

QCoro::Task<std::optional<ChannelPaymentActivity>>
ChannelPaymentActivityDataService::getPayActivityByID(QString buzTrxID, CallOptions call)
{
    if (buzTrxID.isEmpty())
        co_return std::nullopt;
    auto task = getByIdAsync(buzTrxID, std::nullopt, std::move(call));
    ApiResponse<ChannelPaymentActivity> answer = co_await task;
    // Only the data is passed on, so the caller cannot tell a failed read from a missing row.
    co_return std::move(answer.data);
}

// Asks for a channel transaction id but not for a status, so the activity found need not have
// succeeded.
QCoro::Task<std::optional<ChannelPaymentActivity>>
ChannelPaymentActivityDataService::selectOrderNoPayment(QString orderNo, qint64 linkType)
{
    // A linkType of -1 is answered as no payment, without a read.
    if (orderNo.isEmpty() || linkType == -1)
        co_return std::nullopt;
    // Through the service's own provider: a client asks the node's table.
    auto task = queryOneAsync(
        QStringLiteral("orderNo = ? AND linkToDevice = ? AND channelTrxId IS NOT NULL AND "
                       "channelTrxId <> ''"),
        std::nullopt, {Json(orderNo), Json(linkType)});
    ApiResponse<ChannelPaymentActivity> answer = co_await task;
    co_return std::move(answer.data);
}

// An empty optional means that the read failed, an empty list that no row matched. No order is
// requested, so callers should not rely on one.
QCoro::Task<std::optional<QList<ChannelPaymentActivity>>>
ChannelPaymentActivityDataService::queryChannelPayAsync(ChannelPayQuery query)
{
    const auto valueOf = [](const std::optional<QString> &text) {
        // An absent value is bound as NULL, which equals no row. Machine, department and order
        // number are therefore required in effect, while the filters further down are skipped when
        // absent.
        return text ? Json(*text) : Json();
    };
    QString where = QStringLiteral("machineID = ? AND deptCode = ? AND orderNo = ?");
    // The arguments are positional: each condition added below must append its values in the order
    // of its placeholders.
    SqlArgs args{valueOf(query.machineID), valueOf(query.deptCode), valueOf(query.orderNo)};
    if (query.orderVersion && !query.orderVersion->isEmpty()) {
        where += QStringLiteral(" AND orderVersion = ?");
        args.append(Json(*query.orderVersion));
    }
    if (query.channel && !query.channel->isEmpty()) {
        // The names are taken as they are: "Tyro, eftpos" names " eftpos".
        const QStringList names = query.channel->split(QLatin1Char(','));
        QStringList marks;
        // One placeholder for each name: "A,B" gives channel IN (?, ?) with the arguments A and B.
        for (const QString &name : names) {
            marks.append(QStringLiteral("?"));
            args.append(Json(name));
        }
        where += QStringLiteral(" AND channel IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    // Only presence is tested, so a linkToDevice of 0 filters as well, whereas an empty text in
    // the other optional fields counts as not given.
    if (query.linkToDevice) {
        where += QStringLiteral(" AND linkToDevice = ?");
        args.append(Json(*query.linkToDevice));
    }
    if (query.buzTrxID && !query.buzTrxID->isEmpty()) {
        where += QStringLiteral(" AND buzTrxID = ?");
        args.append(Json(*query.buzTrxID));
    }
    QueryListArgs list;
    list.whereSql = where;
    list.whereArgs = std::move(args);
    auto task = queryListAsync(std::move(list));
    ApiResponse<QList<ChannelPaymentActivity>> answer = co_await task;
    if (!answer.isSuccess())
        co_return std::nullopt;
    // A success without data becomes an empty list, which keeps the empty optional for failures.
    co_return answer.data.value_or(QList<ChannelPaymentActivity>());
}
