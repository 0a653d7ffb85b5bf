/*
 * Defines the JSON schemas of the cash machine's answers and turns payment and withdrawal states
 * into three display lines. Each schema() builds its field list once, on first use, and ties a
 * JSON key to a member; both cash modules draw their common keys from one helper. For display, the
 * records add up their amounts, then take the phase and state texts from the code tables. Numbers
 * become text through twoDecimals() and plainNumber().
 */
#include "vendors/consillion/models/consillion_records.h"

#include "vendors/consillion/enums/consillion_codes.h"

// These match the extern template lines in the header, which stop other files from instantiating
// the schemas themselves. A new record needs both lines; with the header's alone, the link can
// fail on undefined members.
template class RecordSchema<payment::consillion::CurrencyAmount>;
template class RecordSchema<payment::consillion::Denomination>;
template class RecordSchema<payment::consillion::CashDetail>;
template class RecordSchema<payment::consillion::PaymentOperationStatus>;
template class RecordSchema<payment::consillion::WithdrawOperationStatus>;
template class RecordSchema<payment::consillion::StockStatus>;
template class RecordSchema<payment::consillion::BanknotesModuleStatus>;
template class RecordSchema<payment::consillion::CoinsModuleStatus>;
template class RecordSchema<payment::consillion::DeviceStatus>;
template class RecordSchema<payment::consillion::DeviceStatusResponse>;
template class RecordSchema<payment::consillion::DeviceContent>;
template class RecordSchema<payment::consillion::DeviceContentResponse>;
template class RecordSchema<payment::consillion::ContentAlert>;

namespace payment::consillion {

namespace {
namespace consillion_records {

// R is named by the caller and C is deduced, because the two can differ:
// &BanknotesModuleStatus::coverOpened has the type bool CashModuleState::*, since the base
// declares the member. The cast turns it into a pointer to a member of R, the record the field
// belongs to.
template<typename R, typename C> FieldDef<R> boolean(const char *key, bool C::*member)
{
    return Fields<R>::flag(key, static_cast<bool R::*>(member), FlagRead::booleanOnly,
                           FlagWrite::trueFalse)
        .requiredKey();
}

// The eight keys both cash modules carry.
template<typename R> std::vector<FieldDef<R>> moduleFields()
{
    using F = Fields<R>;
    // The members live in CashModuleState, but the fields are typed for R, so each module gets its
    // own list from this one definition. A key added here becomes required for both modules.
    return {F::text("errorArea", &R::errorArea).requiredKey(),
            F::text("deviceErrorCode", &R::deviceErrorCode).requiredKey(),
            boolean<R>("coverOpened", &R::coverOpened),
            boolean<R>("acceptorOpened", &R::acceptorOpened),
            boolean<R>("cleaningNecessary", &R::cleaningNecessary),
            F::text("inTrayStatus", &R::inTrayStatus).requiredKey(),
            F::text("outTrayStatus", &R::outTrayStatus).requiredKey(),
            F::text("status", &R::status).requiredKey()};
}

// The cause matters only after a fault: "faulted" with "deviceOffline" gives "Device Offline",
// while "running" gives "Operation in progress" whatever errorDescription holds. A cause not in
// the table gives "Status Unknown".
QString thirdLine(const QString &status, const QString &errorDescription)
{
    return status == QLatin1String("faulted") ? errorCode().getDesc(errorDescription)
                                              : operationStatus().getDesc(status);
}

} // namespace consillion_records
} // namespace

using consillion_records::boolean;

// QString::number() ignores the user's locale, so the separator is a dot everywhere.
QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", where seventeen would
// show 0.30000000000000004. The 'g' format turns to an exponent for very large or small values,
// such as "1e+15".
QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// amount must be present because the member starts at 0: a missingAmount without it would
// otherwise look like a payment with nothing left to pay.
const RecordSchema<CurrencyAmount> &CurrencyAmount::schema()
{
    using F = Fields<CurrencyAmount>;
    using R = CurrencyAmount;
    static const RecordSchema<R> s{QStringLiteral("CurrencyAmount"),
                                   {F::text("currency", &R::currency).requiredKey(),
                                    F::number("amount", &R::amount).requiredKey()}};
    return s;
}

// cashType is kept as the text that arrived; the schema does not compare it with the CashType
// codes.
const RecordSchema<Denomination> &Denomination::schema()
{
    using F = Fields<Denomination>;
    using R = Denomination;
    static const RecordSchema<R> s{QStringLiteral("Denomination"),
                                   {F::text("currency", &R::currency).requiredKey(),
                                    F::number("value", &R::value).requiredKey(),
                                    F::text("cashType", &R::cashType).requiredKey()}};
    return s;
}

// One line of a cash count: its money is denomination.value times quantity, as the withdrawal
// display works it out.
const RecordSchema<CashDetail> &CashDetail::schema()
{
    using F = Fields<CashDetail>;
    using R = CashDetail;
    static const RecordSchema<R> s{QStringLiteral("CashDetail"),
                                   {F::record("denomination", &R::denomination).requiredKey(),
                                    F::integer("quantity", &R::quantity).requiredKey()}};
    return s;
}

const RecordSchema<PaymentOperationStatus> &PaymentOperationStatus::schema()
{
    using F = Fields<PaymentOperationStatus>;
    using R = PaymentOperationStatus;
    // The four lists alone may be absent: they read as empty.
    static const RecordSchema<R> s{
        QStringLiteral("PaymentOperationStatus"),
        {F::text("paymentStatus", &R::paymentStatus).requiredKey(),
         F::recordList("depositCounting", &R::depositCounting),
         F::recordList("depositTotal", &R::depositTotal),
         F::recordList("dispenseCounting", &R::dispenseCounting),
         F::recordList("dispenseTotal", &R::dispenseTotal),
         F::record("missingAmount", &R::missingAmount).requiredKey(),
         F::text("status", &R::status).requiredKey(),
         F::text("errorDescription", &R::errorDescription).requiredKey()}};
    return s;
}

// Adds up the two total lists and leaves the counting lists aside; the missing amount is a single
// value and is copied. Deposits of 20 and 5.5 with no dispense total and 4.5 missing give 25.5, 0
// and 4.5. An empty list leaves its sum at 0.
PaymentAmounts PaymentOperationStatus::getAmounts() const
{
    PaymentAmounts amounts;
    for (const CurrencyAmount &entry : depositTotal)
        amounts.deposited += entry.amount;
    for (const CurrencyAmount &entry : dispenseTotal)
        amounts.dispensed += entry.amount;
    amounts.missing = missingAmount.amount;
    return amounts;
}

QStringList PaymentOperationStatus::getDisplay() const
{
    const PaymentAmounts amounts = getAmounts();
    // While something is missing the line shows it; at zero or below it shows the change paid out
    // so far. With 20 deposited, 0 missing and 2.5 dispensed it reads "Deposited: 20.00, Change:
    // 2.50". The test uses the unrounded value, so a remainder of 0.001 still shows as "Missing:
    // 0.00".
    const QString money =
        amounts.missing > 0
            ? QStringLiteral("Deposited: %1, Missing: %2")
                  .arg(twoDecimals(amounts.deposited), twoDecimals(amounts.missing))
            : QStringLiteral("Deposited: %1, Change: %2")
                  .arg(twoDecimals(amounts.deposited), twoDecimals(amounts.dispensed));
    // The full qualification is needed: inside the class, paymentStatus names the member, which
    // hides the table function.
    return {payment::consillion::paymentStatus().getDesc(this->paymentStatus), money,
            consillion_records::thirdLine(status, errorDescription)};
}

// dispenseCounting is listed without requiredKey(), like the lists of a payment status; the other
// three keys are required.
const RecordSchema<WithdrawOperationStatus> &WithdrawOperationStatus::schema()
{
    using F = Fields<WithdrawOperationStatus>;
    using R = WithdrawOperationStatus;
    static const RecordSchema<R> s{
        QStringLiteral("WithdrawOperationStatus"),
        {F::text("dispenseStatus", &R::dispenseStatus).requiredKey(),
         F::recordList("dispenseCounting", &R::dispenseCounting),
         F::text("status", &R::status).requiredKey(),
         F::text("errorDescription", &R::errorDescription).requiredKey()}};
    return s;
}

QStringList WithdrawOperationStatus::getDisplay() const
{
    // A withdrawal carries no total list, so the sum comes from the counted pieces: three of 20
    // and two of 0.5 give "Dispensed: 61.00". Nothing counted yet gives "Dispensed: 0.00".
    double dispensed = 0;
    for (const CashDetail &detail : dispenseCounting)
        dispensed += detail.denomination.value * double(detail.quantity);
    // Qualified for the same reason as in the payment's display: the member dispenseStatus hides
    // the function.
    return {payment::consillion::dispenseStatus().getDesc(this->dispenseStatus),
            QStringLiteral("Dispensed: ") + twoDecimals(dispensed),
            consillion_records::thirdLine(status, errorDescription)};
}

// The three texts are stored as sent, without a check against the code tables.
const RecordSchema<StockStatus> &StockStatus::schema()
{
    using F = Fields<StockStatus>;
    using R = StockStatus;
    static const RecordSchema<R> s{QStringLiteral("StockStatus"),
                                   {F::integer("id", &R::id).requiredKey(),
                                    F::text("status", &R::status).requiredKey(),
                                    F::text("stockType", &R::stockType).requiredKey(),
                                    F::text("cashMediaType", &R::cashMediaType).requiredKey()}};
    return s;
}

// Adds nothing to the shared keys; the class exists so that the banknote module has a schema of
// its own type.
const RecordSchema<BanknotesModuleStatus> &BanknotesModuleStatus::schema()
{
    using R = BanknotesModuleStatus;
    static const RecordSchema<R> s{QStringLiteral("BanknotesModuleStatus"),
                                   consillion_records::moduleFields<R>()};
    return s;
}

const RecordSchema<CoinsModuleStatus> &CoinsModuleStatus::schema()
{
    using F = Fields<CoinsModuleStatus>;
    using R = CoinsModuleStatus;
    // The coin module's own key is listed ahead of the eight shared ones, so the two lists are
    // joined instead of repeating the shared part.
    static const RecordSchema<R> s{
        QStringLiteral("CoinsModuleStatus"),
        F::spliced({{boolean<R>("hoppersDoorOpened", &R::hoppersDoorOpened)},
                    consillion_records::moduleFields<R>()})};
    return s;
}

// Unlike the lists of a payment status, stocksStatus is required, so an answer without it does not
// pass for a machine without stocks. errorCode is an integer here and has no text in the
// errorCode() table, whose keys are words.
const RecordSchema<DeviceStatus> &DeviceStatus::schema()
{
    using F = Fields<DeviceStatus>;
    using R = DeviceStatus;
    static const RecordSchema<R> s{
        QStringLiteral("DeviceStatus"),
        {F::text("globalStatus", &R::globalStatus).requiredKey(),
         F::integer("errorCode", &R::errorCode).requiredKey(),
         boolean<R>("blockingError", &R::blockingError),
         boolean<R>("inspectionRequired", &R::inspectionRequired),
         F::record("banknotesModuleStatus", &R::banknotesModuleStatus).requiredKey(),
         F::record("coinsModuleStatus", &R::coinsModuleStatus).requiredKey(),
         F::recordList("stocksStatus", &R::stocksStatus).requiredKey()}};
    return s;
}

// operationsAvailability must be present, but it is held as raw JSON, so keys inside it have no
// schema here.
const RecordSchema<DeviceStatusResponse> &DeviceStatusResponse::schema()
{
    using F = Fields<DeviceStatusResponse>;
    using R = DeviceStatusResponse;
    static const RecordSchema<R> s{
        QStringLiteral("DeviceStatusResponse"),
        {F::record("deviceStatus", &R::deviceStatus).requiredKey(),
         F::object("operationsAvailability", &R::operationsAvailability).requiredKey(),
         F::text("resolutionGifURL", &R::resolutionGifURL).requiredKey()}};
    return s;
}

// content is required even for a stock that holds nothing, which keeps an empty list apart from an
// absent one.
const RecordSchema<DeviceContent> &DeviceContent::schema()
{
    using F = Fields<DeviceContent>;
    using R = DeviceContent;
    static const RecordSchema<R> s{QStringLiteral("DeviceContent"),
                                   {F::recordList("content", &R::content).requiredKey(),
                                    F::integer("stockIndex", &R::stockIndex).requiredKey()}};
    return s;
}

// isPartial starts as false, so requiring the key prevents an answer that omits it from passing as
// complete.
const RecordSchema<DeviceContentResponse> &DeviceContentResponse::schema()
{
    using F = Fields<DeviceContentResponse>;
    using R = DeviceContentResponse;
    static const RecordSchema<R> s{
        QStringLiteral("DeviceContentResponse"),
        {F::recordList("deviceContent", &R::deviceContent).requiredKey(),
         boolean<R>("isPartial", &R::isPartial)}};
    return s;
}

// quantity has to be present because its starting value carries meaning: 0 counts as near empty,
// so an alert without the key would otherwise read as one. A quantity of 3 would mean near full.
const RecordSchema<ContentAlert> &ContentAlert::schema()
{
    using F = Fields<ContentAlert>;
    using R = ContentAlert;
    static const RecordSchema<R> s{QStringLiteral("ContentAlert"),
                                   {F::integer("machineId", &R::machineId).requiredKey(),
                                    F::record("denomination", &R::denomination).requiredKey(),
                                    F::integer("quantity", &R::quantity).requiredKey()}};
    return s;
}

} // namespace payment::consillion
