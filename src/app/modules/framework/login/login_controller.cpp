/*
 * Signs cashiers in by password or PIN, records clock-ins and breaks, and keeps the list of people
 * on the sign-in screen current. onInit sets the first state, onReady then starts the asynchronous
 * chain of permissions, connectivity, settings, list, version check and database vacuum, and
 * onClose stops the timers. login() and attendance() share the terminal checks and the PIN
 * limiter, and both end in navigation. Results reach the view through m_state. The work runs in
 * coroutines that can outlast the controller, so many hold a weak_ptr to m_alive and test it after
 * a wait before touching members.
 */
#include "login_controller.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "config/pin_attempt_limiter.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/application/database/data_base_init_service.h"
#include "data/services/local_storage_service.h"
#include "dataservices/application/attendance_app_service.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/application/pub_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/person_data_service.h"
#include "flavor_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/pin/app_pin.h"
#include "core/responsive.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/upgrade/update_manager.h"
#include "provider/db_data_provider.h"
#include "routes/app_routes.h"
#include "config/shell_settings.h"
#include "startup/infra_global.h"
#include "translations/app_translation.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkInformation>

namespace {
Q_LOGGING_CATEGORY(lcLogin, "pos.app.login")

LoginController::CreatePinPadOpener &createPinPadOpener()
{
    // A function-local static is built on first use and shared by every controller, so one
    // registered opener serves them all.
    static LoginController::CreatePinPadOpener opener;
    return opener;
}

std::function<void(int)> &exitProcess()
{
    static std::function<void(int)> exit = [](int code) { QCoreApplication::exit(code); };
    return exit;
}

QString textOf(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

QCoro::Task<> showMessage(QString message)
{
    co_await AppDialog::showMessageDialog(std::move(message));
}

// Gives the text for the log line in attendance(); the action itself is not checked here, so 4 and
// unknown numbers both give the end-of-break name.
const char *attendanceCallbackName(int action)
{
    switch (action) {
    case 1:
        return "onClockInCallBack";
    case 2:
        return "onStartBreakCallBack";
    case 3:
        return "onClockOutCallBack";
    default:
        return "onEndBreakCallBack";
    }
}

} // namespace

LoginController::LoginController(Navigator *navigator, QObject *parent)
    : ScreenControllerBase(parent)
    , m_navigator(navigator)
    , m_state(new LoginState(this))
{
    // The shared config is looked up first and registered when absent, so m_config can be used
    // without a null check and later lookups find the same object.
    m_config = ServiceLocator::find<ConfigXService>();
    if (!m_config)
        m_config = ServiceLocator::putIfAbsent<ConfigXService>(std::make_shared<ConfigXService>());
}

// Coroutines watch the weak_ptr's expiry rather than the bool's value. It expires when the m_alive
// member is released with the controller, provided nobody else keeps a shared_ptr to it.
LoginController::~LoginController()
{
    *m_alive = false;
}

void LoginController::setCreatePinPadOpener(CreatePinPadOpener opener)
{
    createPinPadOpener() = std::move(opener);
}

bool LoginController::hasCreatePinPadOpener()
{
    return bool(createPinPadOpener());
}

void LoginController::setExitProcess(std::function<void(int)> exit)
{
    // An empty function restores the default, so exitProcess() can be called without testing it
    // first.
    exitProcess() = exit ? std::move(exit) : [](int code) { QCoreApplication::exit(code); };
}

Navigator *LoginController::navigator() const
{
    // m_navigator is a QPointer and turns null if its navigator is destroyed, in which case the
    // primary window's is used. With no window either the result is null, hence the check at each
    // call.
    if (m_navigator)
        return m_navigator;
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

void LoginController::onInit()
{
    // Beside the first listing, not before it: the screen must not wait.
    m_startTimer.start(10, [this] {
        // Without the data layer there is no cache to refresh.
        if (ServiceLocator::find<InfrastructureOptions>() && m_config->allowLocalCache())
            _fetchUserFromCloud();
        _refreshDisplayImages();
    });
    // Set directly, without tabIndexChanged; selectTab() is the path that notifies listeners.
    m_tabIndex = 0;
    rebuildTabNames();
    m_state->setAttendanceEnabled(m_config->attendanceEnabled);
    // Filter -1 goes with attendance switched off and 0 with it switched on;
    // resetAttendanceState() keeps the same pairing when the setting changes later.
    m_state->setUserFilter(m_config->attendanceEnabled ? 0 : -1);
}

void LoginController::onReady()
{
    // The task is dropped, not awaited: a QCoro task starts running when called and carries on by
    // itself after its first wait.
    readyAsync();
}

void LoginController::onClose()
{
    // The controller may live on after closing, so m_alive alone is not enough; this flag makes a
    // poll refresh that is still waiting give up instead of arming its timer again.
    m_closed = true;
    m_startTimer.stop();
    m_compressDelay.stop();
    m_compressTimer.reset();
    stopAttendancePoll();
}

// The steps after the permission request run in order, but loadSetting() and checkVersion() are
// not awaited: each runs up to its first wait and then finishes beside the rest. The list refresh
// is awaited, so the version check and the vacuum start after it.
QCoro::Task<> LoginController::readyAsync()
{
    std::weak_ptr<bool> alive = m_alive;
    co_await SerialPermissionService::requestSerialPermissions();
    if (alive.expired())
        co_return;
    watchConnectivity();
    loadSetting();
    co_await refreshQuickUser(m_state->userFilter());
    if (alive.expired())
        co_return;
    checkVersion();
    co_await checkDBCompress();
}

void LoginController::watchConnectivity()
{
    const std::optional<QList<NetWorkUtils::ConnectionKind>> kinds =
        NetWorkUtils::connectionKinds();
    // With several connections the last one listed is taken, here and in the change handler. An
    // empty or unavailable list leaves the state as it was.
    if (kinds && !kinds->isEmpty())
        m_state->setConnectivity(kinds->last());
    // Qt returns null when no network information backend is loaded; the state then keeps the
    // reading taken above.
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    const auto changed = [this] {
        const std::optional<QList<NetWorkUtils::ConnectionKind>> now =
            NetWorkUtils::connectionKinds();
        if (!now || now->isEmpty())
            return;
        m_state->setConnectivity(now->last());
        // isOnline is only raised here; losing the connection changes the connectivity state but
        // leaves this flag alone.
        if (now->last() != NetWorkUtils::ConnectionKind::none)
            m_config->isOnline = true;
    };
    connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
    // Both signals are needed: moving from Wi-Fi to cable can change the medium while reachability
    // stays the same.
    connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
}

// Gives 10 columns on a desktop size, 3 on a mobile one and 6 for sizes in between. Desktop is
// tested first, so it wins if both tests should match.
int LoginController::calGridAxisCount(QSize windowSize)
{
    if (Responsive::isDesktop(windowSize))
        return 10;
    return Responsive::isMobile(windowSize) ? 3 : 6;
}

// The names are stored as finished text, not as keys, so they have to be rebuilt after a language
// change.
void LoginController::rebuildTabNames()
{
    m_tabNames = {textOf("active_users"), textOf("all_users")};
    emit tabNamesChanged();
}

void LoginController::selectTab(int index)
{
    m_tabIndex = index;
    emit tabIndexChanged(index);
}

QCoro::Task<> LoginController::loadSetting()
{
    m_state->setTitle(FlavorService::getAppTitle());
    // The title is set before this wait and the remaining fields after it, so they read the config
    // as it stands once the stored name has arrived.
    QString last = co_await LocalStorageService::getLateastUserName();
    userNameController = last;
    m_state->setDeptName(m_config->deptName);
    m_state->setBranchId(m_config->qivBranchId);
}

// Reloads the people for the given filter. The filter is passed in rather than read from the
// state, so callers that change it must set the state first and then pass the new value.
QCoro::Task<> LoginController::refreshQuickUser(int filter, bool fetchNew)
{
    std::weak_ptr<bool> alive = m_alive;
    const bool reloaded = co_await LocalStorageService::getReloadedUserFlag();
    // Until the reloaded flag is stored, a fresh fetch is forced even if the caller asked for
    // none. If the controller goes away during the listing, the flag is not set by this call.
    if (!reloaded)
        fetchNew = true;
    AttendanceAppService service;
    ApiResponse<QList<PersonAttendance>> persons =
        co_await service.listAttenancePersonsAsync(m_config->deptCode, filter, fetchNew);
    if (alive.expired())
        co_return;
    // A failed listing empties the grid instead of keeping the previous people. The attendance
    // poll takes an empty list as its reason to go on, so failures are retried there too.
    m_state->setQuickUsers(persons.isSuccess() ? persons.data.value_or(QList<PersonAttendance>())
                                               : QList<PersonAttendance>());
    if (!reloaded)
        LocalStorageService::setReloadedUserFlag();
}

void LoginController::_fetchUserFromCloud()
{
    const QString dept = m_config->deptCode;
    // The code is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would die with the temporary lambda at the end of the statement. Both
    // fetches run side by side, drop their results and touch no member, so they need no alive
    // check.
    [](QString deptCode) -> QCoro::Task<> {
        PersonDataService persons;
        auto listed = co_await persons.listDeptPersonsForPub(deptCode, true);
        Q_UNUSED(listed);
    }(dept);
    [](QString deptCode) -> QCoro::Task<> {
        DeptUserDataService users;
        DeptUserListOptions options;
        options.isFromCloud = true;
        options.isSyncToLocal = true;
        auto listed = co_await users.listDeptUsersForPub(deptCode, options);
        Q_UNUSED(listed);
    }(dept);
}

// Sends the listed images to the second screen as one JSON array. On failure or an empty list
// nothing is sent. No member is used after the wait, so there is no alive check.
QCoro::Task<> LoginController::_refreshDisplayImages()
{
    PubDataService pub;
    ApiResponse<QList<ImageInfoEntity>> images = co_await pub.cloudListImages();
    if (!images.isSuccess() || !images.data || images.data->isEmpty())
        co_return;
    Json list = Json::array();
    for (const ImageInfoEntity &image : *images.data)
        list.push_back(image.toJson());
    SecondSendService::instance().sendAdInfo(std::move(list));
}

QCoro::Task<> LoginController::checkVersion()
{
    std::weak_ptr<bool> alive = m_alive;
    m_state->setDeptName(m_config->deptName);
    m_state->setBranchId(m_config->qivBranchId);
    const bool newer = co_await UpdateManager::instance().hasNewAppVersion();
    if (alive.expired())
        co_return;
    m_state->setHasNewVersion(newer);
    co_await UpdateManager::instance().checkUpdateVersion(false);
}

QCoro::Task<> LoginController::changeLocale(QString language)
{
    // Awaited first, because the tab names below are looked up again and must come from the new
    // language.
    co_await AppTranslation::changeLanguage(language);
    SecondSendService::instance().sendProfile(m_state->deptName(), language);
    rebuildTabNames();
}

QCoro::Task<> LoginController::checkDBCompress()
{
    return _performCompressionAsync();
}

// Starts the vacuum and arms a delayed check, then completes at once, so awaiting it does not wait
// for the vacuum. A vacuum ending within 3000 ms shows no dialog. One that takes 4.2 s gets the
// dialog at about 3 s, is polled near 3.5, 4.0 and 4.5 s, and the dialog closes at the last of
// these.
QCoro::Task<> LoginController::_performCompressionAsync()
{
    // Not awaited: the cashier may type meanwhile.
    []() -> QCoro::Task<> {
        DataBaseInitService init(DbDataProvider::instance());
        co_await init.incrementalVacuum();
    }();
    m_compressDelay.start(compressDialogDelayMs, [this] {
        if (!DataBaseInitService::isVacuumRunning())
            return;
        // The flag prevents a second dialog when one from an earlier run is still up; polling
        // starts in either case.
        if (!compressDialogShown) {
            compressDialogShown = true;
            m_compressDialog =
                AppLoading::showBlockingWithMessage(textOf("db_compress_tips"));
            whenCompressDialogCloses(m_compressDialog);
        }
        m_compressTimer = std::make_unique<ClockTimer>();
        m_compressTimer->start(compressPollMs, [this] { compressPoll(); });
    });
    co_return;
}

// Clears the flag however the dialog ends, not just when compressPoll() closes it, so a later
// vacuum can show its dialog again.
QCoro::Task<> LoginController::whenCompressDialogCloses(BlockingDialogHandle dialog)
{
    std::weak_ptr<bool> alive = m_alive;
    // At once when another dialog was up and this one never showed.
    co_await dialog.closed();
    if (!alive.expired())
        compressDialogShown = false;
}

void LoginController::compressPoll()
{
    if (DataBaseInitService::isVacuumRunning()) {
        // The timer is armed again by hand after each check for as long as the vacuum runs.
        m_compressTimer->start(compressPollMs, [this] { compressPoll(); });
        return;
    }
    m_compressTimer.reset();
    if (compressDialogShown && m_compressDialog.isShown())
        m_compressDialog.close();
    m_compressDialog = {};
    compressDialogShown = false;
}

// Without registered options the server node counts as not connected, and TerminalSetUp judges
// completeness from the remaining values.
bool LoginController::isConfigCompleted() const
{
    const std::shared_ptr<InfrastructureOptions> options =
        ServiceLocator::find<InfrastructureOptions>();
    const TerminalSetUp setUp{.merchantID = m_config->merchantID,
                              .machineSimpleFlag = m_config->machineSimpleFlag,
                              .cloudServerAddress = m_config->cloudServerAddress,
                              .connectToServerNode =
                                  options && options->deviceSettings.connectToServerNode,
                              .serverNodeAddress = m_config->serverNodeAddress,
                              .deptCode = m_config->deptCode};
    return setUp.complete();
}

// Checks the configuration first and the database second, telling the user about whichever fails.
// Callers must stop on false, since by then the configuration page may be opening or the process
// ending.
QCoro::Task<bool> LoginController::passesTerminalChecks()
{
    if (!isConfigCompleted()) {
        co_await showMessage(textOf("config_not_completed"));
        ConfigurationArgs args;
        args.fromLogin = true;
        if (Navigator *nav = navigator())
            nav->push(AppRoutes::configuration, std::move(args));
        co_return false;
    }
    DataBaseInitService init(DbDataProvider::instance());
    const bool dbValid = co_await init.validateDb();
    if (!dbValid) {
        co_await showMessage(textOf("app_restart_message"));
        // Runs after the message has been closed. QCoreApplication::exit just asks the event loop
        // to end and then returns, so false must still be handed back to stop the caller.
        exitProcess()(1);
        co_return false;
    }
    co_return true;
}

QCoro::Task<qint64> LoginController::pinWait(PersonAttendance person) const
{
    // The limiter keeps separate counts for persons and users. Filter 1 asks by person code, the
    // key attendance() uses; other filters ask by user code, the key login() uses.
    const QString key = m_state->userFilter() == 1
                            ? PinAttemptLimiter::personKey(person.personCode.value_or(QString()))
                            : PinAttemptLimiter::userKey(person.userCode.value_or(QString()));
    co_return co_await PinAttemptLimiter::instance().remainingWait(key);
}

// Checks the input and the terminal, sends the request, and on success opens the start page.
// Refusals before sending return false without showing the loading overlay.
QCoro::Task<bool> LoginController::login(QString userName, QString password, int byPin,
                                         QString personCode)
{
    std::weak_ptr<bool> alive = m_alive;
    if (userName.isEmpty()) {
        co_await showMessage(textOf("user_name_empty"));
        co_return false;
    }
    if (password.isEmpty()) {
        co_await showMessage(textOf(byPin == 1 ? "pin_code_empty" : "password_empty"));
        co_return false;
    }
    const bool terminalOk = co_await passesTerminalChecks();
    if (!terminalOk)
        co_return false;
    // A running wait is the pad's to show; nothing is sent meanwhile. (No
    // await inside a condition: this compiler mishandles one there.)
    if (byPin == 1) {
        const qint64 wait =
            co_await PinAttemptLimiter::instance().remainingWait(PinAttemptLimiter::userKey(userName));
        if (wait > 0)
            co_return false;
    }

    AppLoading::show();
    LoginReq request;
    request.merchantID = m_config->merchantID;
    request.deptCode = m_config->deptCode;
    request.userCode = userName;
    request.password = password;
    request.application = QStringLiteral("POS");
    request.byPin = byPin;
    // The person code goes along with a PIN sign-in; for the password form a passed code is
    // ignored.
    if (byPin == 1)
        request.personCode = personCode;
    password.fill(QChar(u'\0'));
    password.clear();

    ApiResponse<LoginResp> response;
    // An exception becomes an ordinary failed response, so the overlay below is still dismissed
    // and the user gets a message.
    try {
        AuthAppService auth;
        response = co_await auth.login(std::move(request));
    } catch (const std::exception &e) {
        response = ApiResponse<LoginResp>::failure(e);
    }
    // Dismissed before the alive check, because the overlay is not owned by the controller and
    // would stay up if the controller had gone.
    AppLoading::dismiss();
    if (alive.expired())
        co_return response.isSuccess();
    if (!response.isSuccess()) {
        qint64 wait = 0;
        if (byPin == 1)
            wait = co_await PinAttemptLimiter::instance().remainingWait(
                PinAttemptLimiter::userKey(userName));
        // A refusal that leaves a wait running is not shown as a message, as the pad shows the
        // wait. The user_validate_error text is the exception and appears even then. With a wait
        // of 30 and another text nothing pops up; with a wait of 0 the message does.
        const bool waiting = wait > 0 && response.message != textOf("user_validate_error");
        if (!waiting)
            co_await showMessage(response.message);
        co_return false;
    }
    if (byPin == 0) {
        LocalStorageService::setLateastUserName(userName);
        passwordController.clear();
        // A missing hasPasscode counts as no PIN, so the offer is made then too. It is awaited,
        // which keeps loginNext() from replacing the page while the pad is open.
        if (m_config->providerType == ProviderTypes::local &&
            !response.data.value_or(LoginResp()).hasPasscode.value_or(false))
            co_await offerCreatePin(response.data.value_or(LoginResp()));
    }
    loginNext();
    co_return true;
}

QCoro::Task<> LoginController::offerCreatePin(LoginResp response)
{
    // Without a registered opener the offer is skipped and the sign-in simply continues.
    const CreatePinPadOpener opener = createPinPadOpener();
    if (!opener)
        co_return;
    CreatePinPad pad;
    pad.title = textOf("hi") + QStringLiteral(", ") + response.userName.value_or(QString()) +
                QStringLiteral(", ") + textOf("enter_new_pin_title");
    pad.footer = textOf("create_pin_message");
    const QString userCode = response.userCode.value_or(QString());
    std::weak_ptr<bool> alive = m_alive;
    // This lambda is not a coroutine itself: it hands its values to storeNewPin(), which keeps its
    // own copies, so nothing depends on the captures once it returns. If the controller has gone
    // it answers false through a small finished task.
    pad.onPinConfirmed = [this, alive, userCode](QString pin) -> QCoro::Task<bool> {
        if (alive.expired())
            return []() -> QCoro::Task<bool> { co_return false; }();
        return storeNewPin(userCode, std::move(pin));
    };
    pad.onCancel = [this] { return confirmExit(); };
    co_await opener(std::move(pad));
}

QCoro::Task<bool> LoginController::storeNewPin(QString userCode, QString pin)
{
    DeptUserPin record;
    record.userCode = userCode;
    record.password = pin;
    record.deptCode = m_config->deptCode;
    DeptUserDataService users;
    ApiResponse<int> stored = co_await users.updateUserPIN(std::move(record));
    if (stored.isSuccess())
        co_return true;
    // The reason is shown before false is returned, so the user reads it while the pad is still
    // waiting for the answer.
    co_await showMessage(stored.message);
    co_return false;
}

QCoro::Task<bool> LoginController::confirmExit()
{
    // Only an explicit yes closes the pad.
    const std::optional<bool> answer =
        co_await AppDialog::showConfirmDialog(textOf("exit_pos_window_message"));
    // Dismissing the dialog without a choice gives no value, which counts as no.
    co_return answer.value_or(false);
}

void LoginController::loginNext()
{
    // offAll clears the earlier pages, and fromLock travels along so the start page can tell an
    // unlock from a fresh sign-in.
    if (Navigator *nav = navigator())
        nav->offAll(AppRoutes::initial, FromLockArgs{.fromLock = fromLock});
}

// Verifies the PIN, then the terminal, then saves the record and leaves the pad. The PIN comes
// first, so a wrong code does not lead to the configuration page.
QCoro::Task<bool> LoginController::attendance(PersonAttendance person, QString pin, int action,
                                              bool fromHomeAttendance)
{
    std::weak_ptr<bool> alive = m_alive;
    const QString personCode = person.personCode.value_or(QString());
    qCInfo(lcLogin).noquote() << TimeText::nowLocalText() +
                                     QString::fromLatin1(attendanceCallbackName(action)) +
                                     QStringLiteral("...") + person.userCode.value_or(QString()) +
                                     personCode;
    // Shared ending for the exits below: it drops the overlay and clears the typed PIN, then
    // passes the result through. It tests alive itself, so it may be called after the controller
    // has gone.
    auto done = [this, alive](bool result) {
        AppLoading::dismiss();
        if (!alive.expired())
            m_state->setPin(QString());
        return result;
    };
    if (pin.isEmpty()) {
        co_await showMessage(textOf("pin_code_empty"));
        co_return done(false);
    }
    PinAttemptLimiter &limiter = PinAttemptLimiter::instance();
    const QString key = PinAttemptLimiter::personKey(personCode);
    const auto remaining = co_await limiter.remainingWait(key);
    // During a running wait the code is not sent for verification; the pad learns the remaining
    // time from pinWait().
    if (remaining > 0)
        co_return done(false);
    AttendanceAppService service;
    ApiResponse<bool> verified = co_await service.verifyAttendanceCode(personCode, pin);
    pin.fill(QChar(u'\0'));
    if (!verified.isSuccess()) {
        // Asked again because the refusal may have started a wait; the message is shown when none
        // is running.
        const auto remaining = co_await limiter.remainingWait(key);
        if (remaining == 0)
            co_await showMessage(verified.message);
        co_return done(false);
    }
    // The call can succeed and still say the code does not match; a missing answer is treated the
    // same way.
    if (!verified.data.value_or(false)) {
        co_await showMessage(textOf("pin_code_error"));
        co_return done(false);
    }
    const bool terminalOk = co_await passesTerminalChecks();
    if (!terminalOk)
        co_return done(false);

    AppLoading::show();
    // Clocking in and out (1, 3) share type 1 and the clock-in record's ID; breaks (2, 4) share
    // type 2 and the break record's ID. Ending a break, action 4, is sent as type 2 with
    // breakAttID.
    const bool work = action == 1 || action == 3;
    AttendanceRequest request;
    request.deptCode = m_config->deptCode;
    request.userCode = person.userCode;
    request.personCode = person.personCode;
    request.personName = person.personName;
    request.operateTime = TimeText::nowLocalText();
    request.operateMachine = m_config->machineID;
    request.type = work ? 1 : 2;
    request.clientID = work ? person.clockInAttID : person.breakAttID;
    ApiResponse<AttendanceBrief> saved;
    try {
        saved = co_await service.saveAttendanceAsync(std::move(request));
    } catch (const std::exception &e) {
        saved = ApiResponse<AttendanceBrief>::failure(e);
    }
    if (alive.expired())
        co_return done(saved.isSuccess());
    if (!saved.isSuccess()) {
        co_await showMessage(saved.message);
        co_return done(false);
    }
    const InfrastructureAuthSettings &auth = infraOptions().authSettings;
    // has_value() is tested so that a person without a user code is not taken for the signed-in
    // user.
    const bool signedInUser =
        auth.logined && person.userCode.has_value() && person.userCode == auth.userCode;
    // Starting a break or clocking out from the home page signs out the user concerned. The same
    // action for somebody else, or clocking in, falls through to the refresh below.
    if (fromHomeAttendance && signedInUser && (action == 3 || action == 2)) {
        // Signed out first, so that the guards and the idle lock agree.
        AuthAppService().clearLoginInfo();
        AppLoading::dismiss();
        if (Navigator *nav = navigator())
            nav->offAll(AppRoutes::login);
        co_return done(true);
    }
    // Awaited before the pad closes, so the grid behind it already shows the new attendance state.
    co_await refreshQuickUser(m_state->userFilter());
    AppLoading::dismiss();
    if (alive.expired())
        co_return done(true);
    // The pad the action came from; the loading overlay may still be
    // fading out on top of it, so a plain step back would close that.
    if (AppPin::current())
        AppPin::close();
    else if (Navigator *nav = navigator())
        nav->back();
    co_return done(true);
}

QCoro::Task<> LoginController::resetAttendanceState()
{
    std::weak_ptr<bool> alive = m_alive;
    m_state->setAttendanceEnabled(m_config->attendanceEnabled);
    // An enabled setting changes the filter only when it was -1, so a chosen filter such as 1 is
    // kept. Switching attendance off turns other filters back to -1.
    if (m_config->attendanceEnabled && m_state->userFilter() == -1) {
        m_state->setUserFilter(0);
        selectTab(0);
    } else if (!m_config->attendanceEnabled && m_state->userFilter() != -1) {
        m_state->setUserFilter(-1);
    }
    co_await refreshQuickUser(m_state->userFilter());
    if (alive.expired() || m_closed)
        co_return;
    // Polling is for the active list (filter 0) that came back empty; somebody may clock in
    // elsewhere and should then appear without a touch.
    if (m_config->attendanceEnabled && m_state->userFilter() == 0 &&
        m_state->quickUsers().isEmpty())
        startAttendancePoll();
}

void LoginController::startAttendancePoll()
{
    // The deadline is fixed once here and not moved by later ticks; calling this again starts a
    // new 60-second span.
    m_attendancePollEndMs = Clock::instance().nowMsecsSinceEpoch() + attendancePollLimitMs;
    m_attendancePoll.start(attendancePollMs, [this] { attendancePollTick(); });
}

void LoginController::stopAttendancePoll()
{
    m_attendancePoll.stop();
}

void LoginController::attendancePollTick()
{
    // Stops without arming the timer again once the screen is closed, somebody is listed or the
    // deadline has passed.
    if (m_closed || !m_state->quickUsers().isEmpty() ||
        Clock::instance().nowMsecsSinceEpoch() >= m_attendancePollEndMs)
        return;
    attendancePollRefresh();
}

QCoro::Task<> LoginController::attendancePollRefresh()
{
    std::weak_ptr<bool> alive = m_alive;
    co_await refreshQuickUser(m_state->userFilter());
    if (alive.expired() || m_closed || !m_state->quickUsers().isEmpty())
        co_return;
    // The next tick is armed after the listing has finished, so slow listings do not overlap: one
    // taking 200 ms puts ticks about 500 ms apart. State and deadline are checked again because
    // both may have changed during the wait.
    if (Clock::instance().nowMsecsSinceEpoch() < m_attendancePollEndMs)
        m_attendancePoll.start(attendancePollMs, [this] { attendancePollTick(); });
}
