#pragma once

#include "common/payment_http_client.h"
#include "utils/form_query.h"
#include "vendors/supay/models/supay_records.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace payment::supay {

// What a gateway call came to: the answer when one could be read, and
// whether the request went out, since a request that went out unanswered
// may still have been carried out.
template<typename T> struct GatewayAnswer {
    std::optional<T> answer;
    bool sent = false;
    // The gateway itself answered that it could not serve the request (its
    // "success" not "true", no record of the kind asked): for a detail, the
    // transaction is unknown to it. A lost or unreadable answer is not one.
    bool refused = false;
    QString error;
};

// The gateway's trade server: signed GETs under "https://<host>/v1". Every
// request carries the partner id first and "sign" last; the signing key
// comes from the SecretStore, is never sent and nothing signed is logged.
class SupayClient {
public:
    static constexpr qint64 timeoutMs = 30'000;
    static inline const QString partnerId = QStringLiteral("11420");

    SupayClient();

    // The deployment's host (with any port); empty leaves no gateway.
    void setHost(const QString &host);
    const QString &baseUrl() const { return m_baseUrl; }

    // The sorted pairs, then "&key=" and the key; its MD5 in upper case signs.
    static QString signText(const QList<FormQuery::Entry> &params, const QString &key);
    static QString sign(const QList<FormQuery::Entry> &params, const QString &key);
    // The request's address: the pairs in the order given, "sign" last.
    QUrl signedUrl(const QString &path, const QList<FormQuery::Entry> &params,
                   const QString &key) const;

    QCoro::Task<GatewayAnswer<QrPurchaseResponse>> instantPay(QString mchId, QString qrcode,
                                                              QString txnRef, double money);
    QCoro::Task<GatewayAnswer<Transaction>> detail(QString trxid);
    QCoro::Task<GatewayAnswer<TxnRefundResponse>> refund(QString partnerTransId, QString txnRef,
                                                         double refundMoney);
    QCoro::Task<GatewayAnswer<QrRefundResponse>> queryRefund(QString thirdPartyRefundId);

private:
    QCoro::Task<GatewayAnswer<Json>> get(QString path, QList<FormQuery::Entry> params);
    template<typename T>
    QCoro::Task<GatewayAnswer<T>> read(QString path, QList<FormQuery::Entry> params);

    QString m_baseUrl;
    PaymentHttpClient m_client;
};

// Where the signing key lives in the SecretStore.
QString signingKeyName();

} // namespace payment::supay
