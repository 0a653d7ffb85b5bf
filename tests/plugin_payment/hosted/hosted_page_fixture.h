#pragma once

#include "common/secret_store.h"
#include "common/webview_provider/eftpos_utils_service.h"
#include "config/storage.h"
#include "hosted_pages/hosted_pages_peer.h"
#include "plugin_payment.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QWebEnginePage>

// Hosted pages on a real browser against the simulator's pages on
// loopback, on the fake clock. The page and its socket run in real time;
// the clock moves one second at a time once the page has had a moment.
class HostedPageFixture : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The browser's profile folder sits in the temporary folder: one per process.
        static QTemporaryDir temp;
        static const bool moved = [] {
            qputenv("TMPDIR", temp.path().toLocal8Bit());
            return true;
        }();
        Q_UNUSED(moved);
        payment::LogHelper::resetForTests();
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        PluginPayment::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
        m_secrets = std::make_shared<FileSecretStore>(path("secrets.json"));
        SecretStore::setInstance(m_secrets);
        ASSERT_TRUE(m_peer.listen());
        m_peer.setProcessingMs(3000);
        PluginPayment::instance().setDeployment(
            Json{{"spi", {{"host", m_peer.baseUrl()}}}, {"worldline", {{"host", m_peer.baseUrl()}}}});
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }
    void TearDown() override
    {
        payment::EFTPOSUtilsService::resetForTests();
        m_window.reset();
        PluginPayment::resetForTests();
        SecretStore::setInstance(nullptr);
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
        payment::LogHelper::resetForTests();
        FakeClock::drainEvents();
        TempFolderFixture::TearDown();
    }

    FakeClock &clock() { return m_clock.clock(); }
    TestUiHost &host() { return m_host.host(); }
    QPointer<QWidget> window() const { return m_window.get(); }

    // Until done or the clock ran `seconds` on.
    template<typename Done> bool run(Done done, int seconds = 60)
    {
        for (int i = 0; i <= seconds; ++i) {
            if (spinUntil([&] { return done(); }, 40))
                return true;
            if (i < seconds)
                clock().advance(1000);
        }
        return done();
    }
    // A moment for the page and its socket, the clock standing.
    static void settle(int ms = 150)
    {
        spinUntil([] { return false; }, ms);
    }

    // The page's own script result, as JSON text.
    static QString evaluate(payment::EFTPOSUtilsView *view, const QString &script)
    {
        QString answer;
        bool done = false;
        view->browser()->page()->runJavaScript(script, [&](const QVariant &value) {
            answer = value.toString();
            done = true;
        });
        spinUntil([&] { return done; }, 20000);
        return answer;
    }

    // Every line the plug-in wrote to its day files.
    static QString dayLog()
    {
        payment::LogHelper::instance().fileOutput().flush();
        QString text;
        QDirIterator logs(payment::LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
        while (logs.hasNext()) {
            QFile file(logs.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    std::shared_ptr<FileSecretStore> m_secrets;
    HostedPagesPeer m_peer;
    std::unique_ptr<QWidget> m_window;
};
