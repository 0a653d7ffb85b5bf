/*
 * Sets up the process-wide stores, network access and deployment that the payment provider works
 * from, points them at a simulated gateway, and resets them when the object goes out of scope. The
 * object has to exist before makeProvider is called, since the provider loads what the constructor
 * stored. Tests build requests with the static helpers, send them through the provider and read
 * what arrived from the public peer. Because the state is global, two of these objects must not
 * overlap.
 */
#pragma once

#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "huepay/huepay_peer.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"
#include "support/test_certificates.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/huePay/huepay_provider.h"

#include <QTemporaryDir>

#include <memory>

// The QR gateway on loopback with its credentials in a test SecretStore, the
// plug-in's store open, the gateway in the deployment and a merchant stored
// under "heupay_settings". Needs the fake clock and a dialog host in scope.
class HuePayGateway {
public:
    // Stepping by 7 through 36 characters visits each one before any repeats, as 7 and 36 share no
    // factor: the indexes start 3, 10, 17, 24. The key is the same on each call, so the stored
    // copy and the peer's copy match.
    static QString testSecretKey()
    {
        // 512 lower-case letters and digits, as the gateway issues them.
        QString key;
        const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
        for (int i = 0; i < 512; ++i)
            key.append(alphabet.at((i * 7 + 3) % alphabet.size()));
        return key;
    }
    static QString testAccessCode() { return QStringLiteral("0123456789abcdef0123456789abcdef"); }
    static Json storedSettings(const QString &method)
    {
        return Json{{"returnUrl", "https://shop.example.test/back"},
                    {"clientId", "M-100"},
                    {"methodType", method}};
    }

    explicit HuePayGateway(const QString &folder, const QString &method = QStringLiteral("SCANPAY"))
    {
        payment::LogHelper::resetForTests();
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        PluginPayment::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
        m_secrets = std::make_shared<FileSecretStore>(folder + QStringLiteral("/secrets.json"));
        SecretStore::setInstance(m_secrets);
        m_secrets->write(payment::huepay::HuePaySecrets::secretKey(), testSecretKey());
        m_secrets->write(payment::huepay::HuePaySecrets::accessCode(), testAccessCode());
        // A new NetworkAccess goes in before the test certificate is added, so that the added
        // trust belongs to this object's instance and can be dropped with it.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        m_certificates = std::make_unique<TestCertificates>(folder);
        NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
        const TestCertificates::Identity identity =
            m_certificates->issueServer(QStringLiteral("huepay-gateway"));
        // Has to come before baseUrl() is read for the deployment. A failure does not stop the
        // constructor; it is only kept for listening(), which a test should check first.
        m_listening = peer.listen(identity.certificate, identity.key);
        peer.setCredentials(testSecretKey().toUtf8(), testAccessCode().toUtf8());
        PluginPayment::instance().setDeployment(Json{{"huePay", {{"gateway", peer.baseUrl()}}}});
        awaitTask(payment::LocalStorage::instance().setJSON(
            payment::huepay::HuePaySettings::storageKey, storedSettings(method)));
    }
    // Runs while peer and the members still exist. Replacing NetworkAccess drops the one that was
    // given the test certificate, so later tests start without that trust.
    ~HuePayGateway()
    {
        PluginPayment::resetForTests();
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        SecretStore::setInstance(nullptr);
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
    }
    // A copy's destructor would reset the global state while the other object still relied on it.
    HuePayGateway(const HuePayGateway &) = delete;
    HuePayGateway &operator=(const HuePayGateway &) = delete;

    bool listening() const { return m_listening; }
    FileSecretStore &secrets() { return *m_secrets; }

    // As a restarted till makes it: the stored settings are read.
    static std::unique_ptr<payment::huepay::HuePayProvider> makeProvider()
    {
        auto provider = std::make_unique<payment::huepay::HuePayProvider>();
        awaitTask(provider->loaded());
        return provider;
    }

    static PurchaseRequest sale(const QString &ref, double amount)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.currency = QStringLiteral("AUD");
        request.items = {Json{{"name", "Goods Payment"}}};
        return request;
    }
    // In the reliability run the original is the refNo from the purchase response, not the till's
    // own txnRef.
    static RefundRequest refundOf(const QString &ref, const QString &original, double amount)
    {
        RefundRequest request;
        request.txnRef = ref;
        request.originalTxnId = original;
        request.amount = amount;
        request.currency = QStringLiteral("AUD");
        return request;
    }

    // Counts over everything in the peer's request list, so a test that wants the requests of one
    // step has to compare with an earlier count.
    int seen(const char *kind) const
    {
        int n = 0;
        for (const auto &request : peer.requests())
            n += request.kind == QLatin1String(kind) ? 1 : 0;
        return n;
    }

    HuePayPeer peer;

private:
    std::shared_ptr<FileSecretStore> m_secrets;
    std::unique_ptr<TestCertificates> m_certificates;
    bool m_listening = false;
};
