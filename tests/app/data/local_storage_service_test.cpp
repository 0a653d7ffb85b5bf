#include "data/services/local_storage_service.h"

#include "common/pos_error.h"
#include "common/secret_store.h"
#include "config/deployment_config.h"
#include "config/storage.h"
#include "support/await_task.h"
#include "support/log_capture.h"
#include "support/temp_folder_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace local_storage_service_test {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LocalStorageServiceTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        m_secrets = std::make_shared<FileSecretStore>(path("secrets.json"));
        SecretStore::setInstance(m_secrets);
    }
    void TearDown() override
    {
        SecretStore::setInstance(nullptr);
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    static void storeRaw(const QString &text)
    {
        awaitTask(Storage::instance().setString(LocalStorageService::localSettingsKey, text));
    }
    static void deploy(const char *cloud, const char *merchant = nullptr,
                       const char *webSite = nullptr)
    {
        DeploymentConfig deployment;
        if (cloud)
            deployment.defaultCloudServerAddress = QString::fromLatin1(cloud);
        if (merchant)
            deployment.defaultMerchantID = QString::fromLatin1(merchant);
        if (webSite)
            deployment.webSiteAddress = QString::fromLatin1(webSite);
        DeploymentConfig::write(deployment);
    }
    static std::optional<QString> raw(const QString &key)
    {
        return awaitTask(Storage::instance().getString(key));
    }

    std::shared_ptr<FileSecretStore> m_secrets;
};

TEST_F(LocalStorageServiceTest, NothingStoredGivesTheBuiltInRecordWithTheDeploymentsDefaults)
{
    LocalSetting bare = awaitTask(LocalStorageService::getLocalSetting());
    EXPECT_EQ(bare.machineID, QStringLiteral("Demo"));
    EXPECT_EQ(bare.machineSimpleFlag, QStringLiteral("P"));
    EXPECT_EQ(bare.theme, QStringLiteral("blue"));
    EXPECT_EQ(bare.connectToServerNode, false);
    EXPECT_EQ(bare.autoPrintJobList, false);
    // Nothing is compiled in: without a deployment the addresses are empty.
    EXPECT_EQ(bare.cloudServerAddress, QString());
    EXPECT_EQ(bare.merchantID, QString());
    EXPECT_EQ(bare.lockScreenTimeEnable, std::nullopt);
    EXPECT_EQ(bare.warningSoundsEnable, std::nullopt);

    deploy("https://cloud.example.test/", "M-DEMO");
    const LocalSetting deployed = awaitTask(LocalStorageService::getLocalSetting());
    EXPECT_EQ(deployed.cloudServerAddress, QStringLiteral("https://cloud.example.test/"));
    EXPECT_EQ(deployed.merchantID, QStringLiteral("M-DEMO"));
}

TEST_F(LocalStorageServiceTest, AnEmptyCloudAddressTakesTheDefaultAndAnAbsentOneStaysUnset)
{
    deploy("https://cloud.example.test/");

    storeRaw(R"({"cloudServerAddress":"","machineID":"T1"})");
    EXPECT_EQ(awaitTask(LocalStorageService::getLocalSetting()).cloudServerAddress,
              QStringLiteral("https://cloud.example.test/"));
    storeRaw(R"({"machineID":"T1"})");
    EXPECT_EQ(awaitTask(LocalStorageService::getLocalSetting()).cloudServerAddress, std::nullopt);
}

TEST_F(LocalStorageServiceTest, TheCctvPasswordLivesInTheSecretStoreOnly)
{
    LogCapture log;
    LocalSetting setting;
    setting.machineID = QStringLiteral("T1");
    setting.cctvUser = QStringLiteral("viewer");
    setting.cctvPassword = QStringLiteral("Cam-Secret-77");
    LocalStorageService::setLocalSetting(setting);

    EXPECT_FALSE(fileBytes(Storage::storeFilePath()).contains("Cam-Secret-77"));
    EXPECT_TRUE(raw(LocalStorageService::localSettingsKey)
                    ->contains(LocalSetting::passwordMarker));
    EXPECT_EQ(m_secrets->read(LocalStorageService::cctvPasswordSecretKey),
              QStringLiteral("Cam-Secret-77"));

    Storage::resetForTests();
    const LocalSetting back = awaitTask(LocalStorageService::getLocalSetting());
    EXPECT_EQ(back.cctvPassword, QStringLiteral("Cam-Secret-77"));
    EXPECT_EQ(back.cctvUser, QStringLiteral("viewer"));
    // The next start's backup copy holds no clear password either.
    EXPECT_FALSE(fileBytes(Storage::backupFilePath()).contains("Cam-Secret-77"));

    // Cleared, it leaves the secret store too.
    setting.cctvPassword.reset();
    LocalStorageService::setLocalSetting(setting);
    EXPECT_EQ(m_secrets->read(LocalStorageService::cctvPasswordSecretKey), std::nullopt);
    EXPECT_EQ(awaitTask(LocalStorageService::getLocalSetting()).cctvPassword, std::nullopt);
    EXPECT_FALSE(log.joined().contains("Cam-Secret-77"));
}

TEST_F(LocalStorageServiceTest, AClearPasswordOfAnOlderRecordMovesAtItsFirstRead)
{
    LogCapture log;
    storeRaw(R"({"machineID":"T1","cctvIP":"10.0.0.9","cctvPassword":"Old-Clear-9"})");

    const LocalSetting first = awaitTask(LocalStorageService::getLocalSetting());
    EXPECT_EQ(first.cctvPassword, QStringLiteral("Old-Clear-9"));
    // Stored again at once: no clear text stays on disk.
    EXPECT_FALSE(fileBytes(Storage::storeFilePath()).contains("Old-Clear-9"));
    EXPECT_EQ(m_secrets->read(LocalStorageService::cctvPasswordSecretKey),
              QStringLiteral("Old-Clear-9"));
    const Json stored = Json::parse(raw(LocalStorageService::localSettingsKey)->toStdString());
    EXPECT_EQ(stored.at("cctvIP"), Json("10.0.0.9"));
    EXPECT_EQ(stored.at("cctvPassword"), Json(LocalSetting::passwordMarker));

    Storage::resetForTests();
    EXPECT_EQ(awaitTask(LocalStorageService::getLocalSetting()).cctvPassword,
              QStringLiteral("Old-Clear-9"));
    EXPECT_FALSE(log.joined().contains("Old-Clear-9"));
}

TEST_F(LocalStorageServiceTest, AnUnreadableRecordFailsTheReadAndIsKeptBesideTheStoreAtStartUp)
{
    const QString texts[] = {
        QStringLiteral("{\"machineID\":\"T1\",\"cctvPassword\":\"Pw-5\""),
        QStringLiteral("[1,2]"),
        QStringLiteral(R"({"machineID":7,"cctvPassword":"Pw-5"})"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        storeRaw(text);
        EXPECT_THROW(awaitTask(LocalStorageService::getLocalSetting()), PosError);

        LogCapture log;
        const LocalStorageService::LocalSettingLoad load =
            awaitTask(LocalStorageService::loadLocalSetting());
        EXPECT_FALSE(load.failure.isEmpty());
        EXPECT_EQ(load.setting.machineID, QStringLiteral("Demo"));
        EXPECT_EQ(QString::fromUtf8(fileBytes(LocalStorageService::badSettingsFilePath())), text);
        // The store keeps the text until the configuration is saved again.
        EXPECT_EQ(raw(LocalStorageService::localSettingsKey), text);
        EXPECT_TRUE(log.joined().contains(LocalStorageService::badSettingsFilePath()));
        EXPECT_FALSE(log.joined().contains("Pw-5"));
    }
}

TEST_F(LocalStorageServiceTest, GettersAnswerTheirDefaultsAndSettersWriteTheirKeys)
{
    struct IntKey {
        std::function<QCoro::Task<qint64>()> get;
        std::function<void(qint64)> set;
        const char *key;
        qint64 fallback;
    };
    const IntKey ints[] = {
        {&LocalStorageService::getEftPosType, &LocalStorageService::setEftPosType,
         "brannix_eftpos_type", -1},
        {&LocalStorageService::getEftPosBackupType, &LocalStorageService::setEftPosBackupType,
         "brannix_eftpos_backup_type", 0},
        {&LocalStorageService::getQrPayType, &LocalStorageService::setQrPayType,
         "brannix_qrpay_type", -1},
        {&LocalStorageService::getProductDescIndex, &LocalStorageService::setProductDescIndex,
         "brannix_product_desc_index", 1},
        {&LocalStorageService::getHomeProductNumber, &LocalStorageService::setHomeProductNumber,
         "brannix_home_product_number", 6},
    };
    for (const IntKey &k : ints) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(awaitTask(k.get()), k.fallback);
        k.set(9);
        EXPECT_EQ(awaitTask(Storage::instance().getInt(QString::fromLatin1(k.key))), 9);
        EXPECT_EQ(awaitTask(k.get()), 9);
    }

    struct TextKey {
        std::function<QCoro::Task<QString>()> get;
        std::function<void(const QString &)> set;
        const char *key;
        const char *fallback;
    };
    const TextKey texts[] = {
        {&LocalStorageService::getLocaleSetting, &LocalStorageService::setLocaleSetting,
         "brannix_locale", "en"},
        {&LocalStorageService::getLocaleFlavor, &LocalStorageService::setLocaleFlavor,
         "brannix_flavor", "Qiv"},
        {&LocalStorageService::getWarehouseCode, &LocalStorageService::setWarehouseCode,
         "brannix_warehousecode", ""},
        {&LocalStorageService::getWarehouseName, &LocalStorageService::setWarehouseName,
         "brannix_warehousename", ""},
        {&LocalStorageService::getHomeProductFontWeight,
         &LocalStorageService::setHomeProductFontWeight, "brannix_home_product_font_weight", "0"},
        {&LocalStorageService::getHomeProductFontSize,
         &LocalStorageService::setHomeProductFontSize, "brannix_home_product_fontSize", "0"},
        {&LocalStorageService::getLateastUserName, &LocalStorageService::setLateastUserName,
         "brannix_lateast_username", ""},
    };
    for (const TextKey &k : texts) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(awaitTask(k.get()), QString::fromLatin1(k.fallback));
        k.set(QStringLiteral("ja"));
        EXPECT_EQ(raw(QString::fromLatin1(k.key)), QStringLiteral("ja"));
    }

    struct FlagKey {
        std::function<QCoro::Task<bool>()> get;
        std::function<void()> set;
        const char *key;
    };
    const FlagKey flags[] = {
        {&LocalStorageService::getWarehousePositionEnabled,
         [] { LocalStorageService::setWarehousePositionEnabled(true); },
         "brannix_warehousepositionenabled"},
        {&LocalStorageService::getAllowConsolidate,
         [] { LocalStorageService::setAllowConsolidate(true); }, "brannix_allow_consolidate"},
        {&LocalStorageService::getOrderMarginEnabled,
         [] { LocalStorageService::setOrderMarginEnabled(true); }, "brannix_ordermarginenabled"},
        {&LocalStorageService::getOrderUnitConversionEnabled,
         [] { LocalStorageService::setOrderUnitConversionEnabled(true); },
         "brannix_orderunitconvertenabled"},
        {&LocalStorageService::getAttendanceEnabled,
         [] { LocalStorageService::setAttendanceEnabled(true); }, "brannix_attendanceenabled"},
        {&LocalStorageService::getCustomKeyboardEnabled,
         [] { LocalStorageService::setCustomKeyboardEnabled(true); },
         "brannix_custom_keyboard_enabled"},
        {&LocalStorageService::getShowCustomMenuDefault,
         [] { LocalStorageService::setShowCustomMenuDefault(true); }, "show_custom_menu_default"},
        {&LocalStorageService::getDBInitialCompleteFlag,
         &LocalStorageService::setDBInitialCompleteFlag, "brannix_custom_db_initial_Complete"},
        {&LocalStorageService::getReloadedUserFlag, &LocalStorageService::setReloadedUserFlag,
         "brannix_custom_reloaded_user_flag"},
    };
    for (const FlagKey &k : flags) {
        SCOPED_TRACE(k.key);
        EXPECT_FALSE(awaitTask(k.get()));
        k.set();
        EXPECT_EQ(awaitTask(Storage::instance().getBool(QString::fromLatin1(k.key))), true);
    }

    LocalStorageService::setNumberAlphaKeyboardState(QStringLiteral("alpha"));
    EXPECT_EQ(raw(QStringLiteral("NUMBER_ALPHA_KEYBOARD")), QStringLiteral("alpha"));
}

TEST_F(LocalStorageServiceTest, SystemDefineFillsAMissingNameAndStoreLink)
{
    deploy(nullptr, nullptr, "https://www.example.test/");
    LocalStorageService::setAppTitleSource([] { return QStringLiteral("QivPOS Retail "); });

    const SystemDefine absent = awaitTask(LocalStorageService::getSystemDefineSetting());
    EXPECT_EQ(absent.systemName, QStringLiteral("QivPOS Retail "));
    EXPECT_EQ(absent.rcQrCode, QStringLiteral("https://www.example.test/"));

    SystemDefine stored;
    stored.logo = QStringLiteral("logo.png");
    stored.systemName = QStringLiteral("Shop");
    LocalStorageService::setSystemDefineSetting(stored);
    const SystemDefine back = awaitTask(LocalStorageService::getSystemDefineSetting());
    EXPECT_EQ(back.systemName, QStringLiteral("Shop"));
    EXPECT_EQ(back.logo, QStringLiteral("logo.png"));
    EXPECT_EQ(back.rcQrCode, QStringLiteral("https://www.example.test/"));
    LocalStorageService::setAppTitleSource({});
}

} // namespace local_storage_service_test
} // namespace
