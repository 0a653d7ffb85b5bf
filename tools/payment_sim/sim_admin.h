#pragma once

#include <QAbstractHttpServer>
#include <QString>

#include <memory>

class CashRecyclerPeer;
class CorvessaCloudPeer;
class FiservPeer;
class HuePayPeer;
class HttpRouter;
class LinklyPeer;
class PaymentBackendPeer;
class SupayPeer;
class TerminalApiPeer;

// The simulators' admin route over HTTP on loopback, as cloud_sim's: below
// "/admin/<vendor>/" it sets the next outcomes, adds and lists fault rules,
// and reads the charge ledger and the request log. A vendor not running
// answers 404.
class PaymentSimAdmin final : public QAbstractHttpServer {
public:
    PaymentSimAdmin(LinklyPeer *linkly, FiservPeer *fiserv);
    ~PaymentSimAdmin() override;

    // The cloud terminal's routes under "/admin/adyen/", with its backend's
    // branch terminals: POST /admin/adyen/terminals.
    void addAdyen(TerminalApiPeer *terminal, PaymentBackendPeer *backend);

    // Supay: the gateway's routes under "/admin/supay/".
    void addSupay(SupayPeer *gateway);
    // The QR gateway's routes under "/admin/huepay/", with the customer who
    // scans a shown code: POST /admin/huepay/scan {"url": link}.
    void addHuePay(HuePayPeer *gateway);
    // The cash recycler's routes under "/admin/consillion/", with its scripts:
    // POST /admin/consillion/scripts.
    void addConsillion(CashRecyclerPeer *recycler);
    // Corvessa: the card cloud's routes under "/admin/corvessa/".
    void addCorvessa(CorvessaCloudPeer *cloud);

    // 127.0.0.1 only; 0 picks a free port. False when it cannot listen.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }

    // The routes, one line each, for --help.
    static QString routeHelp();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    template<typename Peer> void addVendor(const QString &name, Peer *peer);

    std::shared_ptr<HttpRouter> m_router;
    quint16 m_port = 0;
};
