/*
 * Works out how much cash a till's drawer should hold over a declaration period, and stores the
 * closing details of a declaration. Both summary queries take the same path: read a declaration,
 * fill a summary from it, choose a start, an end and a base amount, and hand these to
 * _withMovements, which adds the cash movements and the expected amount. They differ in the base:
 * the query for the latest declaration builds on the summary's total, the query by id on the
 * opening amount. Errors thrown in either query become failed answers, while closing reports a
 * failed update only through its result flag.
 */
#include "cash_declaration_app_service.h"

#include "common/clock.h"
#include "common/pos_error.h"
#include "data/common/document_amounts.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "utils/decimal.h"
#include "utils/string_util.h"
#include "utils/time/time_text.h"

namespace {

// 365 days, however many the last year had.
constexpr qint64 s_noDeclarationLookBackSecs = 31'536'000;

// Counted cash plus the cash taken and put in, less the cash taken out.
JsonNumber expectedCash(const std::optional<JsonNumber> &counted,
                        const WillIncrementValue &movements)
{
    // With 100 counted, 250 received, 50 put in and 30 taken out, the drawer should hold 100 + 250
    // + 50 - 30 = 370.
    return DocumentAmounts::money(DocumentAmounts::of(counted) +
                                  DocumentAmounts::of(movements.cashReceived) +
                                  DocumentAmounts::of(movements.cashIn) -
                                  DocumentAmounts::of(movements.cashOut));
}

// Throws instead of returning a flag, so it must be called inside the query's try block, which
// turns the error into a failed answer. The query later dereferences deptCode and machineID
// without another test and relies on this check having passed.
void requireSummaryQueryText(const std::optional<QString> &value, const QString &name)
{
    if (!StringUtil::isNotEmptyString(value))
        throw PosError(InfraErrorCodes::parameterValidateError(name));
}

} // namespace

QCoro::Task<ApiResponse<CashDeclarationInfoDTO>>
CashDeclarationAppService::queryCurrentOpenningDeclarationSummaryAsync(
    CashDeclarationOpeningQC query)
{
    using Answer = ApiResponse<CashDeclarationInfoDTO>;
    try {
        requireSummaryQueryText(query.deptCode, QStringLiteral("deptCode"));
        requireSummaryQueryText(query.machineID, QStringLiteral("machineID"));
        CashDeclarationDataService declarations;
        auto read = declarations.queryLatestCashDeclaration(query);
        const ApiResponse<CashDeclarationReq> latest = co_await read;
        if (!latest.isSuccess())
            co_return latest.withoutData<CashDeclarationInfoDTO>();

        CashDeclarationInfoDTO summary;
        // A successful read without data means that no declaration was found, which is not an
        // error: the period then counts as closed with a zero base.
        if (!latest.data) {
            // The seconds are taken off the UTC instant before the conversion to local text, so
            // the span is exactly 365 x 86,400 seconds. Across a leap day the date shifts: 1 March
            // 2024 leads back to 2 March 2023.
            const QString yearAgo = TimeText::localText(
                Clock::instance().nowUtc().addSecs(-s_noDeclarationLookBackSecs));
            summary.startDateTime = yearAgo;
            summary.endDateTime = yearAgo;
            summary.totalAmount = JsonNumber(0);
            summary.closed = true;
        } else if (latest.data->isOpening) {
            summary.userCode = latest.data->userCode;
            summary.startDateTime = latest.data->startDateTime;
            summary.endDateTime = latest.data->endDateTime;
            summary.totalAmount = latest.data->totalAmount.value_or(0);
            summary.reason = latest.data->reason;
            summary.closed = false;
        } else {
            summary.userCode = latest.data->userCode;
            summary.reason = latest.data->reason;
            // Start and end both take the closing's end, because the movements are counted from
            // the summary's end; the total of the closed period is not carried into the new one.
            summary.startDateTime = latest.data->endDateTime;
            summary.endDateTime = latest.data->endDateTime;
            summary.totalAmount = JsonNumber(0);
            summary.closed = true;
        }
        // Base and start are copied out before the call below, since the summary is moved into it
        // and must not be read afterwards.
        const std::optional<JsonNumber> counted = summary.totalAmount;
        const QString start = summary.endDateTime.value_or(QString());
        auto complete = _withMovements(std::move(summary), *query.deptCode, *query.machineID, start,
                                       TimeText::nowLocalText(), counted);
        co_return Answer::success(co_await complete);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<CashDeclarationInfoDTO>>
CashDeclarationAppService::queryDeclarationSummaryByRequestID(QString requestID)
{
    using Answer = ApiResponse<CashDeclarationInfoDTO>;
    try {
        CashDeclarationDataService declarations;
        auto read = declarations.getByIdAsync(requestID);
        const ApiResponse<CashDeclarationReq> found = co_await read;
        if (!found.isSuccess())
            co_return found.withoutData<CashDeclarationInfoDTO>();
        // A read that worked but found no row is turned into an error here; the catch below makes
        // it a failed answer.
        if (!found.data)
            throw PosError(InfraErrorCodes::dataNotExists());
        const CashDeclarationReq &declaration = *found.data;

        CashDeclarationInfoDTO summary;
        summary.userCode = declaration.userCode;
        summary.startDateTime = declaration.startDateTime;
        summary.endDateTime = declaration.endDateTime;
        summary.totalAmount = declaration.totalAmount.value_or(0);
        summary.openingAmount = declaration.opening.value_or(0);
        summary.closingCashIn = declaration.closingCashIn.value_or(0);
        summary.reason = declaration.reason;
        summary.closed = !declaration.isOpening;
        summary.hundredDollar = declaration.hundredDollar;
        summary.fiftyDollar = declaration.fiftyDollar;
        summary.twentyDollar = declaration.twentyDollar;
        summary.tenDollar = declaration.tenDollar;
        summary.fiveDollar = declaration.fiveDollar;
        summary.twoDollar = declaration.twoDollar;
        summary.oneDollar = declaration.oneDollar;
        summary.fiftyCent = declaration.fiftyCent;
        summary.twentyCent = declaration.twentyCent;
        summary.tenCent = declaration.tenCent;
        summary.fiveCent = declaration.fiveCent;

        // A declaration without a start text falls back to its end.
        const QString start = StringUtil::isNotEmptyString(declaration.startDateTime)
                                  ? *declaration.startDateTime
                                  : declaration.endDateTime.value_or(QString());
        // A closed period is over: what happened after its end belongs to the next one.
        const QString end = summary.closed && StringUtil::isNotEmptyString(declaration.endDateTime)
                                ? *declaration.endDateTime
                                : TimeText::nowLocalText();
        // The base is the opening amount, not the total: with an opening of 100 and 250 received,
        // 350 is expected whatever totalAmount says.
        const std::optional<JsonNumber> counted = summary.openingAmount;
        auto complete =
            _withMovements(std::move(summary), declaration.deptCode.value_or(QString()),
                           declaration.machineID.value_or(QString()), start, end, counted);
        co_return Answer::success(co_await complete);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<BooleanResult>>
CashDeclarationAppService::closeCashDeclaration(CashDeclarationReq declaration)
{
    // Only these three columns are handed to the update. A missing reason or cash-in is written as
    // null, so it clears a stored value rather than keeping it.
    Json values = Json::object();
    values["syncStatus"] = 1;
    values["reason"] = declaration.reason ? Json(*declaration.reason) : Json(nullptr);
    values["closingCashIn"] =
        declaration.closingCashIn ? declaration.closingCashIn->toJson() : Json(nullptr);
    // A missing id becomes null, and in SQL an equals comparison with null matches no row, so the
    // result is then false.
    const SqlArgs args{declaration.requestID ? Json(*declaration.requestID) : Json(nullptr)};
    CashDeclarationDataService declarations;
    auto update =
        declarations.updateValuesAsync(std::move(values), QStringLiteral("requestID = ?"), args);
    const ApiResponse<int> updated = co_await update;
    BooleanResult result;
    // A failed update and an update that matched no row both give false; the caller cannot tell
    // them apart.
    result.result = updated.isSuccess() && updated.data.value_or(0) > 0;
    co_return ApiResponse<BooleanResult>::success(std::move(result));
}

// Parameters are taken by value because they must survive the suspensions at each co_await.
// Nothing is caught here: an exception reaches the caller where it awaits this task, inside its
// try block.
QCoro::Task<CashDeclarationInfoDTO>
CashDeclarationAppService::_withMovements(CashDeclarationInfoDTO summary, QString deptCode,
                                          QString machineID, QString start, QString end,
                                          std::optional<JsonNumber> counted)
{
    WillIncrementValue &movements = summary.willIncrementValue;
    CashFloatQuery floatQuery;
    floatQuery.deptCode = deptCode;
    floatQuery.machineID = machineID;
    floatQuery.startTime = start;
    floatQuery.endTime = end;
    CashFloatDataService floats;
    auto readFloats = floats.queryCashFlow(floatQuery);
    const ApiResponse<QList<CashFloatReq>> floatRows = co_await readFloats;
    if (floatRows.hasSuccessData()) {
        // The rows are summed as Decimal and converted once after the loop. An empty list still
        // sets both fields.
        Decimal cashIn;
        Decimal cashOut;
        for (const CashFloatReq &row : *floatRows.data) {
            cashIn += DocumentAmounts::of(row.cashIn);
            cashOut += DocumentAmounts::of(row.cashOut);
        }
        movements.cashIn = DocumentAmounts::money(cashIn);
        movements.cashOut = DocumentAmounts::money(cashOut);
    }
    ArPayActivityService payments;
    // The payments are selected by till and time only; the department narrows just the cash float
    // query above.
    auto readCash = payments.getPaymentCashSummary(start, end, machineID);
    const ApiResponse<PaymentCashSummaryDTO> cash = co_await readCash;
    // This must come after the float totals, which assign cashOut and would overwrite the
    // payments' share. With 20 taken out of the float and a payment cash-out of -5, cashOut
    // becomes 20 - (-5) = 25.
    if (cash.hasSuccessData()) {
        movements.cashReceived = cash.data->cashAmount;
        // Cash-out amounts of payments are negative: this adds the cash handed out.
        movements.cashOut =
            DocumentAmounts::money(DocumentAmounts::of(movements.cashOut) -
                                   DocumentAmounts::of(cash.data->cashOutAmount));
    }
    // Computed even when a read failed, from whatever the movements hold by then, so a summary is
    // returned in that case too.
    summary.expectedAmount = expectedCash(counted, movements);
    co_return summary;
}
