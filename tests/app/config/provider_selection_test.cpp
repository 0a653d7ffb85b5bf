/*
 * Checks which payment provider the configuration picks for the main terminal, the backup terminal
 * and QR payment, and what it then asks of it. The fixture gives the plugin a factory per vendor
 * that makes a recording provider, so no terminal is contacted. Departments and pairings are set
 * up as data, and the tests compare the recorded calls, the resulting type and the stored type.
 * The last tests drop the recorders and look at the plugin's own providers.
 */
#include "config/config_x_service.h"

#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "data/services/local_storage_service.h"
#include "plugin_payment.h"
#include "common/unimplemented_error.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/linkly/linkly_provider.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"
#include "support/log_capture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace provider_selection_test {

// Records what the configuration asks of it.
class RecordingProvider final : public BaseProvider {
public:
    using BaseProvider::BaseProvider;

    QCoro::Task<> init(Json settings, QPointer<QWidget> context) override
    {
        // Written down before the base call, which moves the settings away.
        calls.append(QStringLiteral("initialize ") + QString::fromStdString(settings.dump()));
        co_await BaseProvider::init(std::move(settings), context);
    }
    QCoro::Task<bool> connect() override
    {
        // Noted before the throw, so a failed attempt is recorded too.
        calls.append(QStringLiteral("connect"));
        if (failConnect)
            throw PosError(QStringLiteral("terminal offline"));
        co_return true;
    }
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done, Json settings) override
    {
        calls.append(QStringLiteral("configure ") + QString::fromStdString(settings.dump()));
        // A mark added on the way through: finding it in the next "initialize" proves that the
        // changed settings came back, not the ones sent.
        settings["paired"] = true;
        co_await BaseProvider::config(context, std::move(done), std::move(settings));
    }

    QStringList calls;
    bool failConnect = false;
};

// Replaces every vendor's provider with a recorder and gives the service the machine name that
// pair() uses.
class ProviderSelectionTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        useDepartment(QStringLiteral("D001"));
        Storage::resetForTests();
        PluginPayment::resetForTests();
        for (Vendor vendor : {Vendor::linkly, Vendor::fiserv, Vendor::worldline, Vendor::stripe,
                              Vendor::spi, Vendor::corvessa, Vendor::consillion, Vendor::supay,
                              Vendor::adyen, Vendor::huePay})
            PluginPayment::instance().setProviderFactory(
                vendor, [this](Vendor v, QPointer<QWidget>) {
                    // The flag is copied when the provider is made, so a test must set
                    // m_failConnect before the configuration first asks for one.
                    auto provider = std::make_shared<RecordingProvider>(v);
                    provider->failConnect = m_failConnect;
                    return provider;
                });
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        m_config->machineID = QStringLiteral("POS-01");
    }
    void TearDown() override
    {
        m_config.reset();
        // The factories point at this fixture, so they must be gone before it is.
        PluginPayment::resetForTests();
        Storage::resetForTests();
        CloudSimFixture::TearDown();
    }

    static RecordingProvider *recording(const std::shared_ptr<BaseProvider> &provider)
    {
        // Null when there is no provider or it is not a recorder, so a test should check it before
        // use.
        return dynamic_cast<RecordingProvider *>(provider.get());
    }

    // Puts a department straight into the service. The link is the terminal type the department
    // prescribes; nullopt means it prescribes none.
    void department(std::optional<qint64> eftposLink)
    {
        DeptBriefDTO dept;
        dept.deptName = QStringLiteral("City Shop");
        dept.eftposLink = eftposLink;
        m_config->deptInfo = dept;
    }

    // Gives POS-01 a pairing in the simulated cloud. The type may differ from the department's,
    // which is what one of the tests relies on.
    void pair(qint64 type)
    {
        Json row{{"machineID", "POS-01"}, {"eftposType", type}, {"eftPosAddress", "10.0.0.7"},
                 {"eftPort", 2011}};
        sim().admin("POST", QStringLiteral("rows/eft-machines"), Json::array({row}));
    }

    static std::optional<qint64> storedType(const char *key)
    {
        // nullopt means nothing was ever written, which is different from a stored 0.
        return awaitTask(Storage::instance().getInt(QString::fromLatin1(key)));
    }

    std::shared_ptr<ConfigXService> m_config;
    bool m_failConnect = false;
};

TEST_F(ProviderSelectionTest, AnUnchosenTypeComesFromTheDepartmentAndItsCloudPairing)
{
    // Department and pairing agree on 11, the only way to get a configured and stored type out of
    // -1.
    department(11);
    pair(11);
    m_config->eftPosType = -1;
    awaitTask(m_config->initEftPosProvider());

    EXPECT_EQ(m_config->eftPosType, 11);
    ASSERT_TRUE(m_config->eftPosProvider);
    EXPECT_EQ(m_config->eftPosProvider->vendor(), Vendor::adyen);
    RecordingProvider *adyen = recording(m_config->eftPosProvider);
    // Configuring and connecting go on after initEftPosProvider() has returned, so the test waits
    // for the last call before comparing.
    spinUntil([adyen] { return adyen->calls.contains("connect"); });
    // Left without its closing brace on purpose: the "configure" line closes it at once, the
    // second "initialize" line first adds the mark. The comparison is on text, so the order of the
    // keys matters too.
    const QString pairing =
        QStringLiteral(R"({"host":"10.0.0.7","port":2011,"posId":"POS-01",)"
                       R"("name":"QivPOS R","version":"%1","businessName":"City Shop")")
            .arg(m_config->version);
    // The provider's resulting settings are what it is then initialised with.
    EXPECT_EQ(adyen->calls, (QStringList{R"(initialize {"env":"prod"})",
                                         "configure " + pairing + "}",
                                         "initialize " + pairing + R"(,"paired":true})",
                                         "connect"}));
    // The choice is written to the store, so the next start finds a chosen type.
    EXPECT_EQ(storedType("brannix_eftpos_type"), 11);
}

TEST_F(ProviderSelectionTest, APairingOfAnotherTypeLeavesTheTerminalUnconfiguredAndUnstored)
{
    // The department prescribes 11 but the cloud pairing is for type 4, so its address must not be
    // used for this terminal.
    department(11);
    pair(4);
    m_config->eftPosType = -1;
    awaitTask(m_config->initEftPosProvider());
    // The pairing's answer is awaited through the simulator's request log.
    spinUntil([this] {
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == "/api/eft/eftMachine")
                return true;
        return false;
    });
    RecordingProvider *adyen = recording(m_config->eftPosProvider);
    ASSERT_NE(adyen, nullptr);
    // The terminal is created and started, but neither configured nor connected.
    EXPECT_EQ(adyen->calls, QStringList{R"(initialize {"env":"prod"})"});
    // Not stored, so the type stays open and can be resolved again at a later start.
    EXPECT_EQ(storedType("brannix_eftpos_type"), std::nullopt);
}

// An unchosen type without a department link ends as 0. Types 5 and 8 keep their number but get no
// provider. The rest get their vendor's provider and are connected.
TEST_F(ProviderSelectionTest, MainTerminalTypes)
{
    const struct {
        const char *name;
        qint64 type;
        std::optional<qint64> deptLink;
        bool hasDept;
        std::optional<Vendor> vendor;
        qint64 typeAfter;
        // What the recorder must hold afterwards, in order; empty for rows without a provider.
        QStringList calls;
    } cases[] = {
        {"no department", -1, std::nullopt, false, std::nullopt, 0, {}},
        {"department without link", -1, std::nullopt, true, std::nullopt, 0, {}},
        {"none", 0, std::nullopt, false, std::nullopt, 0, {}},
        {"Linkly", 4, std::nullopt, false, Vendor::linkly, 4, {"connect"}},
        {"no vendor", 5, std::nullopt, false, std::nullopt, 5, {}},
        {"Worldline", 6, std::nullopt, false, Vendor::worldline, 6, {"connect"}},
        {"Fiserv", 7, std::nullopt, false, Vendor::fiserv, 7, {"connect"}},
        {"Stripe is no terminal here", 8, std::nullopt, false, std::nullopt, 8, {}},
        {"SPI", 9, std::nullopt, false, Vendor::spi, 9, {"connect"}},
        {"Corvessa", 10, std::nullopt, false, Vendor::corvessa, 10, {"connect"}},
        {"Adyen", 11, std::nullopt, false, Vendor::adyen, 11,
         {R"(initialize {"env":"prod"})", "connect"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service for each row, so neither the department nor the provider of the previous
        // row is left over.
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // Tells no department at all apart from a department without a link; both must end the
        // same way.
        if (c.hasDept)
            department(c.deptLink);
        m_config->eftPosType = c.type;
        awaitTask(m_config->initEftPosProvider());
        EXPECT_EQ(m_config->eftPosType, c.typeAfter);
        if (!c.vendor) {
            EXPECT_FALSE(m_config->eftPosProvider);
            continue;
        }
        ASSERT_TRUE(m_config->eftPosProvider);
        EXPECT_EQ(m_config->eftPosProvider->vendor(), *c.vendor);
        // The plugin keeps one provider per vendor, so its calls would add up; each vendor stands
        // in one row only, and the list starts empty.
        EXPECT_EQ(recording(m_config->eftPosProvider)->calls, c.calls);
    }
    // No row stores anything: a type that was set explicitly is used but not written again.
    EXPECT_EQ(storedType("brannix_eftpos_type"), std::nullopt);
}

// Only an unchosen type looks at the stored gateway settings: with them it becomes 1 and is
// stored, without them 0. An explicit type wins even when settings exist, as the fourth row shows.
TEST_F(ProviderSelectionTest, QrPayIsResolvedFromTheStoredGatewaySettings)
{
    const struct {
        const char *name;
        qint64 type;
        bool supaySettings;
        Vendor vendor;
        qint64 typeAfter;
        std::optional<qint64> stored;
    } cases[] = {
        {"unchosen, nothing stored", -1, false, Vendor::supay, 0, std::nullopt},
        {"unchosen, Supay settings", -1, true, Vendor::supay, 1, 1},
        {"Supay", 1, false, Vendor::supay, 1, std::nullopt},
        {"HuePay", 2, true, Vendor::huePay, 2, std::nullopt},
        {"none", 0, false, Vendor::supay, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Storage::resetForTests();
        // The store's file goes as well, or the settings and the type saved by the second row
        // would reach the rows after it.
        QFile::remove(Storage::storeFilePath());
        if (c.supaySettings)
            awaitTask(PluginPayment::instance().localStorage().setJSON(
                QStringLiteral("supay_settings"), Json{{"merchant", "S1"}}));
        m_config->qrPayType = c.type;
        // No main terminal, so only the QR choice is at work.
        m_config->eftPosType = 0;
        awaitTask(m_config->initEftPosProvider());
        EXPECT_EQ(m_config->qrPayType, c.typeAfter);
        // Even type 0 gets a provider here, unlike the main terminal, where 0 leaves it empty.
        ASSERT_TRUE(m_config->qrPayProvider);
        EXPECT_EQ(m_config->qrPayProvider->vendor(), c.vendor);
        EXPECT_EQ(storedType("brannix_qrpay_type"), c.stored);
    }
}

TEST_F(ProviderSelectionTest, AMainTerminalFailureIsLoggedAndABackupOneReachesTheCaller)
{
    // Set before the first provider is made, since the factory copies it then.
    m_failConnect = true;
    LogCapture log;
    m_config->eftPosType = 4;
    m_config->qrPayType = 2;
    // Must not throw: a terminal that is offline may not keep the rest of the start from running.
    // Both providers stay in place, so connecting can be tried again.
    awaitTask(m_config->initEftPosProvider());
    EXPECT_TRUE(m_config->eftPosProvider);
    EXPECT_TRUE(m_config->qrPayProvider);
    EXPECT_TRUE(log.joined().contains("initEftPosProvider error:terminal offline")) << log.text();

    m_config->eftPosBackupType = 9;
    // The backup terminal does pass the failure on, so its caller has to handle it.
    EXPECT_THROW(awaitTask(m_config->initEftPosBackupProvider()), PosError);
    // Assigned before the connect, so it is there despite the exception.
    EXPECT_TRUE(m_config->eftPosBackupProvider);
}

TEST_F(ProviderSelectionTest, BackupTerminalTypes)
{
    // 0 is no backup; 5 and 8 have no terminal provider here either, just as for the main
    // terminal.
    for (const qint64 type : {0LL, 5LL, 8LL}) {
        m_config->eftPosBackupType = type;
        awaitTask(m_config->initEftPosBackupProvider());
        EXPECT_FALSE(m_config->eftPosBackupProvider) << type;
    }
    m_config->eftPosBackupType = 11;
    awaitTask(m_config->initEftPosBackupProvider());
    ASSERT_TRUE(m_config->eftPosBackupProvider);
    // Unlike the main terminal with a pairing, the backup is not configured first: it is started
    // and connected directly.
    EXPECT_EQ(recording(m_config->eftPosBackupProvider)->calls,
              (QStringList{R"(initialize {"env":"prod"})", "connect"}));
}

TEST_F(ProviderSelectionTest, TheTestEnvironmentStartsTheCloudTerminalInDev)
{
    // Has to be set before the provider is started, as the environment is passed along with the
    // first settings; without it the same type gets "prod".
    m_config->isTestEnvironment = true;
    m_config->eftPosBackupType = 11;
    awaitTask(m_config->initEftPosBackupProvider());
    ASSERT_TRUE(m_config->eftPosBackupProvider);
    EXPECT_EQ(recording(m_config->eftPosBackupProvider)->calls,
              (QStringList{R"(initialize {"env":"dev"})", "connect"}));
}

TEST(PluginPaymentTest, EveryVendorKeepsOneProviderAndTheHostedPageOnesRememberTheirContext)
{
    PluginPayment::resetForTests();
    PluginPayment &plugin = PluginPayment::instance();
    // Walks the enum by number, which needs its values to run from 0 to vendorCount - 1 without
    // gaps.
    for (int index = 0; index < PluginPayment::vendorCount; ++index) {
        const Vendor vendor = Vendor(index);
        SCOPED_TRACE(vendorText(vendor).toStdString());
        const std::shared_ptr<BaseProvider> first = plugin.init(vendor);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->vendor(), vendor);
        // The same object, not an equal one: a second init() must not lose a provider's state.
        EXPECT_EQ(plugin.init(vendor), first);
    }
    // With no factory set after the reset, these are the plugin's own classes.
    EXPECT_TRUE(dynamic_cast<payment::linkly::LinklyProvider *>(plugin.init(Vendor::linkly).get()));
    EXPECT_TRUE(dynamic_cast<payment::fiserv::FiservProvider *>(plugin.init(Vendor::fiserv).get()));

    // A context given once stays when a later caller gives none; the last one given wins.
    QWidget first;
    QWidget second;
    for (Vendor vendor : {Vendor::spi, Vendor::worldline}) {
        SCOPED_TRACE(vendorText(vendor).toStdString());
        const std::shared_ptr<BaseProvider> provider = plugin.init(vendor, &first);
        // This call gives no context, which must neither replace the provider nor clear the one it
        // has.
        EXPECT_EQ(plugin.init(vendor), provider);
        EXPECT_EQ(provider->pageContext(), &first);
        plugin.init(vendor, &second);
        // Checked on the pointer taken earlier: the context is updated in place, not by making a
        // new provider.
        EXPECT_EQ(provider->pageContext(), &second);
    }
    // The other vendors keep no context.
    EXPECT_EQ(plugin.init(Vendor::adyen, &first)->pageContext(), nullptr);
    // Drops the providers while the two local widgets they point at still exist.
    PluginPayment::resetForTests();
}

TEST(PluginPaymentTest, AVendorWithoutAProviderFailsEveryOperationWithTheUnimplementedError)
{
    PluginPayment::resetForTests();
    // An empty factory leaves the vendor with the provider that implements nothing.
    PluginPayment::instance().setProviderFactory(Vendor::corvessa, {});
    // Held until the end of the test, so the new provider made below cannot land at the same
    // address and compare equal.
    const std::shared_ptr<BaseProvider> corvessa = PluginPayment::instance().init(Vendor::corvessa);
    EXPECT_THROW(awaitTask(corvessa->init(Json::object())), UnimplementedError);
    EXPECT_THROW(awaitTask(corvessa->connect()), UnimplementedError);
    EXPECT_THROW(awaitTask(corvessa->config({}, {})), UnimplementedError);
    PurchaseRequest purchase;
    purchase.txnRef = QStringLiteral("T-1");
    // The operations that move money must fail loudly; a quiet default result could be taken for a
    // payment.
    EXPECT_THROW(awaitTask(corvessa->purchaseAsync(purchase, true, {}, {})), UnimplementedError);
    EXPECT_THROW(awaitTask(corvessa->refundAsync(RefundRequest(), true, {})), UnimplementedError);
    EXPECT_THROW(awaitTask(corvessa->getTransactionAsync(GetTxnRequest())), UnimplementedError);

    // A later vendor's own row replaces the stand-in, and a new instance is made from it.
    PluginPayment::instance().setProviderFactory(Vendor::corvessa, [](Vendor vendor, QPointer<QWidget>) {
        return std::make_shared<BaseProvider>(vendor);
    });
    const std::shared_ptr<BaseProvider> replaced = PluginPayment::instance().init(Vendor::corvessa);
    // Setting a factory also discards the provider already made, or the old one would be handed
    // out again.
    EXPECT_NE(replaced, corvessa);
    // The plain base provider connects successfully, which tells it apart from the one that
    // implements nothing.
    EXPECT_TRUE(awaitTask(replaced->connect()));
    PluginPayment::resetForTests();
}

TEST(PluginPaymentTest, TheDeploymentsPaymentObjectIsKeptAndAnythingElseReadsAsEmpty)
{
    PluginPayment::resetForTests();
    PluginPayment &plugin = PluginPayment::instance();
    // An object even before anything is set, so callers can look up keys without checking the type
    // first.
    EXPECT_EQ(plugin.deployment(), Json::object());
    plugin.setDeployment(Json{{"corvessaHost", "https://pay.example.test"}});
    EXPECT_EQ(plugin.deployment().value("corvessaHost", ""), "https://pay.example.test");
    // Comes after a valid object, so the check below also shows that the old values are dropped
    // and not kept.
    plugin.setDeployment(Json("not an object"));
    EXPECT_EQ(plugin.deployment(), Json::object());
    PluginPayment::resetForTests();
}

} // namespace provider_selection_test
} // namespace
