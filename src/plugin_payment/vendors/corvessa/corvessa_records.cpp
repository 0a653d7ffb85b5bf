/*
 * Maps the cloud's JSON answers and the stored settings onto C++ records through field tables, and
 * works out the cloud's base address from the deployment data. Each record's schema() builds its
 * table once and hands out the same object from then on. The create answer and the polling answer
 * take their leading keys from two shared templates, so a change there reaches both at once.
 */
#include "vendors/corvessa/corvessa_records.h"

// These definitions answer the extern template lines at the end of the header, which stop other
// units from instantiating the schemas themselves. A record listed there without its line here may
// fail to link.
template class RecordSchema<payment::corvessa::Settings>;
template class RecordSchema<payment::corvessa::TransactionResponseData>;
template class RecordSchema<payment::corvessa::TransactionResponse>;
template class RecordSchema<payment::corvessa::PollingResponseData>;
template class RecordSchema<payment::corvessa::PollingResponse>;

namespace payment::corvessa {

namespace {
namespace corvessa_records {

// The keys both answers and both data records begin with, in order.
template<typename R> std::vector<FieldDef<R>> answerHead()
{
    using F = Fields<R>;
    // The member pointers name R, so the template fits a record type that has these six members.
    // The "data" object itself is required though the keys of dataHead inside it are not: "data":
    // {} gets past this table, an answer without "data" fails.
    return {F::text("transactionId", &R::transactionId).requiredKey(),
            F::text("transactionTimeStamp", &R::transactionTimeStamp).requiredKey(),
            F::text("merchantId", &R::merchantId).requiredKey(),
            F::text("deviceId", &R::deviceId).requiredKey(),
            F::text("transactionStatus", &R::transactionStatus).requiredKey(),
            F::record("data", &R::data).requiredKey()};
}

// The spelling of the keys differs from the outer answer and must stay so: "DeviceID" here and
// "deviceId" in answerHead both fill a member called deviceId, but in different records.
template<typename R> std::vector<FieldDef<R>> dataHead()
{
    using F = Fields<R>;
    return {F::text("PosVendor", &R::posVendor).whenPresent(),
            F::text("PosRegisterID", &R::posRegisterId).whenPresent(),
            F::text("PosBusinessName", &R::posBusinessName).whenPresent(),
            F::text("AmountTotal", &R::amountTotal).whenPresent(),
            F::text("DeviceID", &R::deviceId).whenPresent(),
            F::text("Function", &R::function).whenPresent()};
}

} // namespace corvessa_records
} // namespace

using namespace corvessa_records;

// The table is a function-local static, as in the other schemas here: it is built on the first
// call, whichever thread makes it, and the reference stays good until the program's end.
const RecordSchema<Settings> &Settings::schema()
{
    using F = Fields<Settings>;
    using R = Settings;
    static const RecordSchema<R> s{QStringLiteral("CorvessaSettings"),
                                   {F::text("baseUrl", &R::baseUrl).requiredKey(),
                                    F::text("id", &R::id).requiredKey(),
                                    F::text("posId", &R::posId).requiredKey(),
                                    F::text("businessName", &R::businessName).requiredKey()}};
    return s;
}

// A missing key, a value that is no text or a payment value that is no object gives an empty
// endpoint instead of an error. With only a "test" text under "corvessa", test is filled and
// production stays empty.
CorvessaEndpoints CorvessaEndpoints::fromDeployment(const Json &payment)
{
    const auto text = [](const Json &object, const char *key) {
        const auto it = object.is_object() ? object.find(key) : object.end();
        return it != object.end() && it->is_string() ? it->get<QString>() : QString();
    };
    const auto it = payment.is_object() ? payment.find("corvessa") : payment.end();
    const Json corvessa = it != payment.end() && it->is_object() ? *it : Json::object();
    return {text(corvessa, "test"), text(corvessa, "production")};
}

// All trailing slashes go first, so an endpoint ending in "//" still gets exactly one before
// "pos". An empty endpoint gives "/pos", not an empty text, so a missing one can't be found by
// testing this result for emptiness.
QString CorvessaEndpoints::baseUrl(bool testMode) const
{
    QString base = testMode ? test : production;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/pos");
}

const RecordSchema<TransactionResponseData> &TransactionResponseData::schema()
{
    using F = Fields<TransactionResponseData>;
    using R = TransactionResponseData;
    // The polling address is optional, so a create answer without it still reads; whoever wants to
    // poll must look whether it is there.
    static const RecordSchema<R> s{
        QStringLiteral("CorvessaTransactionResponseData"),
        F::spliced({dataHead<R>(), {F::text("PollingUrl", &R::pollingUrl).whenPresent()}})};
    return s;
}

const RecordSchema<TransactionResponse> &TransactionResponse::schema()
{
    using F = Fields<TransactionResponse>;
    using R = TransactionResponse;
    // The token is required here and has no place in the polling record, so a polling answer
    // without it can't be read as a create answer by mistake.
    static const RecordSchema<R> s{
        QStringLiteral("CorvessaTransactionResponse"),
        F::spliced({answerHead<R>(),
                    {F::text("merchantAccessToken", &R::merchantAccessToken).requiredKey()}})};
    return s;
}

const RecordSchema<PollingResponseData> &PollingResponseData::schema()
{
    using F = Fields<PollingResponseData>;
    using R = PollingResponseData;
    // Amounts are texts like the rest: "AmountTip": "150" is read, while the bare number 150 is a
    // value of another type.
    static const RecordSchema<R> s{
        QStringLiteral("CorvessaPollingResponseData"),
        F::spliced({dataHead<R>(), {
         F::text("Merchant", &R::merchant).whenPresent(),
         F::text("Company", &R::company).whenPresent(),
         F::text("RequestId", &R::requestId).whenPresent(),
         F::text("TransactionResult", &R::transactionResult).whenPresent(),
         F::text("Result", &R::result).whenPresent(),
         F::text("ResultText", &R::resultText).whenPresent(),
         F::text("AuthId", &R::authId).whenPresent(),
         F::text("AcquirerRef", &R::acquirerRef).whenPresent(),
         F::text("TerminalRef", &R::terminalRef).whenPresent(),
         F::text("CardPan", &R::cardPan).whenPresent(),
         F::text("CardType", &R::cardType).whenPresent(),
         F::text("AccountType", &R::accountType).whenPresent(),
         F::text("AmountSurcharge", &R::amountSurcharge).whenPresent(),
         F::text("AmountTip", &R::amountTip).whenPresent(),
         F::text("Timestamp", &R::timestamp).whenPresent(),
         F::text("Receipt", &R::receipt).whenPresent(),
         F::text("RequestTimestamp", &R::requestTimestamp).whenPresent(),
         F::text("ResponseTimestamp", &R::responseTimestamp).whenPresent()}})};
    return s;
}

const RecordSchema<PollingResponse> &PollingResponse::schema()
{
    using R = PollingResponse;
    // The polling answer adds no key of its own to the head; what became of the payment stands one
    // level down, in data.
    static const RecordSchema<R> s{QStringLiteral("CorvessaPollingResponse"), answerHead<R>()};
    return s;
}

} // namespace payment::corvessa
