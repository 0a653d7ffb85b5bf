#pragma once

#include "data/model/local_setting.h"
#include "dataservices/model/gy/system_define.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The application's one access to the preferences store: each operation is
// bound to one key. Getters never fail on an absent key (they answer the
// key's default); setters start the write and do not wait for it.
class LocalStorageService {
public:
    static const QString localeKey;
    static const QString flavorKey;
    static const QString localSettingsKey;
    static const QString systemDefineKey;
    static const QString eftPosTypeKey;
    static const QString eftPosBackupTypeKey;
    static const QString qrPayTypeKey;
    static const QString warehouseCodeKey;
    static const QString warehouseNameKey;
    static const QString warehousePositionEnabledKey;
    static const QString productDescIndexKey;
    static const QString allowConsolidateKey;
    static const QString orderMarginEnabledKey;
    static const QString orderUnitConversionEnabledKey;
    static const QString attendanceEnabledKey;
    static const QString customKeyboardEnabledKey;
    static const QString showCustomMenuDefaultKey;
    static const QString homeProductNumberKey;
    static const QString homeProductFontWeightKey;
    static const QString homeProductFontSizeKey;
    static const QString homeProductBackgroundKey;
    static const QString dbInitialCompleteKey;
    static const QString reloadedUserFlagKey;
    static const QString lateastUserNameKey;
    static const QString numberAlphaKeyboardKey;
    // The CCTV password's entry in the SecretStore.
    static const QString cctvPasswordSecretKey;

    static QCoro::Task<QString> getLocaleSetting();
    static void setLocaleSetting(const QString &locale);
    static QCoro::Task<QString> getLocaleFlavor();
    static void setLocaleFlavor(const QString &flavor);

    // The stored record, or the built-in one when none is stored. Fails
    // (PosError) on a text that is not a JSON object or holds a value of the
    // wrong kind. A clear CCTV password of an older record moves to the
    // SecretStore here and the record is stored again at once.
    static QCoro::Task<LocalSetting> getLocalSetting(bool isTestEnvironment = false);
    // Keeps the CCTV password in the SecretStore, then the record.
    static void setLocalSetting(const LocalSetting &setting);
    // The same in one awaited write: fails (PosError) when the file is not written.
    static QCoro::Task<> storeLocalSetting(LocalSetting setting);
    // The record with every field unset but the deployment's cloud and
    // merchant, machine "Demo", flag "P", theme "blue", both off.
    static LocalSetting builtInLocalSetting();

    // What start-up reads: a record that cannot be read is logged, its text
    // copied beside the store (badSettingsFilePath) and the built-in record
    // answered with the failure, so that the terminal can open its
    // configuration instead of ending.
    struct LocalSettingLoad {
        LocalSetting setting;
        // The read's failure; empty when the stored record was read.
        QString failure;
    };
    static QCoro::Task<LocalSettingLoad> loadLocalSetting();
    static QString badSettingsFilePath();

    static QCoro::Task<SystemDefine> getSystemDefineSetting();
    static void setSystemDefineSetting(const SystemDefine &define);
    // The application title a missing system name takes; set at start-up.
    static void setAppTitleSource(std::function<QString()> source);

    static QCoro::Task<qint64> getEftPosType();
    static void setEftPosType(qint64 type);
    static QCoro::Task<qint64> getEftPosBackupType();
    static void setEftPosBackupType(qint64 type);
    static QCoro::Task<qint64> getQrPayType();
    static void setQrPayType(qint64 type);

    static QCoro::Task<QString> getWarehouseCode();
    static void setWarehouseCode(const QString &code);
    static QCoro::Task<QString> getWarehouseName();
    static void setWarehouseName(const QString &name);
    static QCoro::Task<bool> getWarehousePositionEnabled();
    static void setWarehousePositionEnabled(bool enabled);

    static QCoro::Task<qint64> getProductDescIndex();
    static void setProductDescIndex(qint64 index);
    static QCoro::Task<bool> getAllowConsolidate();
    static void setAllowConsolidate(bool allow);
    static QCoro::Task<bool> getOrderMarginEnabled();
    static void setOrderMarginEnabled(bool enabled);
    static QCoro::Task<bool> getOrderUnitConversionEnabled();
    static void setOrderUnitConversionEnabled(bool enabled);
    static QCoro::Task<bool> getAttendanceEnabled();
    static void setAttendanceEnabled(bool enabled);
    static QCoro::Task<bool> getCustomKeyboardEnabled();
    static void setCustomKeyboardEnabled(bool enabled);
    static QCoro::Task<bool> getShowCustomMenuDefault();
    static void setShowCustomMenuDefault(bool show);

    static QCoro::Task<qint64> getHomeProductNumber();
    static void setHomeProductNumber(qint64 number);
    static QCoro::Task<QString> getHomeProductFontWeight();
    static void setHomeProductFontWeight(const QString &weight);
    static QCoro::Task<QString> getHomeProductFontSize();
    static void setHomeProductFontSize(const QString &size);
    // Absent: the window background of the theme in use.
    static QCoro::Task<qint64> getHomeProductBackground();
    static void setHomeProductBackground(qint64 argb);

    static QCoro::Task<bool> getDBInitialCompleteFlag();
    static void setDBInitialCompleteFlag();
    static QCoro::Task<bool> getReloadedUserFlag();
    static void setReloadedUserFlag();
    static QCoro::Task<QString> getLateastUserName();
    static void setLateastUserName(const QString &userName);

    static void setNumberAlphaKeyboardState(const QString &state);
};
