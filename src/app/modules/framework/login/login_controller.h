#pragma once

#include "common/clock.h"
#include "core/screen_controller_base.h"
#include "data/basic/person_attendance.h"
#include "global_widgets/loading/app_loading.h"
#include "dataservices/model/framework/login_resp.h"
#include "modules/framework/login/login_state.h"

#include <QPointer>
#include <QSize>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class ConfigXService;
class Navigator;

// Signs a cashier in by password or PIN, keeps the grid of quick users and
// records attendance. "/login", "/switchuser" and "/attendance" each have one.
class LoginController : public ScreenControllerBase {
    Q_OBJECT
public:
    // The pad that asks a local user without a PIN for a new one (the widget
    // kit's). It completes once closed; onPinConfirmed answers whether the
    // PIN was stored (false keeps it open), onCancel whether to close.
    struct CreatePinPad {
        QString title;
        QString footer;
        std::function<QCoro::Task<bool>(QString pin)> onPinConfirmed;
        std::function<QCoro::Task<bool>()> onCancel;
    };
    using CreatePinPadOpener = std::function<QCoro::Task<>(CreatePinPad pad)>;

    // Without a navigator the cashier window's is used.
    explicit LoginController(Navigator *navigator = nullptr, QObject *parent = nullptr);
    ~LoginController() override;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    LoginState &state() { return *m_state; }
    const QStringList &tabNames() const { return m_tabNames; }
    int tabIndex() const { return m_tabIndex; }

    // The password form's two fields.
    QString userNameController;
    QString passwordController;
    bool fromLock = false;
    bool compressDialogShown = false;

    QCoro::Task<> loadSetting();
    [[nodiscard]] QCoro::Task<> refreshQuickUser(int filter, bool fetchNew = false);
    QCoro::Task<> checkVersion();
    [[nodiscard]] QCoro::Task<> checkDBCompress();
    [[nodiscard]] QCoro::Task<> changeLocale(QString language);
    // byPin 0 for the password form, 1 for a PIN.
    [[nodiscard]] QCoro::Task<bool> login(QString userName, QString password, int byPin,
                                          QString personCode = {});
    void loginNext();
    // 1 clock in, 2 start a break, 3 clock out, 4 end a break.
    [[nodiscard]] QCoro::Task<bool> attendance(PersonAttendance person, QString pin, int action,
                                               bool fromHomeAttendance = false);
    [[nodiscard]] QCoro::Task<> resetAttendanceState();
    void selectTab(int index);
    // Columns of the PIN grid for the window's size.
    static int calGridAxisCount(QSize windowSize);

    // What a PIN pad asks when it opens and after each refusal: whole
    // seconds until the next code for this person may be tried.
    [[nodiscard]] QCoro::Task<qint64> pinWait(PersonAttendance person) const;

    bool isAttendancePollActive() const { return m_attendancePoll.isActive(); }
    // A touch on the screen ends the empty-list poll.
    void touched() { stopAttendancePoll(); }

    static void setCreatePinPadOpener(CreatePinPadOpener opener);
    static bool hasCreatePinPadOpener();
    // How a failed database validation ends the process (tests replace it).
    static void setExitProcess(std::function<void(int code)> exit);

    static constexpr qint64 compressDialogDelayMs = 3000;
    static constexpr qint64 compressPollMs = 500;
    static constexpr qint64 attendancePollMs = 300;
    static constexpr qint64 attendancePollLimitMs = 60 * 1000;

signals:
    void tabIndexChanged(int index);
    void tabNamesChanged();

private:
    Navigator *navigator() const;
    bool isConfigCompleted() const;
    // The configuration and database checks shared by sign-in and attendance.
    [[nodiscard]] QCoro::Task<bool> passesTerminalChecks();
    [[nodiscard]] QCoro::Task<> offerCreatePin(LoginResp response);
    [[nodiscard]] QCoro::Task<bool> storeNewPin(QString userCode, QString pin);
    [[nodiscard]] QCoro::Task<bool> confirmExit();
    QCoro::Task<> _refreshDisplayImages();
    void _fetchUserFromCloud();
    QCoro::Task<> readyAsync();
    [[nodiscard]] QCoro::Task<> _performCompressionAsync();
    void compressPoll();
    QCoro::Task<> whenCompressDialogCloses(BlockingDialogHandle dialog);
    void startAttendancePoll();
    void stopAttendancePoll();
    void attendancePollTick();
    QCoro::Task<> attendancePollRefresh();
    void watchConnectivity();
    void rebuildTabNames();

    QPointer<Navigator> m_navigator;
    std::shared_ptr<ConfigXService> m_config;
    LoginState *m_state;
    QStringList m_tabNames;
    int m_tabIndex = 0;
    ClockTimer m_startTimer;
    ClockTimer m_compressDelay;
    std::unique_ptr<ClockTimer> m_compressTimer;
    BlockingDialogHandle m_compressDialog;
    ClockTimer m_attendancePoll;
    qint64 m_attendancePollEndMs = 0;
    bool m_attendancePollRefreshing = false;
    bool m_closed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
