#pragma once

#include "common/json.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QStringList>

// The maker's payment-record backend on loopback, under "/api/vs". Every
// call must carry a "Sign" that it recomputes with the system key it was
// given; a wrong one is refused with 401. It keeps the payment records and
// answers the branch's terminal list as set.
class PaymentBackendPeer final : public QAbstractHttpServer {
public:
    struct Record {
        QString id;
        Json created;
        QList<Json> updates;
    };
    struct SeenCall {
        QByteArray method;
        QString path;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool signOk = false;
        // The text the sign digests, as the peer rebuilt it.
        QString signText;
    };

    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    void setSystemKey(const QString &key) { m_systemKey = key; }
    void setTerminals(const QString &balanceAccountId, const QStringList &terminalIds);
    // The next create fails with this status (0: none).
    void failNextCreate(int status) { m_failCreate = status; }
    void failNextUpdate(int status) { m_failUpdate = status; }

    const QList<Record> &records() const { return m_records; }
    const QList<SeenCall> &calls() const { return m_calls; }
    void reset();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    QString m_systemKey;
    QString m_balanceAccountId;
    QStringList m_terminalIds;
    int m_failCreate = 0;
    int m_failUpdate = 0;
    QList<Record> m_records;
    QList<SeenCall> m_calls;
};
