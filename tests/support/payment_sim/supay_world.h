/*
 * Sets up payments for one test: it resets the process-wide singletons, starts a peer with a
 * certificate issued in the test's folder, and loads a provider pointed at it. A test constructs
 * the world, checks listening(), starts a sale or refund on the provider, and lets drive()
 * alternate short real waits with steps of the fake clock until the task's probe is done.
 * Settings, secrets and network access are shared by the whole process, so the destructor puts
 * them back and two worlds must not be alive at once.
 */
#pragma once

#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "supay/supay_peer.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/test_certificates.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/supay/supay_provider.h"

#include <QString>

#include <memory>

// A Supay gateway on loopback over HTTPS, its host in the deployment, the
// signing key in a SecretStore of the test's folder and a merchant id stored.
namespace supay_test_support {

inline const QString signingKey = QStringLiteral("Tk3vQ9sLm2Xw8RbN4cYd7HfJ1pZa6GuE");
inline const QString merchantId = QStringLiteral("10086");

class SupayWorld {
public:
    // The order matters: the stores are reset first, then the key, the trusted certificate, the
    // deployment and the merchant id are put in place, and the provider is made last because it
    // loads from them.
    explicit SupayWorld(const QString &folder)
        : m_certificates(folder)
    {
        payment::LogHelper::resetForTests();
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        PluginPayment::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
        m_secrets = std::make_shared<FileSecretStore>(folder + QStringLiteral("/secrets.json"));
        SecretStore::setInstance(m_secrets);
        m_secrets->write(payment::supay::signingKeyName(), signingKey);
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        NetworkAccess::shared()->addTrustedCertificates({m_certificates.caCertificate()});
        const TestCertificates::Identity identity =
            m_certificates.issueServer(QStringLiteral("supay-gateway"));
        // A constructor has no result to return, so a failure to listen is kept here for the test
        // to check through listening().
        m_listening = peer.listen(identity.certificate, identity.key);
        // The peer gets the same key as was written to the secret store above; with different keys
        // the two sides would not agree on signatures.
        peer.setSigningKey(signingKey);
        PluginPayment::instance().setDeployment(Json{{"supay", {{"host", peer.host()}}}});
        awaitTask(payment::LocalStorage::instance().setJSON(
            payment::supay::Settings::storageKey, Json{{"mchId", merchantId}}));
        makeProvider();
    }
    ~SupayWorld()
    {
        // The provider goes first, while the services and stores it was built on are still in
        // place.
        provider.reset();
        PluginPayment::resetForTests();
        // A fresh instance replaces the one that was given the test's CA, so later tests do not
        // inherit that trust.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        SecretStore::setInstance(nullptr);
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
        payment::LogHelper::resetForTests();
    }

    bool listening() const { return m_listening; }

    // As a restarted till makes it.
    void makeProvider()
    {
        // The new provider is constructed before the assignment destroys the old one, so both
        // exist for a moment. Stored settings and secrets stay as they are, which is what lets a
        // test look at recovery after a restart.
        provider = std::make_unique<payment::supay::SupayProvider>();
        awaitTask(provider->loaded());
    }

    static PurchaseRequest sale(const QString &ref, double amount, double tip = 0,
                                double surcharge = 0)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.tip = tip;
        request.surcharge = surcharge;
        request.currency = QStringLiteral("AUD");
        return request;
    }

    static RefundRequest refundOf(const QString &ref, const QString &original, double amount,
                                  double balance = 0)
    {
        RefundRequest request;
        request.txnRef = ref;
        request.originalTxnId = original;
        request.amount = amount;
        request.originalBalance = balance;
        request.currency = QStringLiteral("AUD");
        return request;
    }

    // The scanner's entry, once the scan dialog is up.
    bool scan(const QString &code = QStringLiteral("286512345678901234"))
    {
        // The dialog pointer is tested before isOpen() because there is no dialog until the
        // provider asks for a scan.
        if (!spinUntil([this] { return provider->scanDialog() && provider->scanDialog()->isOpen(); },
                       2000))
            return false;
        provider->scanDialog()->enter(code);
        return true;
    }

    // Steps of the clock, each after the sockets settle; a shown failure is
    // closed, and an open scan dialog scanned, as a cashier would when
    // closing and scanning are set.
    template<typename T>
    void drive(FakeClock &clock, TestUiHost &host, const TaskProbe<T> &probe, int steps = 300,
               bool closing = true, bool scanning = false)
    {
        // Running out of steps is not reported: with the default 300 the clock moves at most 300
        // times by 1000, then the method simply returns. The caller must check the probe
        // afterwards.
        for (int i = 0; i < steps && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 15);
            if (probe.done())
                break;
            // A scan uses up the step without moving the clock, so the provider can react to the
            // code before any timeout comes nearer.
            if (scanning && provider->scanDialog() && provider->scanDialog()->isOpen()) {
                scan();
                continue;
            }
            if (closing && host.buttons().contains(QStringLiteral("Close")))
                host.press(QStringLiteral("Close"));
            clock.advance(1000);
        }
    }

    SupayPeer peer;
    std::unique_ptr<payment::supay::SupayProvider> provider;
    // Shared with SecretStore, so a test can change or remove a key under the running provider.
    std::shared_ptr<FileSecretStore> m_secrets;

private:
    TestCertificates m_certificates;
    bool m_listening = false;
};

} // namespace supay_test_support
