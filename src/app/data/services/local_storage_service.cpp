/*
 * Keeps the terminal's preferences as strings, integers and booleans under fixed keys in Storage,
 * with two larger records stored as JSON text. Getters return a task and fall back to a default
 * when nothing is stored; most setters start the write and only log a failure, so their callers do
 * not learn of it. The CCTV password takes a path of its own through SecretStore, and reading an
 * older settings record moves it there. loadLocalSetting wraps getLocalSetting for callers that
 * need usable settings even when the stored text cannot be read.
 */
#include "local_storage_service.h"

#include "common/app_folders.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "config/deployment_config.h"
#include "config/storage.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSaveFile>

// These strings are the names under which existing installations hold their values. A changed one,
// even in spelling or capitals, makes the old value unreachable, and the getter silently answers
// its default.
const QString LocalStorageService::localeKey = QStringLiteral("brannix_locale");
const QString LocalStorageService::flavorKey = QStringLiteral("brannix_flavor");
const QString LocalStorageService::localSettingsKey = QStringLiteral("brannix_local_settings");
const QString LocalStorageService::systemDefineKey = QStringLiteral("brannix_system_define");
const QString LocalStorageService::eftPosTypeKey = QStringLiteral("brannix_eftpos_type");
const QString LocalStorageService::eftPosBackupTypeKey =
    QStringLiteral("brannix_eftpos_backup_type");
const QString LocalStorageService::qrPayTypeKey = QStringLiteral("brannix_qrpay_type");
const QString LocalStorageService::warehouseCodeKey = QStringLiteral("brannix_warehousecode");
const QString LocalStorageService::warehouseNameKey = QStringLiteral("brannix_warehousename");
const QString LocalStorageService::warehousePositionEnabledKey =
    QStringLiteral("brannix_warehousepositionenabled");
const QString LocalStorageService::productDescIndexKey =
    QStringLiteral("brannix_product_desc_index");
const QString LocalStorageService::allowConsolidateKey =
    QStringLiteral("brannix_allow_consolidate");
const QString LocalStorageService::orderMarginEnabledKey =
    QStringLiteral("brannix_ordermarginenabled");
const QString LocalStorageService::orderUnitConversionEnabledKey =
    QStringLiteral("brannix_orderunitconvertenabled");
const QString LocalStorageService::attendanceEnabledKey =
    QStringLiteral("brannix_attendanceenabled");
const QString LocalStorageService::customKeyboardEnabledKey =
    QStringLiteral("brannix_custom_keyboard_enabled");
const QString LocalStorageService::showCustomMenuDefaultKey =
    QStringLiteral("show_custom_menu_default");
const QString LocalStorageService::homeProductNumberKey =
    QStringLiteral("brannix_home_product_number");
const QString LocalStorageService::homeProductFontWeightKey =
    QStringLiteral("brannix_home_product_font_weight");
// The capitals are the stored key's own.
const QString LocalStorageService::homeProductFontSizeKey =
    QStringLiteral("brannix_home_product_fontSize");
const QString LocalStorageService::homeProductBackgroundKey =
    QStringLiteral("brannix_home_product_background");
const QString LocalStorageService::dbInitialCompleteKey =
    QStringLiteral("brannix_custom_db_initial_Complete");
const QString LocalStorageService::reloadedUserFlagKey =
    QStringLiteral("brannix_custom_reloaded_user_flag");
const QString LocalStorageService::lateastUserNameKey = QStringLiteral("brannix_lateast_username");
const QString LocalStorageService::numberAlphaKeyboardKey = QStringLiteral("NUMBER_ALPHA_KEYBOARD");
// Names an entry in SecretStore, not in Storage like the other keys.
const QString LocalStorageService::cctvPasswordSecretKey =
    QStringLiteral("local_settings.cctvPassword");

namespace {

// Holds the one title callback of the process. It is returned by reference so that
// setAppTitleSource can replace it, and it stays empty until then, so a reader has to test it
// before calling.
std::function<QString()> &appTitleSource()
{
    static std::function<QString()> source;
    return source;
}

// Takes the task and the key by value: the coroutine's frame then owns both, and the key is still
// valid for the log line if the write fails after the caller has returned.
QCoro::Task<> guardedWrite(QCoro::Task<> write, QString key)
{
    try {
        co_await std::move(write);
    } catch (const std::exception &e) {
        logI(QStringLiteral("preferences: %1 is not written").arg(key), e);
    }
}

// The store writes without waiting on the loop, so the task is done when
// dropped; a failure is logged, never raised into the setter's caller.
void startWrite(QCoro::Task<> write, const QString &key)
{
    QCoro::Task<> started = guardedWrite(std::move(write), key);
    Q_UNUSED(started);
}

void writeString(const QString &key, const QString &value)
{
    startWrite(Storage::instance().setString(key, value), key);
}

void writeInt(const QString &key, qint64 value)
{
    startWrite(Storage::instance().setInt(key, value), key);
}

void writeBool(const QString &key, bool value)
{
    startWrite(Storage::instance().setBool(key, value), key);
}

// The parameters are values, not references, because the coroutine may resume after the caller's
// temporaries are gone. The fallback stands in only for a missing entry; a stored empty string is
// returned as it is.
QCoro::Task<QString> readString(QString key, QString fallback)
{
    const std::optional<QString> value = co_await Storage::instance().getString(key);
    co_return value.value_or(fallback);
}

// A stored 0 counts as a value: with a fallback of -1, an entry of 0 gives 0 and only a missing
// entry gives -1.
QCoro::Task<qint64> readInt(QString key, qint64 fallback)
{
    const std::optional<qint64> value = co_await Storage::instance().getInt(key);
    co_return value.value_or(fallback);
}

QCoro::Task<bool> readBool(QString key, bool fallback)
{
    const std::optional<bool> value = co_await Storage::instance().getBool(key);
    co_return value.value_or(fallback);
}

// The record and what its text held under "cctvPassword".
struct StoredSetting {
    // The parsed record, which getLocalSetting completes and returns.
    LocalSetting setting;
    // The value as it stood in the text, JSON null when the key was absent. It lets
    // getLocalSetting check that the text really held a string there.
    Json storedPassword;
};

// Throws when the text is no JSON object. loadLocalSetting relies on that to switch to the
// built-in settings.
StoredSetting readStoredSetting(const QString &text)
{
    const std::optional<Json> json = PosJson::tryParse(text.toUtf8());
    // The parser's message could quote the text, and with it a password.
    if (!json || !json->is_object())
        throw PosError(QStringLiteral("The stored settings are not a JSON object."));
    StoredSetting stored{LocalSetting::fromJson(*json), json->value("cctvPassword", Json())};
    return stored;
}

void storeSettingText(const LocalSetting &setting)
{
    writeString(LocalStorageService::localSettingsKey,
                QString::fromUtf8(PosJson::dumpUtf8(setting.toJson())));
}

} // namespace

QCoro::Task<QString> LocalStorageService::getLocaleSetting()
{
    return readString(localeKey, QStringLiteral("en"));
}

void LocalStorageService::setLocaleSetting(const QString &locale)
{
    writeString(localeKey, locale);
}

QCoro::Task<QString> LocalStorageService::getLocaleFlavor()
{
    return readString(flavorKey, QStringLiteral("Qiv"));
}

void LocalStorageService::setLocaleFlavor(const QString &flavor)
{
    writeString(flavorKey, flavor);
}

// The settings used when none are stored or the stored ones cannot be read. They are built from
// the deployment configuration at each call and not written back, so a changed configuration takes
// effect until settings are saved.
LocalSetting LocalStorageService::builtInLocalSetting()
{
    const DeploymentConfig deployment = DeploymentConfig::read();
    LocalSetting setting;
    setting.cloudServerAddress = deployment.defaultCloudAddress();
    setting.merchantID = deployment.demoMerchantID();
    setting.machineID = QStringLiteral("Demo");
    setting.machineSimpleFlag = QStringLiteral("P");
    setting.autoPrintJobList = false;
    setting.theme = QStringLiteral("blue");
    setting.connectToServerNode = false;
    return setting;
}

// More than a read: a record with a password in clear is rewritten on the way. It throws on
// unreadable text; loadLocalSetting is the variant that copes with that. The parameter has no
// effect.
QCoro::Task<LocalSetting> LocalStorageService::getLocalSetting(bool isTestEnvironment)
{
    Q_UNUSED(isTestEnvironment);
    const std::optional<QString> text = co_await Storage::instance().getString(localSettingsKey);
    if (!text)
        co_return builtInLocalSetting();
    StoredSetting stored = readStoredSetting(*text);
    LocalSetting &setting = stored.setting;

    // The marker in the text says that the password itself is in SecretStore, so it is fetched
    // from there. Any other password present is taken as the clear value of an older record and
    // goes to the branch below.
    if (stored.storedPassword.is_string() && setting.cctvPassword == LocalSetting::passwordMarker) {
        setting.cctvPassword = SecretStore::instance().read(cctvPasswordSecretKey);
    } else if (setting.cctvPassword) {
        // An older record held the password in clear: it moves to the secret
        // store, and the record is stored again before anything else reads it.
        try {
            // The order protects the password: it is in the secret store before the text is
            // replaced. If this write throws, the text is not touched, and the next read tries the
            // move again.
            SecretStore::instance().write(cctvPasswordSecretKey, *setting.cctvPassword);
            storeSettingText(setting);
        } catch (const std::exception &e) {
            logI(QStringLiteral("preferences: the CCTV password stays where it is"), e);
        }
    }

    // Fills in an address that is present but empty; one that is not set at all stays unset. The
    // default goes only into the returned record, and the stored text keeps the empty address.
    if (setting.cloudServerAddress && setting.cloudServerAddress->isEmpty())
        setting.cloudServerAddress = DeploymentConfig::read().defaultCloudAddress();
    co_return setting;
}

namespace {

// An unset password removes the stored secret, so saving a record without one forgets the old
// password. A failure is logged and not raised, so the other settings are still stored.
void keepCctvPassword(const LocalSetting &setting)
{
    try {
        if (setting.cctvPassword)
            SecretStore::instance().write(LocalStorageService::cctvPasswordSecretKey, *setting.cctvPassword);
        else
            SecretStore::instance().remove(LocalStorageService::cctvPasswordSecretKey);
    } catch (const std::exception &e) {
        logI(QStringLiteral("preferences: the CCTV password is not kept"), e);
    }
}

} // namespace

// Returns without waiting for the outcome of the text's write, which is only logged on failure. A
// caller that must know whether the settings were stored uses storeLocalSetting.
void LocalStorageService::setLocalSetting(const LocalSetting &setting)
{
    keepCctvPassword(setting);
    storeSettingText(setting);
}

// Unlike setLocalSetting it awaits the write, so an error from Storage reaches the caller. A
// failure to keep the password is still only logged. The record is a value because the coroutine
// may outlive the caller's object.
QCoro::Task<> LocalStorageService::storeLocalSetting(LocalSetting setting)
{
    keepCctvPassword(setting);
    const QString text = QString::fromUtf8(PosJson::dumpUtf8(setting.toJson()));
    co_await Storage::instance().setString(localSettingsKey, text);
}

// One fixed name, used for the log line and for the copy alike, so a later unreadable record
// replaces the earlier copy.
QString LocalStorageService::badSettingsFilePath()
{
    return AppFolders::join(AppFolders::applicationSupport(),
                            QStringLiteral("preferences_local_settings_unread.txt"));
}

// Tries the normal read and, if that throws, logs the reason, saves the unreadable text to a file
// and answers the built-in settings. A filled failure tells the caller that the settings are not
// the stored ones.
QCoro::Task<LocalStorageService::LocalSettingLoad> LocalStorageService::loadLocalSetting()
{
    LocalSettingLoad load;
    try {
        load.setting = co_await getLocalSetting(false);
        co_return load;
    } catch (const std::exception &e) {
        // Only the message is kept here, because C++ does not allow co_await inside a catch block;
        // the recovery, which has to read the text again, follows after it.
        load.failure = QString::fromUtf8(e.what());
    }
    logE(QStringLiteral("preferences: the stored settings cannot be read; the built-in ones "
                        "are used and the text is kept in %1")
             .arg(badSettingsFilePath()),
         load.failure);
    const std::optional<QString> text =
        co_await Storage::instance().getString(localSettingsKey);
    // QSaveFile writes to a temporary file and puts it in place at commit, so an interrupted write
    // does not leave half a copy under the final name.
    QSaveFile copy(badSettingsFilePath());
    if (text && copy.open(QIODevice::WriteOnly)) {
        // It may hold a clear password of an older record.
        copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Comes after the permissions are narrowed, so the text is not written while the file is
        // still open to other users.
        copy.write(text->toUtf8());
        if (!copy.commit())
            logI(QStringLiteral("preferences: %1 cannot be written").arg(badSettingsFilePath()));
    }
    // The unreadable text is left in Storage. The next load meets it again, until a save replaces
    // it.
    load.setting = builtInLocalSetting();
    co_return load;
}

// Replaces any earlier source. getSystemDefineSetting calls it at each read that needs a title, so
// the title may change while the program runs.
void LocalStorageService::setAppTitleSource(std::function<QString()> source)
{
    appTitleSource() = std::move(source);
}

// With nothing stored it starts from an empty record, so both fallbacks below apply. Text that is
// no JSON object throws, and unlike the local settings there is no recovering variant here.
QCoro::Task<SystemDefine> LocalStorageService::getSystemDefineSetting()
{
    const std::optional<QString> text = co_await Storage::instance().getString(systemDefineKey);
    SystemDefine define;
    if (text) {
        const std::optional<Json> json = PosJson::tryParse(text->toUtf8());
        if (!json || !json->is_object())
            throw PosError(QStringLiteral("The stored system define is not a JSON object."));
        define = SystemDefine::fromJson(*json);
    }
    // Only an unset name is replaced; a stored empty one stays. Without a registered source the
    // name becomes an empty string, so the field is set in any case.
    if (!define.systemName)
        define.systemName = appTitleSource() ? appTitleSource()() : QString();
    // Falls back to the deployment's web site address, or to an empty string when that is not
    // configured.
    if (!define.rcQrCode)
        define.rcQrCode = DeploymentConfig::read().webSiteAddress.value_or(QString());
    co_return define;
}

void LocalStorageService::setSystemDefineSetting(const SystemDefine &define)
{
    writeString(systemDefineKey, QString::fromUtf8(PosJson::dumpUtf8(define.toJson())));
}

// Answers -1 when nothing is stored, which keeps an unset type apart from a stored 0.
QCoro::Task<qint64> LocalStorageService::getEftPosType()
{
    return readInt(eftPosTypeKey, -1);
}

void LocalStorageService::setEftPosType(qint64 type)
{
    writeInt(eftPosTypeKey, type);
}

// The default is 0 here, not -1 as for the main type, so an unset backup type cannot be told from
// a stored 0.
QCoro::Task<qint64> LocalStorageService::getEftPosBackupType()
{
    return readInt(eftPosBackupTypeKey, 0);
}

void LocalStorageService::setEftPosBackupType(qint64 type)
{
    writeInt(eftPosBackupTypeKey, type);
}

QCoro::Task<qint64> LocalStorageService::getQrPayType()
{
    return readInt(qrPayTypeKey, -1);
}

void LocalStorageService::setQrPayType(qint64 type)
{
    writeInt(qrPayTypeKey, type);
}

QCoro::Task<QString> LocalStorageService::getWarehouseCode()
{
    return readString(warehouseCodeKey, QString());
}

void LocalStorageService::setWarehouseCode(const QString &code)
{
    writeString(warehouseCodeKey, code);
}

QCoro::Task<QString> LocalStorageService::getWarehouseName()
{
    return readString(warehouseNameKey, QString());
}

void LocalStorageService::setWarehouseName(const QString &name)
{
    writeString(warehouseNameKey, name);
}

QCoro::Task<bool> LocalStorageService::getWarehousePositionEnabled()
{
    return readBool(warehousePositionEnabledKey, false);
}

void LocalStorageService::setWarehousePositionEnabled(bool enabled)
{
    writeBool(warehousePositionEnabledKey, enabled);
}

QCoro::Task<qint64> LocalStorageService::getProductDescIndex()
{
    return readInt(productDescIndexKey, 1);
}

void LocalStorageService::setProductDescIndex(qint64 index)
{
    writeInt(productDescIndexKey, index);
}

QCoro::Task<bool> LocalStorageService::getAllowConsolidate()
{
    return readBool(allowConsolidateKey, false);
}

void LocalStorageService::setAllowConsolidate(bool allow)
{
    writeBool(allowConsolidateKey, allow);
}

QCoro::Task<bool> LocalStorageService::getOrderMarginEnabled()
{
    return readBool(orderMarginEnabledKey, false);
}

void LocalStorageService::setOrderMarginEnabled(bool enabled)
{
    writeBool(orderMarginEnabledKey, enabled);
}

QCoro::Task<bool> LocalStorageService::getOrderUnitConversionEnabled()
{
    return readBool(orderUnitConversionEnabledKey, false);
}

void LocalStorageService::setOrderUnitConversionEnabled(bool enabled)
{
    writeBool(orderUnitConversionEnabledKey, enabled);
}

QCoro::Task<bool> LocalStorageService::getAttendanceEnabled()
{
    return readBool(attendanceEnabledKey, false);
}

void LocalStorageService::setAttendanceEnabled(bool enabled)
{
    writeBool(attendanceEnabledKey, enabled);
}

QCoro::Task<bool> LocalStorageService::getCustomKeyboardEnabled()
{
    return readBool(customKeyboardEnabledKey, false);
}

void LocalStorageService::setCustomKeyboardEnabled(bool enabled)
{
    writeBool(customKeyboardEnabledKey, enabled);
}

QCoro::Task<bool> LocalStorageService::getShowCustomMenuDefault()
{
    return readBool(showCustomMenuDefaultKey, false);
}

void LocalStorageService::setShowCustomMenuDefault(bool show)
{
    writeBool(showCustomMenuDefaultKey, show);
}

QCoro::Task<qint64> LocalStorageService::getHomeProductNumber()
{
    return readInt(homeProductNumberKey, 6);
}

void LocalStorageService::setHomeProductNumber(qint64 number)
{
    writeInt(homeProductNumberKey, number);
}

// Weight and size are stored as text although their defaults look like numbers. Getter and setter
// must keep using the same kind of value, or existing entries are no longer read as they were
// written.
QCoro::Task<QString> LocalStorageService::getHomeProductFontWeight()
{
    return readString(homeProductFontWeightKey, QStringLiteral("0"));
}

void LocalStorageService::setHomeProductFontWeight(const QString &weight)
{
    writeString(homeProductFontWeightKey, weight);
}

QCoro::Task<QString> LocalStorageService::getHomeProductFontSize()
{
    return readString(homeProductFontSizeKey, QStringLiteral("0"));
}

void LocalStorageService::setHomeProductFontSize(const QString &size)
{
    writeString(homeProductFontSizeKey, size);
}

// Not a coroutine, so the palette is read at the moment of the call. Until a colour is stored the
// result follows the theme; afterwards the stored one wins, whatever the theme. The type is 64
// bits wide because an ARGB value is unsigned: opaque white, 0xFFFFFFFF, is 4294967295 and would
// not fit a signed 32-bit integer.
QCoro::Task<qint64> LocalStorageService::getHomeProductBackground()
{
    // The look applies each theme as the application's palette.
    const qint64 themeBackground = qint64(QGuiApplication::palette().color(QPalette::Window).rgba());
    return readInt(homeProductBackgroundKey, themeBackground);
}

void LocalStorageService::setHomeProductBackground(qint64 argb)
{
    writeInt(homeProductBackgroundKey, argb);
}

QCoro::Task<bool> LocalStorageService::getDBInitialCompleteFlag()
{
    return readBool(dbInitialCompleteKey, false);
}

// Takes no argument because the flag goes one way: this setter can only turn it on.
void LocalStorageService::setDBInitialCompleteFlag()
{
    writeBool(dbInitialCompleteKey, true);
}

QCoro::Task<bool> LocalStorageService::getReloadedUserFlag()
{
    return readBool(reloadedUserFlagKey, false);
}

// One way as well: it records true and offers no value to take it back.
void LocalStorageService::setReloadedUserFlag()
{
    writeBool(reloadedUserFlagKey, true);
}

QCoro::Task<QString> LocalStorageService::getLateastUserName()
{
    return readString(lateastUserNameKey, QString());
}

void LocalStorageService::setLateastUserName(const QString &userName)
{
    writeString(lateastUserNameKey, userName);
}

void LocalStorageService::setNumberAlphaKeyboardState(const QString &state)
{
    writeString(numberAlphaKeyboardKey, state);
}
