#pragma once

#include "api_server/node_identity.h"
#include "cash_recycler/cash_recycler_peer.h"
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/test_certificates.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"
#include "vendors/consillion/consillion_provider.h"
#include "vendors/consillion/utils/consillion_request.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The cash recycler's world for a test: the plug-in's store and secrets in a
// temporary folder, the simulated machine over HTTPS with a certificate of a
// test authority, pinned by the deployment (as a shop configures a machine
// with its own certificate), the deployment's login identity, the fake clock
// and a dialog host that lists what is open.
class ConsillionWorld {
public:
    static inline const QString appId = QStringLiteral("qivpos");

    // Untrusted: neither pinned nor its authority known.
    explicit ConsillionWorld(const QString &folder, bool trusted = true)
        : m_folder(folder)
        , m_pinned(trusted)
    {
        payment::LogHelper::resetForTests();
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        PluginPayment::resetForTests();
        payment::consillion::Request::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
        m_secrets = std::make_shared<FileSecretStore>(QDir(folder).filePath("secrets.json"));
        SecretStore::setInstance(m_secrets);
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        m_certificates = std::make_unique<TestCertificates>(folder);
        const TestCertificates::Identity identity =
            m_certificates->issueServer(QStringLiteral("recycler"));
        m_identity = identity;
        peer.listen(identity.certificate, identity.key);
        setDeployment(Json::object());
    }

    ~ConsillionWorld()
    {
        provider.reset();
        payment::consillion::Request::resetForTests();
        PluginPayment::resetForTests();
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        SecretStore::setInstance(nullptr);
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
        payment::LogHelper::resetForTests();
    }

    // The deployment's "consillion" object: the machine's host and the login
    // identity, with what extra is given.
    void setDeployment(Json extra)
    {
        Json part{{"host", peer.host()}, {"appId", appId}, {"username", appId}};
        if (m_pinned)
            part["peerPin"] = NodeIdentity::fingerprint(m_identity.certificate);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            part[it.key()] = it.value();
        PluginPayment::instance().setDeployment(Json{{"consillion", part}});
    }

    // As a restarted till makes it.
    void makeProvider()
    {
        provider.reset();
        provider = std::make_unique<payment::consillion::ConsillionProvider>();
        awaitTask(provider->loaded());
    }

    bool login() { return awaitTask(provider->connect()); }

    // The clock in steps of the operation poll, each after the sockets settle;
    // a cashier confirms an owed amount and leaves a fault by Exit when told.
    template<typename T>
    void drive(const TaskProbe<T> &probe, int steps = 400, bool cashierLeaves = true)
    {
        for (int i = 0; i < steps && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 25);
            if (probe.done())
                break;
            if (cashierLeaves)
                leaveFaults();
            clock->advance(500);
        }
    }
    void leaveFaults()
    {
        if (host->buttons().contains(QStringLiteral("OK")))
            host->press(QStringLiteral("OK"));
        else if (payment::consillion::TransactionView *view = provider->view();
                 view && view->exitShown())
            view->pressExit();
    }
    void settle(int ms = 50) { spinUntil([] { return false; }, ms); }

    static PurchaseRequest sale(const QString &ref, double amount)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.currency = QStringLiteral("AUD");
        return request;
    }
    static RefundRequest withdrawal(const QString &ref, double amount)
    {
        RefundRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.currency = QStringLiteral("AUD");
        return request;
    }

    // The preferences file and the plug-in's day logs, flushed.
    QStringList storedTexts() const
    {
        payment::LogHelper::instance().fileOutput().flush();
        QStringList files{Storage::storeFilePath()};
        QDirIterator logs(payment::LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
        while (logs.hasNext())
            files.append(logs.next());
        QStringList texts;
        for (const QString &file : files) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                texts.append(QString::fromUtf8(f.readAll()));
        }
        return texts;
    }

    const TestCertificates &certificates() const { return *m_certificates; }
    const TestCertificates::Identity &identity() const { return m_identity; }
    FileSecretStore &secrets() { return *m_secrets; }

    ScopedFakeClock clock;
    ScopedTestUiHost host;
    CashRecyclerPeer peer;
    std::unique_ptr<payment::consillion::ConsillionProvider> provider;

private:
    QString m_folder;
    bool m_pinned = true;
    std::shared_ptr<FileSecretStore> m_secrets;
    std::unique_ptr<TestCertificates> m_certificates;
    TestCertificates::Identity m_identity;
};
