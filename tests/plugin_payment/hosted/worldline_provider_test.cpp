/*
 * Drives the Worldline provider with its hosted page running and a simulated peer booking the
 * money. Three tests call makeReady() first, since it stores the settings and brings the page to
 * its ready state; the configuration test starts from empty storage instead. A request goes from
 * the provider into the page, whose recorded calls lastCall() reads back, and on to m_peer, whose
 * ledger and request list show what was booked.
 */
#include "plugin_payment/hosted/hosted_page_fixture.h"

#include "common/unimplemented_error.h"
#include "vendors/worldline/worldline_provider.h"
#include "widgets/network_settings_dialog.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
namespace worldline_provider_test {

using namespace payment;
using payment::worldline::WorldlineProvider;

class WorldlineProviderTest : public HostedPageFixture {
protected:
    // Settings stored, as after a configuration; the page started by the provider.
    void makeReady()
    {
        // The settings have to be stored before the provider is built: in the configuration test,
        // where storage is empty, no view exists once loaded() has ended.
        awaitTask(LocalStorage::instance().setJSON(
            WorldlineProvider::settingsKey,
            Json{{"posId", "POS-2"}, {"host", "10.0.0.7"}, {"port", 8080}}));
        m_provider = std::make_unique<WorldlineProvider>(window());
        awaitTask(m_provider->loaded());
        ASSERT_TRUE(spinUntil([] {
            const EFTPOSUtilsView *view = EFTPOSUtilsService::view(WorldlineProvider::name);
            return view && view->injected();
        }, 60000));
        settle();
        // The ready delay runs on the fake clock, so it has to be moved by hand. Settling
        // afterwards lets what follows the ready signal, such as the init call, reach the page.
        clock().advance(EFTPOSUtilsView::readyDelayMs);
        settle();
    }
    // Returns the data of the latest page call with this name, since each match overwrites the one
    // before. The result is a null Json when no call matches or the answer can't be parsed.
    Json lastCall(const QString &name)
    {
        const std::optional<Json> calls = PosJson::tryParse(
            evaluate(EFTPOSUtilsService::view(WorldlineProvider::name),
                     QStringLiteral("JSON.stringify(window.hostedCalls)"))
                .toUtf8());
        Json found;
        for (const Json &call : calls.value_or(Json::array())) {
            if (call["name"] == name.toStdString())
                found = call["data"];
        }
        return found;
    }

    std::unique_ptr<WorldlineProvider> m_provider;
};

TEST_F(WorldlineProviderTest, APurchaseSendsNoSurchargeAndGetsTheRequestsBack)
{
    makeReady();
    // The stored settings went to the page at its ready signal.
    EXPECT_EQ(lastCall(QStringLiteral("init")),
              (Json{{"posId", "POS-2"}, {"host", "10.0.0.7"}, {"port", 8080}}));
    PurchaseRequest request;
    request.txnRef = QStringLiteral("W1");
    request.amount = 10;
    // 10 plus the tip of 1 is charged, so the ledger holds 1100 cents. The 0.3 surcharge is in
    // neither the page call nor the ledger, yet has to come back in the response, so it must be
    // taken from this request.
    request.tip = 1;
    request.surcharge = 0.3;
    TaskProbe<PurchaseResponse> paid(m_provider->purchaseAsync(request, true, window(), {}));
    settle();
    EXPECT_TRUE(EFTPOSUtilsService::isShown(WorldlineProvider::name));
    EXPECT_TRUE(EFTPOSUtilsService::view(WorldlineProvider::name)->canGoBack());
    ASSERT_TRUE(run([&] { return paid.done(); }));
    const Json sent = lastCall(QStringLiteral("purchase"));
    EXPECT_EQ(PosJson::dump(sent), QStringLiteral(R"({"txnRef":"W1","amount":10,"tips":1,"cashback":0})"));
    EXPECT_TRUE(paid.value().transSuccess());
    EXPECT_DOUBLE_EQ(paid.value().surcharge, 0.3);
    EXPECT_EQ(paid.value().amount, 10);
    EXPECT_EQ(paid.value().tip, 1);
    ASSERT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(m_peer.ledger().front().cents, 1100);
}

TEST_F(WorldlineProviderTest, ARefundReportedBareComesBackWithTheRequestsAmountAndReference)
{
    makeReady();
    // With bare reports on, the reference and the 7.5 checked at the end have to come from the
    // refund request.
    m_peer.setBareReports(true);
    RefundRequest refund;
    refund.txnRef = QStringLiteral("W2-R");
    refund.amount = 7.5;
    TaskProbe<RefundResponse> back(m_provider->refundAsync(refund, true, {}));
    ASSERT_TRUE(run([&] { return back.done(); }));
    EXPECT_EQ(PosJson::dump(lastCall(QStringLiteral("refund"))),
              QStringLiteral(R"({"txnRef":"W2-R","amount":7.5,"tips":0,"cashback":0})"));
    EXPECT_TRUE(back.value().transSuccess());
    EXPECT_EQ(back.value().txnRef, QStringLiteral("W2-R"));
    EXPECT_EQ(back.value().amount, 7.5);
}

TEST_F(WorldlineProviderTest, TheLookUpFailsAtOnceWithoutThePage)
{
    makeReady();
    const int before = int(m_peer.requests().size());
    EXPECT_THROW(awaitTask(m_provider->getTransactionAsync({QStringLiteral("W1"), {}})),
                 UnimplementedError);
    settle();
    EXPECT_EQ(int(m_peer.requests().size()), before);
}

TEST_F(WorldlineProviderTest, TheFirstConfigurationOffersTheDefaultsAndSavesAWholePort)
{
    m_provider = std::make_unique<WorldlineProvider>(window());
    awaitTask(m_provider->loaded());
    // Nothing stored: no page yet.
    EXPECT_EQ(EFTPOSUtilsService::view(WorldlineProvider::name), nullptr);
    Json saved;
    // config() completes while the dialog is still open; the callback gets the settings later, on
    // a valid save.
    awaitTask(m_provider->config(
        window(),
        [&saved](Json settings) -> QCoro::Task<> {
            saved = std::move(settings);
            co_return;
        },
        Json{{"posId", "POS-3"}, {"name", "QivPOS R"}, {"version", "1.0"}}));
    NetworkSettingsDialog *dialog = m_provider->settingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->hostField()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog->portField()->text(), QStringLiteral("80"));

    dialog->hostField()->setText(QStringLiteral("10.1.1"));
    dialog->save();
    EXPECT_EQ(dialog->hostError(), QStringLiteral("Please enter valid IP address"));
    EXPECT_TRUE(saved.is_null());
    // Both fields are trimmed, and the port is stored as a number, not as text. The callback gets
    // host and port alone, while the stored record also carries the posId given to config(); name
    // and version are in neither.
    dialog->hostField()->setText(QStringLiteral(" 10.1.1.9 "));
    dialog->portField()->setText(QStringLiteral(" 8080 "));
    dialog->save();
    FakeClock::drainEvents();
    EXPECT_EQ(saved, (Json{{"host", "10.1.1.9"}, {"port", 8080}}));
    EXPECT_EQ(awaitTask(LocalStorage::instance().getJSON(WorldlineProvider::settingsKey)),
              (Json{{"posId", "POS-3"}, {"host", "10.1.1.9"}, {"port", 8080}}));
    // Saving started the page.
    EXPECT_NE(EFTPOSUtilsService::view(WorldlineProvider::name), nullptr);
}

} // namespace worldline_provider_test
} // namespace
