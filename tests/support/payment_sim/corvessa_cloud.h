#pragma once

#include "common/service_locator.h"
#include "config/storage.h"
#include "corvessa/corvessa_cloud_peer.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/test_certificates.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/corvessa/corvessa_provider.h"

#include <memory>

// The card cloud over HTTPS on loopback, trusted through the process's
// authorities, named in the deployment as both the test and the
// production endpoint, with the plug-in's store open in `folder`.
class CorvessaCloudEnvironment {
public:
    static inline const QString registerId = QStringLiteral("7d444840-9dc0-11d1-b245-5ffdce74fad2");

    explicit CorvessaCloudEnvironment(const QString &folder)
        : m_certificates(folder)
    {
        payment::LogHelper::resetForTests();
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        PluginPayment::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        NetworkAccess::shared()->addTrustedCertificates({m_certificates.caCertificate()});
        const TestCertificates::Identity identity =
            m_certificates.issueServer(QStringLiteral("corvessa-cloud"));
        m_listening = cloud.listen(identity.certificate, identity.key);
        PluginPayment::instance().setDeployment(
            Json{{"corvessa", {{"test", cloud.origin()}, {"production", cloud.origin()}}}});
    }
    ~CorvessaCloudEnvironment()
    {
        PluginPayment::resetForTests();
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
        payment::LogHelper::resetForTests();
    }

    bool listening() const { return m_listening; }

    // Settings as a finished pairing leaves them, the register known to the cloud.
    payment::corvessa::Settings pairedSettings() const
    {
        payment::corvessa::Settings settings;
        settings.baseUrl = cloud.origin() + QStringLiteral("/pos");
        settings.id = registerId;
        settings.posId = QStringLiteral("POS7");
        settings.businessName = QStringLiteral("Corner Deli");
        return settings;
    }
    void storePaired()
    {
        cloud.addRegister(registerId);
        awaitTask(payment::LocalStorage::instance().setJSON(
            payment::corvessa::Settings::storageKey, pairedSettings().toJson()));
    }
    // As a restarted till makes it, with whatever settings are stored.
    std::unique_ptr<payment::corvessa::CorvessaProvider> makeProvider() const
    {
        auto provider = std::make_unique<payment::corvessa::CorvessaProvider>();
        awaitTask(provider->loaded());
        return provider;
    }

    // Steps of the clock until done: each waits until the provider's poll
    // is answered or the cloud holds it back, then moves the clock. With a
    // host given, a cashier closes whatever dialog ends with "Close".
    template<typename Done>
    void drive(FakeClock &clock, const payment::corvessa::CorvessaProvider &provider, Done done,
               int steps, qint64 stepMs = 1000, TestUiHost *closer = nullptr)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            spinUntil([&] { return done(); }, 3);
            spinUntil([&] { return done() || !provider.pollInFlight() || cloud.pollsInFlight() > 0; },
                      500);
            if (done())
                break;
            if (closer && closer->buttons().contains(QStringLiteral("Close")))
                closer->press(QStringLiteral("Close"));
            clock.advance(stepMs);
        }
    }

    CorvessaCloudPeer cloud;

private:
    TestCertificates m_certificates;
    bool m_listening = false;
};
