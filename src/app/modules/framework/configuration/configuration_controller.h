#pragma once

#include "core/screen_controller_base.h"
#include "data/basic/dept_brief.h"
#include "data/model/local_setting.h"
#include "dataservices/model/framework/login_resp.h"
#include "dataservices/model/gy/machine_brief.h"
#include "modules/framework/configuration/configuration_dialogs.h"
#include "modules/framework/configuration/configuration_state.h"
#include "modules/framework/configuration/configuration_validator.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Navigator;

// The configuration screen: one working record, edited by the sections,
// validated and stored whole by the save. Typed addresses reach the running
// configuration early (the connection test needs them); a screen left
// without a successful save puts the stored record back.
class ConfigurationController : public ScreenControllerBase {
    Q_OBJECT
public:
    explicit ConfigurationController(std::shared_ptr<ConfigurationDialogs> dialogs = nullptr);
    ~ConfigurationController() override;

    ConfigurationState state;
    ConfigurationTexts texts;
    // The working record.
    LocalSetting localSetting;

    // The route's arguments come first.
    void setFromLogin(bool fromLogin) { state.fromLogin = fromLogin; }
    // A user the verification dialog accepted before the screen opened: no
    // second verification, and its merchant and role.
    void setVerifiedUser(const std::optional<LoginResp> &user);
    void onReady() override;
    void onClose() override;

    QCoro::Task<> load();
    QCoro::Task<> loadSettings();
    QCoro::Task<> judgeSettlements();
    QCoro::Task<> checkVersion();
    // This machine's Wi-Fi address, when it has one, in place of the record's.
    QCoro::Task<> getNetwork();
    QCoro::Task<> setSettingValue();
    // True when the record was stored and applied; a refused entry or a
    // failed apply shows its message and answers false.
    QCoro::Task<bool> saveSettings();
    // setSettingValue, then saveSettings: every way of saving.
    QCoro::Task<bool> save();
    ConfigurationEntries entries() const;

    // Server and departments.
    QCoro::Task<> verifyRemoteConnect();
    void useDefaultServerAddress();

    // Registration and the node role.
    QCoro::Task<> showRegisterPage();
    QCoro::Task<bool> refreshDeptInfo();
    QCoro::Task<bool> refreshMachine();
    QCoro::Task<bool> refreshSalesChannel();
    QCoro::Task<bool> refreshServerNode();
    QCoro::Task<> chooseDepartment(QString deptCode);
    // The dialog's "ok": true when the dialog may close.
    QCoro::Task<bool> registerDevice();
    void fillMachineInfo(const MachineBrief &machine);
    // The two roles exclude each other.
    void setAsServerNode(bool on);
    void setConnectToServerNode(bool on);
    // A client must type its node's pairing code: no pin is stored, or the
    // node's address is not the one it was paired with.
    bool pairingNeeded(const QString &nodeAddress) const;
    // The stored pin's first 8 hex digits; empty when none is stored.
    QString pairedPin() const;
    // The address "Server Node" shows; empty while none is known.
    QString serverNodeRowAddress() const;
    // The node's access text, after a verification, in its dialog.
    QCoro::Task<> showNodePairing();
    // Overridable for tests: the time written into a bound machine.
    std::function<QDateTime()> now;

    // CCTV: the dialog's values into the working record.
    QCoro::Task<> cctvSettings();
    // The channel shown on the screen, counted from 1.
    QString cctvIdShown() const;

    // Options and look.
    void initFontSize();
    QCoro::Task<> initProductButtons();
    static QStringList themeList();
    void changeTheme(const QString &key);
    QCoro::Task<> refreshDesktops();
    void checkDesktopValue();
    void setHomeProductFontSize(const QString &key);
    void setHomeProductFontWeight(const QString &key);
    void setHomeProductNumber(qint64 number);
    void setHomeProductBackground(const QColor &color);
    void setClosingCashInText(const QString &text);
    // The account currency's sign, shown after the closing cash-in amount.
    static QString closingCashInSymbol();

    // Printers and the screens opened from here.
    QCoro::Task<> selectPrinter();
    QCoro::Task<> jobListPrinterSetting();
    QCoro::Task<> toCustomMenuEditPage();
    void setTicketPrinter(const QString &printerJson, const QString &name);

    // Payment devices. A chosen type applies at once; a row's button stores
    // it and opens the device's set-up.
    QCoro::Task<> refreshEftPosTypes();
    void chooseEftPosType(const QString &value);
    void chooseEftPosBackupType(const QString &value);
    void chooseQrPayType(const QString &value);
    QCoro::Task<> eftPosSetting();
    QCoro::Task<> eftPosBackUpSetting();
    QCoro::Task<> supaySetting();
    // The cloud's set-up page for a terminal type, every value encoded.
    QUrl eftPosSetupUrl(qint64 type) const;
    // Where vendor dialogs and plug-in panels open.
    void setScreenContext(QWidget *context) { m_context = context; }

    // The customer display, moved at once; the scale and recognition panels.
    QCoro::Task<> refreshDisplays();
    void chooseDisplay(const QString &value);
    // The display button: shows on the chosen screen, or hides.
    QCoro::Task<> toggleDisplays();
    QCoro::Task<> showDisplays();
    QCoro::Task<> hideDisplays();
    void scaleSettings();
    void recognitionSettings();

    // Support: the logs or a snapshot of the database, zipped and mailed to
    // the installation's support address.
    QCoro::Task<> pushLogToSupport();
    QCoro::Task<> pushDBToSupport();
    // The clear-cache switch; turning it on asks first.
    QCoro::Task<> setClearLocalCache(bool on);

    // The record as last stored; what a screen left unsaved returns to.
    const LocalSetting &storedSetting() const { return m_stored; }

signals:
    void refreshed();
    // The field the last refused save named.
    void focusField(const QString &field);
    void saved();

private:
    void refresh();
    // Server address, merchant and machine into the working record.
    void copyTypedValues();
    // Shows the first refused entry and focuses it; true when one was refused.
    QCoro::Task<bool> reportRefusal();
    QCoro::Task<> restoreStored();
    // A list refresh's end: its failure shown and false, else true.
    QCoro::Task<bool> endRefresh(QString failure, std::shared_ptr<bool> alive);
    static QString themeKeyName(const QString &key);

    // The cashier window's navigator; none without a window.
    static Navigator *appNavigator();
    QCoro::Task<> terminalSetting(bool backup);
    void chooseTerminalType(bool backup, const QString &value);
    QCoro::Task<> uploadToSupport(bool database);

    QList<ConfigurationChoice> m_eftPosTypeChoices;
    QList<ConfigurationChoice> m_qrPayTypeChoices;
    QPointer<QWidget> m_context;
    std::optional<QString> m_verifiedMerchant;
    // The node address whose pairing code was imported on this screen.
    QString m_pairedAddress;
    QList<DeptBrief> m_depts;
    QList<MachineBrief> m_machines;
    QList<MachineBrief> m_serverNodes;
    std::shared_ptr<ConfigurationDialogs> m_dialogs;
    LocalSetting m_stored;
    bool m_loaded = false;
    bool m_closedSaved = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
