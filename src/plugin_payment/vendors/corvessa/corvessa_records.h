#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

// The cloud card terminal's settings and the records of its answers. Every
// answer record is strict: a missing required key or a value of another
// type fails the read.
namespace payment::corvessa {

// Stored as JSON under "corvessa_settings"; all four texts are required.
class Settings : public JsonRecord<Settings> {
public:
    static inline const QString storageKey = QStringLiteral("corvessa_settings");

    // The test or production endpoint with "/pos" behind it.
    QString baseUrl;
    // This register's id at the cloud: a time-based UUID made at the first pairing.
    QString id;
    QString posId;
    QString businessName;

    static const RecordSchema<Settings> &schema();
};

// The cloud's test and production endpoints, from the deployment's
// "payment" object: {"corvessa": {"test": ..., "production": ...}}.
struct CorvessaEndpoints {
    QString test;
    QString production;

    static CorvessaEndpoints fromDeployment(const Json &payment);
    // The endpoint with "/pos" behind it.
    QString baseUrl(bool testMode) const;
};

class TransactionResponseData : public JsonRecord<TransactionResponseData> {
public:
    std::optional<QString> posVendor;
    std::optional<QString> posRegisterId;
    std::optional<QString> posBusinessName;
    std::optional<QString> amountTotal;
    std::optional<QString> deviceId;
    std::optional<QString> function;
    // The absolute address to poll for the result.
    std::optional<QString> pollingUrl;

    static const RecordSchema<TransactionResponseData> &schema();
};

class TransactionResponse : public JsonRecord<TransactionResponse> {
public:
    QString transactionId;
    QString transactionTimeStamp;
    QString merchantId;
    QString deviceId;
    QString transactionStatus;
    TransactionResponseData data;
    QString merchantAccessToken;

    static const RecordSchema<TransactionResponse> &schema();
};

class PollingResponseData : public JsonRecord<PollingResponseData> {
public:
    std::optional<QString> posVendor;
    std::optional<QString> posRegisterId;
    std::optional<QString> posBusinessName;
    std::optional<QString> amountTotal;
    std::optional<QString> deviceId;
    std::optional<QString> function;
    std::optional<QString> merchant;
    std::optional<QString> company;
    std::optional<QString> requestId;
    // "OK-ACCEPTED", "OK-DECLINED", "OK-UNAVAILABLE", "OK-DELAYED",
    // "CANCELLED", "FAILED", "FAILED-INTERFACE".
    std::optional<QString> transactionResult;
    std::optional<QString> result;
    std::optional<QString> resultText;
    std::optional<QString> authId;
    std::optional<QString> acquirerRef;
    std::optional<QString> terminalRef;
    std::optional<QString> cardPan;
    std::optional<QString> cardType;
    std::optional<QString> accountType;
    // In cents.
    std::optional<QString> amountSurcharge;
    std::optional<QString> amountTip;
    std::optional<QString> timestamp;
    std::optional<QString> receipt;
    std::optional<QString> requestTimestamp;
    std::optional<QString> responseTimestamp;

    static const RecordSchema<PollingResponseData> &schema();
};

class PollingResponse : public JsonRecord<PollingResponse> {
public:
    static inline const QString completed = QStringLiteral("COMPLETED");

    QString transactionId;
    QString transactionTimeStamp;
    QString merchantId;
    QString deviceId;
    QString transactionStatus;
    PollingResponseData data;

    static const RecordSchema<PollingResponse> &schema();
};

} // namespace payment::corvessa

extern template class RecordSchema<payment::corvessa::Settings>;
extern template class RecordSchema<payment::corvessa::TransactionResponseData>;
extern template class RecordSchema<payment::corvessa::TransactionResponse>;
extern template class RecordSchema<payment::corvessa::PollingResponseData>;
extern template class RecordSchema<payment::corvessa::PollingResponse>;
