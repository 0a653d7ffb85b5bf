#pragma once

#include "common/json.h"
#include "linkly_codes.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace payment::linkly {

// The eight-character flags field; nothing of it is used but kept whole.
struct TxnFlags {
    bool flag1 = false;
    bool flag2 = false;
    CardEntryType cardEntry = CardEntryType::NotSet;
    CommsMethodType commsMethod = CommsMethodType::NotSet;
    CurrencyStatus currencyStatus = CurrencyStatus::NotSet;
    QString raw;

    Json toJson() const;
};

// The fields both transaction answers share. The JSON forms keep card data
// out: "pan" masked, "track2" and "dateExpiry" empty.
struct TxnFields {
    bool success = false;
    QString responseCode;
    QString responseText;
    QString merchant = QStringLiteral("00");
    QString txnType = QStringLiteral("P");
    QString accountType = QStringLiteral(" ");
    double amtCash = 0;
    double amtPurchase = 0;
    double amtTip = 0;
    qint64 authCode = 0;
    QString txnRef;
    qint64 stan = 0;
    QString caid;
    QString catid;
    QString dateExpiry;
    std::optional<QDateTime> dateSettlement;
    QString cardType;
    QString pan;
    QString track2;
    QString rrn;
    qint64 cardName = 0;
    std::optional<TxnFlags> txnFlags;
    bool balanceReceived = false;
    double availableBalance = 0;
    double clearedFundsBalance = 0;
};

struct TxnResponse : TxnFields {
    std::optional<QDateTime> date;
    QString purchaseAnalysisData = QStringLiteral("000");

    Json toJson() const;
};

struct LastTxnResponse : TxnFields {
    bool lastTransactionSuccess = false;
    std::optional<QDateTime> bankDateTime;
    QString purchaseAnalysisData = QStringLiteral("000");
    bool isTrainingMode = false;

    Json toJson() const;
};

struct ReceiptResponse {
    QString type = code(ReceiptType::Customer);
    QString receiptText;
    bool isHeader = false;
};

struct ReprintReceiptResponse {
    QString receiptText;
    bool success = false;
    QString responseCode;
    QString responseText;

    Json toJson() const;
};

struct LogonResponse {};

using Response = std::variant<std::monostate, TxnResponse, LastTxnResponse, ReceiptResponse,
                              ReprintReceiptResponse, LogonResponse>;

// Tells the kind of a whole frame and decodes the kinds the provider acts on.
class ResponseParser {
public:
    // None for a frame too short for a command code or a kind not decoded.
    static std::optional<ResponseType> getResponseType(const QString &message);
    // Throws ArgumentError for an empty message, PosError for a frame too
    // short for a field that must be there.
    Response stringToResponse(ResponseType kind, const QString &message);

    QString lastReceiptType() const { return m_lastReceiptType; }
    void clearLastReceiptType() { m_lastReceiptType.clear(); }

private:
    QString m_lastReceiptType;
};

} // namespace payment::linkly
