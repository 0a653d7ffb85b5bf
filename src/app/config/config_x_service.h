#pragma once

#include "common/base_provider.h"
#include "common/provider_types.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/dept_brief_dto.h"
#include "data/enums/print_ticket_mode.h"
#include "data/model/local_setting.h"
#include "services/print/model/ticket_printer.h"

#include "plugin_recognition.h"
#include "plugin_scale.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The terminal's configuration held in memory for the process: identity,
// addresses, printing, locking, selling switches, payment providers and a
// few values learnt at run time. Filled at start-up from the preferences
// and the stored settings record; screens and services read its fields.
class DeploymentConfig;

class ConfigXService : public QObject {
public:
    ConfigXService();
    // The deployment file is read once for every plug-in made here.
    explicit ConfigXService(const DeploymentConfig &deployment);

    // The process's one scale plug-in, made here and kept.
    PluginScale *const pluginScale;
    // The recognition plug-in, off until its settings switch it on.
    PluginRecognition *const pluginRecognition;

    QString cloudServerAddress;
    QString serverNodeAddress;
    QString merchantID;
    QString branchID;
    qint64 qivBranchId = 0;
    QString deptCode;
    QString deptName;
    std::optional<QString> deviceId;
    QString machineID;
    // With merchantID, what makes the terminal count as configured.
    QString machineSimpleFlag;
    // The department changed: the local tables must be re-created.
    bool needReinitDatabase = false;
    bool autoPrintTicket = false;
    bool autoPrintJobList = false;
    ProviderTypes providerType = ProviderTypes::remote;
    // Run after setByLocalSetting with notification.
    std::function<QCoro::Task<>()> onSettingChanged;
    QString version = QStringLiteral("1.0.0.0");
    bool isTestEnvironment = false;
    QString theme;
    qint64 eftPosType = 0;
    qint64 eftPosBackupType = 0;
    qint64 qrPayType = 0;
    std::optional<QString> warehouseCode = QString();
    std::optional<QString> warehouseName = QString();
    bool warehousePositionEnabled = false;
    bool allowConsolidate = false;
    bool orderMarginEnabled = false;
    bool orderUnitConversionEnabled = false;
    bool customKeyboardEnabled = false;
    std::optional<AccInformationSetting> accSettings;
    bool lockScreenTimeEnable = true;
    // Minutes.
    double lockScreenTime = 5;
    bool lockPrintTimeEnable = true;
    // Seconds.
    double lockPrintTime = 5;
    bool landscapeInvoiceEnable = false;
    bool customMenuEnable = false;
    bool warningSoundsEnable = false;
    PrintTicketMode printMode = PrintTicketMode::graphic;
    bool closingCashInEnable = false;
    std::optional<double> closingCashInDefaultAmount;
    std::optional<QStringList> bindChannels;
    std::optional<DeptBriefDTO> deptInfo;
    bool attendanceEnabled = false;
    bool isOnline = true;
    bool initialDataLoaded = false;
    std::optional<TicketPrinter> defaultPrinter;
    QString customerDisplayId;
    QString customMenuDesktopId;
    bool showCustomMenuDefault = false;
    QString defaultCustomerCode;
    QString defaultCustomerName = QStringLiteral("Default Customer");
    QString bucketUrl;
    std::shared_ptr<BaseProvider> eftPosProvider;
    std::shared_ptr<BaseProvider> eftPosBackupProvider;
    std::shared_ptr<BaseProvider> qrPayProvider;
    std::optional<QString> cctvID;
    std::optional<QString> cctvClientPath;
    std::optional<QString> cctvIP;
    std::optional<QString> cctvUser;
    // Clear text in memory only.
    std::optional<QString> cctvPassword;

    // Why the stored settings record could not be read at the last initLoad
    // (the built-in record was used instead); empty when it was read.
    QString localSettingFailure;

    QCoro::Task<> initLoad();
    QCoro::Task<> setByLocalSetting(LocalSetting setting, bool notify);
    void resetEnvironment();
    void setProviderType(ProviderTypes type);
    bool allowLocalCache() const;
    bool needSyncInitialData() const;
    bool authCompleted() const;
    bool cctvAlreadySet() const;
    // Fails (PosError) when the department cannot be fetched.
    QCoro::Task<DeptBriefDTO> getDeptInfo();
    QCoro::Task<QString> getDeviceId();
    // Queries the disk off the loop, derives the identity, hands it to the
    // data layer and repairs this machine's record in the cloud.
    QCoro::Task<> initWindowsId();
    // The part of the change callback that concerns the tables: after a
    // department change the initial data must be loaded again, and a
    // terminal with its own database re-creates its tables (recreate).
    QCoro::Task<> reinitDatabaseIfNeeded(std::function<QCoro::Task<>()> recreate);

    QCoro::Task<> initEftPosProvider();
    QCoro::Task<> initEftPosBackupProvider();

    // True when the signed-in user holds the function; otherwise shows
    // "no_permission" and answers false once that dialog is closed.
    QCoro::Task<bool> checkPermission(QString functionCode);

    // The payment providers' navigation context: the cashier window.
    static QPointer<QWidget> navigationContext();

    // The codes of payment terminals set up here.
    static bool isSetUpTerminalType(qint64 type);

private:
    void _resetSystemParameters();
    QCoro::Task<> _repairCloudMachine(QString identity);
    QCoro::Task<> _resetEftPosFromCloudSetting();
    QCoro::Task<> _applyCloudEftSettings(Json settings);

    // Started by initLoad; runs on after it returns.
    std::optional<QCoro::Task<>> m_identityTask;
};

// The registered configuration service, looked up at the first use.
ConfigXService &configXService();
