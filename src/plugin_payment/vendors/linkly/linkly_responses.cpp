/*
 * Turns the text of whole terminal frames into typed responses, and those responses into JSON with
 * the card data masked or blanked. A caller first asks getResponseType for the kind, then passes
 * that kind with the same message to stringToResponse, which reads the fields purely by position.
 * A missing required field throws PosError, while an unreadable number becomes 0 and an unreadable
 * date becomes empty. Parsing is stateless except for receipts, where the type of the last header
 * is remembered for the text that follows it.
 */
#include "linkly_responses.h"

#include "common/clock.h"
#include "extensions/field_extensions.h"
#include "utils/card_data_mask.h"
#include "utils/logger.h"
#include "utils/strict_number.h"

namespace payment::linkly {

namespace {

// Reads fixed-width fields in order, each from where the previous ended.
class FieldReader {
public:
    explicit FieldReader(QString body)
        : m_body(std::move(body))
    {
    }

    qsizetype position() const { return m_pos; }
    // Does no length check; running past the end shows up at the next read.
    void skip(int width) { m_pos += width; }

    // Moves the position even when the field is missing, so after one short read all later fields
    // of nonzero width are missing too and never pick up leftover characters.
    std::optional<QString> raw(int width)
    {
        const qsizetype start = m_pos;
        m_pos += width;
        if (m_body.size() < start + width)
            return std::nullopt;
        return m_body.mid(start, width);
    }
    // Returns the field with its padding; nothing is trimmed, so callers comparing values must
    // allow for trailing blanks.
    QString text(int width, const char *field) { return require(raw(width), field); }
    // Anything but "1" or "Y" counts as false, a lower-case "y" included; only a missing character
    // throws.
    bool flag(const char *field)
    {
        const QString c = text(1, field);
        return c == QLatin1String("1") || c == QLatin1String("Y");
    }
    // Numeric fields are unsigned and blank-padded; anything else reads 0.
    qint64 integer(int width, const char *field)
    {
        return StrictNumber::readInteger(text(width, field), {.padded = true}).value_or(0);
    }
    // An unreadable amount becomes 0 and so looks the same as a real zero; only a field cut short
    // throws.
    double amount(int width, const char *field)
    {
        const std::optional<Decimal> value =
            StrictNumber::read(text(width, field), {.point = true, .padded = true, .scale = 2});
        return value ? value->toDouble() : 0;
    }
    // Dates are optional: a missing or malformed one is logged at most and gives no value, so it
    // cannot cost the caller the rest of the answer. The position has already moved past the
    // field, and the next one is read from its right place.
    std::optional<QDateTime> date(int width, const QString &format)
    {
        const std::optional<QString> field = raw(width);
        if (!field)
            return std::nullopt;
        try {
            return buildDate(*field, format);
        } catch (const PosError &error) {
            LogHelper::instance().error(error.message());
            return std::nullopt;
        }
    }
    // Everything from here to the end, possibly empty.
    QString rest()
    {
        const QString tail = m_pos < m_body.size() ? m_body.mid(m_pos) : QString();
        m_pos = m_body.size();
        return tail;
    }

private:
    static QString require(std::optional<QString> value, const char *field)
    {
        if (!value)
            throw PosError(QStringLiteral("The terminal's answer is too short for ") +
                           QLatin1String(field));
        return *value;
    }

    // The pattern's offset in the format is used as the offset in the field, so both must line up
    // character by character. In "ddMMyyHHmmss", "MM" is at 2 and "mm" at 8, so "310125143000"
    // gives month 1 and minute 30; the search is case-sensitive, which keeps the two apart.
    static int part(const QString &field, const QString &format, const QString &pattern,
                    int fallback)
    {
        // A part the format does not name comes from the fallback; a part it names but that holds
        // no number throws instead.
        const qsizetype at = format.indexOf(pattern);
        if (at < 0)
            return fallback;
        const std::optional<qint64> value =
            StrictNumber::readInteger(QStringView(field).mid(at, pattern.size()));
        if (!value)
            throw PosError(
                QStringLiteral("Invalid date field '%1' for format %2").arg(field, format));
        return int(*value);
    }

    static QDateTime buildDate(const QString &field, const QString &format)
    {
        // Read once, so that all fallbacks come from the same moment even if the clock passes
        // midnight during the call.
        const QDateTime now = Clock::instance().nowLocal();
        int year = now.date().year();
        if (format.contains(QLatin1String("yyyy")))
            year = part(field, format, QStringLiteral("yyyy"), year);
        else if (format.contains(QLatin1String("yy")))
            year = year / 100 * 100 + part(field, format, QStringLiteral("yy"), year % 100);
        // With "ddMM" only day and month come from the field, so "3101" means 31 January of the
        // current year at the current time of day.
        const QDate day(year, part(field, format, QStringLiteral("MM"), now.date().month()),
                        part(field, format, QStringLiteral("dd"), now.date().day()));
        const QTime time(part(field, format, QStringLiteral("HH"), now.time().hour()),
                         part(field, format, QStringLiteral("mm"), now.time().minute()),
                         part(field, format, QStringLiteral("ss"), now.time().second()));
        // QDate and QTime accept impossible values without complaint and merely turn invalid, so
        // "3102" is caught here and not while its digits are read.
        if (!day.isValid() || !time.isValid())
            throw PosError(
                QStringLiteral("Invalid date field '%1' for format %2").arg(field, format));
        return QDateTime(day, time);
    }

    QString m_body;
    qsizetype m_pos = 0;
};

// Needs at least five characters; the caller passes eight, since text(8) throws on fewer. The last
// three are kept only in raw, and an unknown code becomes NotSet instead of failing the whole
// answer.
TxnFlags readFlags(const QString &raw)
{
    TxnFlags flags;
    flags.raw = raw;
    flags.flag1 = raw.at(0) == QLatin1Char('1');
    flags.flag2 = raw.at(1) == QLatin1Char('1');
    flags.cardEntry = CardEntryTypeExt().fromCode(raw.mid(2, 1)).value_or(CardEntryType::NotSet);
    flags.commsMethod =
        CommsMethodTypeExt().fromCode(raw.mid(3, 1)).value_or(CommsMethodType::NotSet);
    flags.currencyStatus =
        CurrencyStatusExt().fromCode(raw.mid(4, 1)).value_or(CurrencyStatus::NotSet);
    return flags;
}

// Everything from the merchant code to the cleared funds, in wire order;
// the caller reads the fields before and the date between.
template<typename DateSetter>
void readTxnFields(FieldReader &reader, TxnFields &out, DateSetter setDate)
{
    out.merchant = reader.text(2, "merchant");
    out.txnType = reader.text(1, "txnType");
    out.accountType = reader.text(7, "accountType");
    out.amtCash = reader.amount(9, "amtCash");
    out.amtPurchase = reader.amount(9, "amtPurchase");
    out.amtTip = reader.amount(9, "amtTip");
    // Read as a number, so leading zeros are lost: "001234" becomes 1234, and a code containing
    // letters becomes 0.
    out.authCode = reader.integer(6, "authCode");
    out.txnRef = reader.text(16, "txnRef");
    out.stan = reader.integer(6, "stan");
    out.caid = reader.text(15, "caid");
    out.catid = reader.text(8, "catid");
    out.dateExpiry = reader.text(4, "dateExpiry");
    out.dateSettlement = reader.date(4, QStringLiteral("ddMM"));
    // Both answers have this date at the same place but store it under different names, so the
    // caller supplies the assignment. It receives an empty optional if the date could not be read.
    setDate(reader.date(12, QStringLiteral("ddMMyyHHmmss")));
    out.cardType = reader.text(20, "cardType");
    out.pan = reader.text(20, "pan");
    out.track2 = reader.text(40, "track2");
    out.rrn = reader.text(12, "rrn");
    out.cardName = reader.integer(2, "cardName");
    out.txnFlags = readFlags(reader.text(8, "txnFlags"));
    out.balanceReceived = reader.flag("balanceReceived");
    out.availableBalance = reader.amount(9, "availableBalance");
    out.clearedFundsBalance = reader.amount(9, "clearedFundsBalance");
}

// A missing date gives a default Json value, so the key is still present in the result.
Json dateJson(const std::optional<QDateTime> &date)
{
    return date ? Json(date->toString(Qt::ISODateWithMs)) : Json();
}

Json flagsJson(const std::optional<TxnFlags> &flags)
{
    return flags ? flags->toJson() : Json();
}

} // namespace

Json TxnFlags::toJson() const
{
    return Json{{"flag1", flag1},
                {"flag2", flag2},
                {"cardEntry", CardEntryTypeExt().displayName(cardEntry)},
                {"commsMethod", CommsMethodTypeExt().displayName(commsMethod)},
                {"currencyStatus", CurrencyStatusExt().displayName(currencyStatus)}};
}

Json TxnResponse::toJson() const
{
    Json json = Json::object();
    json["txnType"] = txnType;
    json["merchant"] = merchant;
    json["cardType"] = cardType;
    json["cardName"] = cardName;
    json["rrn"] = rrn;
    json["dateSettlement"] = dateJson(dateSettlement);
    json["amtCash"] = amtCash;
    json["amtPurchase"] = amtPurchase;
    json["amtTip"] = amtTip;
    json["authCode"] = authCode;
    json["txnRef"] = txnRef;
    // The response object still holds the full card number, expiry and track data; only this JSON
    // form hides them. Anything written to a log or a record should therefore come from here and
    // not from the fields.
    json["pan"] = CardDataMask::maskPan(pan);
    // The keys stay, with empty text, so a consumer finds the same set of fields without the card
    // data.
    json["dateExpiry"] = "";
    json["track2"] = "";
    json["accountType"] = accountType;
    json["txnFlags"] = flagsJson(txnFlags);
    json["balanceReceived"] = balanceReceived;
    json["availableBalance"] = availableBalance;
    json["clearedFundsBalance"] = clearedFundsBalance;
    json["success"] = success;
    json["responseCode"] = responseCode;
    json["responseText"] = responseText;
    json["date"] = dateJson(date);
    json["catid"] = catid;
    json["caid"] = caid;
    json["stan"] = stan;
    json["purchaseAnalysisData"] = purchaseAnalysisData;
    return json;
}

// Differs from TxnResponse in carrying bankDateTime instead of date, a second success flag and the
// training mark. The purchase-analysis text is parsed but not written here; it has to be taken
// from the object.
Json LastTxnResponse::toJson() const
{
    Json json = Json::object();
    json["txnType"] = txnType;
    json["merchant"] = merchant;
    json["cardType"] = cardType;
    json["cardName"] = cardName;
    json["rrn"] = rrn;
    json["dateSettlement"] = dateJson(dateSettlement);
    json["bankDateTime"] = dateJson(bankDateTime);
    json["amtCash"] = amtCash;
    json["amtPurchase"] = amtPurchase;
    json["amtTip"] = amtTip;
    json["authCode"] = authCode;
    json["txnRef"] = txnRef;
    json["pan"] = CardDataMask::maskPan(pan);
    json["dateExpiry"] = "";
    json["track2"] = "";
    json["accountType"] = accountType;
    json["lastTransactionSuccess"] = lastTransactionSuccess;
    json["txnFlags"] = flagsJson(txnFlags);
    json["balanceReceived"] = balanceReceived;
    json["availableBalance"] = availableBalance;
    json["clearedFundsBalance"] = clearedFundsBalance;
    json["isTrainingMode"] = isTrainingMode;
    json["success"] = success;
    json["responseCode"] = responseCode;
    json["responseText"] = responseText;
    json["catid"] = catid;
    json["caid"] = caid;
    json["stan"] = stan;
    return json;
}

Json ReprintReceiptResponse::toJson() const
{
    // Receipt text is free-form and a card number may stand anywhere in it, so the whole text goes
    // through the mask.
    return Json{{"receiptText", CardDataMask::mask(receiptText)},
                {"success", success},
                {"responseCode", responseCode},
                {"responseText", responseText}};
}

std::optional<ResponseType> ResponseParser::getResponseType(const QString &message)
{
    // Five characters of "#" and length come before the type character at index 5, so six is the
    // least that can name a kind. In "#00073 " that character is "3".
    if (message.size() < 6)
        return std::nullopt;
    const std::optional<ResponseType> kind = ResponseTypeExt().fromCode(message.mid(5, 1));
    if (!kind)
        return std::nullopt;
    // Lets through just the kinds that have a branch in stringToResponse. A new kind must be added
    // in both places, or its messages are dropped here or parsed to nothing there.
    switch (*kind) {
    case ResponseType::logon:
    case ResponseType::transaction:
    case ResponseType::duplicateReceipt:
    case ResponseType::getLastTransaction:
    case ResponseType::receipt:
        return kind;
    default:
        return std::nullopt;
    }
}

Response ResponseParser::stringToResponse(ResponseType kind, const QString &message)
{
    if (message.isEmpty())
        throw ArgumentError(QStringLiteral("msg is null or zero length"));
    // Drops the "#" and the four length digits, so offset 0 of the body is the type character. The
    // branches that skip 2 pass over it and the character after it.
    const QString body = message.mid(5);
    FieldReader reader(body);
    switch (kind) {
    case ResponseType::transaction: {
        TxnResponse response;
        reader.skip(2);
        response.success = reader.flag("success");
        response.responseCode = reader.text(2, "responseCode");
        response.responseText = reader.text(20, "responseText");
        // The fields before take 2 + 1 + 2 + 20 = 25 characters and the shared ones 229, so a body
        // shorter than 254 throws, unless only the settlement or transaction date could be
        // missing, which the fixed order rules out. The purchase-analysis data starts at 254 and
        // may be empty.
        readTxnFields(reader, response,
                      [&](std::optional<QDateTime> date) { response.date = std::move(date); });
        response.purchaseAnalysisData = reader.rest();
        return response;
    }
    case ResponseType::getLastTransaction: {
        LastTxnResponse response;
        QString trained = body;
        // A type letter without case change (lower case, blank, digit) marks training mode.
        if (trained.size() > 28 && trained.at(28).toLower() == trained.at(28)) {
            response.isTrainingMode = true;
            // Restores the normal letter before parsing, so "p" is reported as txnType "P" and
            // only isTrainingMode tells the two apart. Blanks and digits stay as they are.
            trained[28] = trained.at(28).toUpper();
        }
        FieldReader lastReader(trained);
        // One flag more than in a transaction answer, so the shared fields start at 26 and the
        // purchase-analysis data at 255.
        lastReader.skip(2);
        response.success = lastReader.flag("success");
        response.lastTransactionSuccess = lastReader.flag("lastTransactionSuccess");
        response.responseCode = lastReader.text(2, "responseCode");
        response.responseText = lastReader.text(20, "responseText");
        readTxnFields(lastReader, response, [&](std::optional<QDateTime> date) {
            response.bankDateTime = std::move(date);
        });
        response.purchaseAnalysisData = lastReader.rest();
        return response;
    }
    case ResponseType::receipt: {
        ReceiptResponse response;
        response.type = body.mid(1, 1);
        // A receipt comes as a header naming its type and then a message with the text, which does
        // not repeat that type. Storing it in m_lastReceiptType links the two, so messages must be
        // parsed in the order they arrive.
        if (response.type != code(ReceiptType::ReceiptText)) {
            response.isHeader = true;
            m_lastReceiptType = response.type;
        } else {
            response.receiptText = body.mid(2);
        }
        return response;
    }
    case ResponseType::duplicateReceipt: {
        ReprintReceiptResponse response;
        reader.skip(2);
        response.success = reader.flag("success");
        response.responseCode = reader.text(2, "responseCode");
        response.responseText = reader.text(20, "responseText");
        // The receipt is whatever follows the first 25 characters and may be empty without an
        // error.
        response.receiptText = reader.rest();
        return response;
    }
    // The values are read only to check the layout: an answer under 25 characters throws, and the
    // returned LogonResponse is given none of them.
    case ResponseType::logon: {
        reader.skip(2);
        reader.flag("success");
        reader.text(2, "responseCode");
        reader.text(20, "responseText");
        // The longer form is optional. raw and date do not throw on missing characters, so a tail
        // that is cut short is still accepted.
        if (body.size() > 25) {
            reader.raw(8);
            reader.raw(15);
            reader.date(12, QStringLiteral("ddMMyyHHmmss"));
            reader.raw(6);
            reader.raw(16);
        }
        return LogonResponse{};
    }
    default:
        // Reached only by a caller that passes a kind getResponseType would have turned away; the
        // empty alternative tells it that nothing was parsed.
        return std::monostate{};
    }
}

} // namespace payment::linkly
