/*
 * Fills the payment and customer display rows of the configuration screen and runs the set-up flow
 * behind each one. A payment type choice goes at once into the running configuration and the
 * screen's state, and refresh() follows. The two terminal rows share one table of types, and a
 * pick in one rebuilds the other's list, so refreshEftPosTypes() must have filled
 * m_eftPosTypeChoices first. The set-up coroutines test a copy of m_alive after a suspension
 * before they use members again. Errors are caught into a string and shown after the catch block,
 * because co_await is not allowed inside one.
 */
#include "configuration_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/services/local_storage_service.h"
#include "data/services/payment_utils.h"
#include "dataservices/application/pub_data_service.h"
#include "dataservices/dept_data_service.h"
#include "dataservices/model/constants/link_to_pay_types.h"
#include "dataservices/model/gy/image_info_entity.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "plugin_payment.h"
#include "routes/app_routes.h"
#include "routes/route_arguments.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QTimer>
#include <QUrlQuery>

#include <qcoro/qcorotimer.h>

namespace {

// Codes become decimal text here, the form in which without() and offers() compare them and
// typeOf() reads them back.
QList<ConfigurationChoice> choicesOf(const PayTypeTable &table)
{
    QList<ConfigurationChoice> choices;
    for (const auto &[code, name] : table)
        choices.push_back({QString::number(code), name});
    return choices;
}

// "Disabled" and every type the other row does not hold.
QList<ConfigurationChoice> without(const QList<ConfigurationChoice> &all, qint64 other)
{
    // The "0" row is kept whatever the other row holds, so both rows can be disabled at once. With
    // rows 0, 4 and 6 and other = 4 the result is 0 and 6; with other = 0 nothing is dropped.
    const QString taken = QString::number(other);
    QList<ConfigurationChoice> left;
    for (const ConfigurationChoice &choice : all)
        if (choice.value == QLatin1String("0") || choice.value != taken)
            left.push_back(choice);
    return left;
}

bool offers(const QList<ConfigurationChoice> &choices, qint64 type)
{
    const QString value = QString::number(type);
    for (const ConfigurationChoice &choice : choices)
        if (choice.value == value)
            return true;
    return false;
}

// Text that is empty, not a number or too large for 64 bits gives 0, the "Disabled" type. " 7 "
// gives 7 because of the trim.
qint64 typeOf(const QString &value)
{
    bool ok = false;
    const qint64 type = value.trimmed().toLongLong(&ok);
    return ok ? type : 0;
}

// Types whose set-up is the vendor's own dialog; any other opens the cloud's page.
bool hasVendorDialog(qint64 type)
{
    // terminalSetting() turns type 0 away before it asks this, so false there means a non-zero
    // type that is set up on the web page.
    return type == 4 || type == 6 || type == 7 || type == 9 || type == 10 || type == 11;
}

// Dropping path, query, fragment and user info leaves scheme, host and port, the three parts that
// make up a web origin.
QString originOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

} // namespace

// Payment devices.

QCoro::Task<> ConfigurationController::refreshEftPosTypes()
{
    state.eftPosTypeItems.clear();
    state.eftPosBackupTypeItems.clear();
    state.qrPayTypeItems.clear();
    m_qrPayTypeChoices = choicesOf(LinkToQrPayType::supportQrPayTypes());
    m_eftPosTypeChoices = choicesOf(LinkToEftPosType::supportEftPosTypes());
    state.qrPayTypeItems = m_qrPayTypeChoices;
    const ConfigXService &running = configXService();
    state.eftPosType = running.eftPosType;
    state.eftPosBackupType = running.eftPosBackupType;
    // Each list leaves out the type the other row is running. If both rows run the same non-zero
    // type, neither list holds it, and both rows then show 0 while the running values stay as they
    // are.
    state.eftPosTypeItems = without(m_eftPosTypeChoices, state.eftPosBackupType);
    state.eftPosBackupTypeItems = without(m_eftPosTypeChoices, state.eftPosType);
    // A running type no list holds shows as "Disabled"; the running one stays.
    if (!offers(state.eftPosTypeItems, state.eftPosType) || state.eftPosType < 0)
        state.eftPosType = 0;
    if (!offers(state.eftPosBackupTypeItems, state.eftPosBackupType) || state.eftPosBackupType < 0)
        state.eftPosBackupType = 0;
    refresh();
    co_return;
}

void ConfigurationController::chooseEftPosType(const QString &value)
{
    chooseTerminalType(false, value);
}

void ConfigurationController::chooseEftPosBackupType(const QString &value)
{
    chooseTerminalType(true, value);
}

// Applies a pick in either terminal row; backup tells which. Picking "6" as the main type leaves
// the backup list with "0" and the codes other than 6. The picked row's own list depends only on
// the other row and needs no change. Nothing is written to local storage here; terminalSetting()
// does that when the set-up is opened.
void ConfigurationController::chooseTerminalType(bool backup, const QString &value)
{
    const qint64 type = typeOf(value);
    ConfigXService &running = configXService();
    (backup ? running.eftPosBackupType : running.eftPosType) = type;
    (backup ? state.eftPosBackupType : state.eftPosType) = type;
    // The other row offers every type but this one.
    (backup ? state.eftPosTypeItems : state.eftPosBackupTypeItems) = without(m_eftPosTypeChoices, type);
    refresh();
}

// This row shares its types with no other row, so no list has to be rebuilt after a pick.
void ConfigurationController::chooseQrPayType(const QString &value)
{
    const qint64 type = typeOf(value);
    configXService().qrPayType = type;
    state.qrPayType = type;
    refresh();
}

// Reads the ids from localSetting and the user code from the infrastructure options. A value that
// is not set is sent as an empty parameter; its key is not left out.
QUrl ConfigurationController::eftPosSetupUrl(qint64 type) const
{
    QUrl url(localSetting.cloudServerAddress.value_or(QString()) + QStringLiteral("/eftui/configuration"));
    QUrlQuery query;
    // Every value encoded whole: an "&" inside a merchant id stays its own.
    const auto add = [&query](const char *key, const QString &value) {
        // "A&B" enters the query as "A%26B", so it is not split into a second parameter.
        query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("machineId", localSetting.machineID.value_or(QString()));
    add("merchantId", localSetting.merchantID.value_or(QString()));
    add("branchId", localSetting.deptCode.value_or(QString()));
    add("userCode", infraOptions().authSettings.userCode.value_or(QString()));
    add("eftPosType", QString::number(type));
    url.setQuery(query);
    return url;
}

QCoro::Task<> ConfigurationController::eftPosSetting()
{
    co_await terminalSetting(false);
}

QCoro::Task<> ConfigurationController::eftPosBackUpSetting()
{
    co_await terminalSetting(true);
}

// Opens the set-up for the type now running in the chosen row: a message when it is 0, the web
// page when the type has no vendor dialog, otherwise the provider's own dialog. The main and
// backup rows differ only in the type read, the storage setter and the slot that receives the
// provider.
QCoro::Task<> ConfigurationController::terminalSetting(bool backup)
{
    // The shared flag is copied into the coroutine's frame, since reading m_alive through a
    // destroyed controller after a suspension would itself be invalid.
    std::shared_ptr<bool> alive = m_alive;
    ConfigXService &running = configXService();
    const qint64 type = backup ? running.eftPosBackupType : running.eftPosType;
    // Stored before the check for 0, so "Disabled" is recorded as well, even though only a message
    // follows.
    if (backup)
        LocalStorageService::setEftPosBackupType(type);
    else
        LocalStorageService::setEftPosType(type);
    if (type == 0) {
        co_await m_dialogs->message(Texts::lookup("eftpos_select_message"), QString());
        co_return;
    }
    QString failure;
    try {
        co_await setSettingValue();
        if (!*alive)
            co_return;
        // The machine id is taken from the screen's state, merchant and department from the stored
        // settings. A value that is not set counts the same as an empty one.
        if (state.machineId.isEmpty() || localSetting.merchantID.value_or(QString()).isEmpty() ||
            localSetting.deptCode.value_or(QString()).isEmpty()) {
            co_await m_dialogs->message(Texts::lookup("config_not_completed"), QString());
            co_return;
        }
        DeptDataService depts;
        const ApiResponse<DeptBriefDTO> dept = co_await depts.getDeptDTOInfo(running.deptCode);
        if (!*alive)
            co_return;
        if (!hasVendorDialog(type)) {
            // With no main window there is nowhere to push the page, and the set-up ends without a
            // message.
            Navigator *navigator = appNavigator();
            if (!navigator)
                co_return;
            WeblinkArgs args;
            args.title = Texts::lookup("eftpos_settings");
            const QUrl url = eftPosSetupUrl(type);
            args.url = url.toString(QUrl::FullyEncoded);
            // Derived from the page's own URL, so the allowed origin follows a changed server
            // address.
            args.allowedOrigins = {originOf(url)};
            co_await navigator->push(AppRoutes::weblink, args);
            co_return;
        }

        const Vendor vendor = PaymentUtils::getVendor(type);
        Json settings = Json::object();
        settings["posId"] = running.machineID.toStdString();
        settings["name"] = "QivPOS R";
        settings["version"] = running.version.toStdString();
        // An answer without data does not stop the set-up; the dialog is then given a null
        // business name. An exception from the request goes to the catch block and does stop it.
        if (dept.hasSuccessData())
            settings["businessName"] = dept.data->deptName.value_or(QString()).toStdString();
        else
            settings["businessName"] = nullptr;
        // A QPointer turns null when its widget is destroyed, so the context can be carried across
        // the awaits and into the callback without dangling. The navigation context is used when
        // the controller has none of its own.
        QPointer<QWidget> context = m_context ? m_context : ConfigXService::navigationContext();
        std::shared_ptr<BaseProvider> provider = PluginPayment::instance().init(vendor, context);
        // The slot's shared pointer keeps the provider alive after this coroutine ends, which lets
        // the weak pointer in the callback below still lock.
        if (backup)
            running.eftPosBackupProvider = provider;
        else
            running.eftPosProvider = provider;
        // This vendor is initialised with its environment before its dialog opens, and its
        // settings carry extra ids and a token. Missing department values become empty strings
        // here, unlike the null business name above.
        if (vendor == Vendor::adyen) {
            const Json environment{{"env", running.isTestEnvironment ? "dev" : "prod"}};
            co_await provider->init(environment, context);
            const DeptBriefDTO current = running.deptInfo.value_or(DeptBriefDTO());
            settings["merchantId"] = running.merchantID.toStdString();
            settings["branchId"] = current.branchID.value_or(QString()).toStdString();
            settings["token"] = current.qivBranchToken.value_or(QString()).toStdString();
            settings["posStoreId"] = current.qivID ? QString::number(*current.qivID).toStdString() : std::string();
        }
        // This vendor is connected before its dialog opens and gets a callback that does nothing.
        // The others connect in their callback, after an init with the values just saved.
        if (vendor == Vendor::spi) {
            co_await provider->connect();
            BaseProvider::ConfigureDone nothing = [](Json) -> QCoro::Task<> { co_return; };
            co_await provider->config(context, std::move(nothing), std::move(settings));
            co_return;
        }
        // The provider is handed this callback, and a shared pointer inside it could make the
        // provider keep itself alive.
        std::weak_ptr<BaseProvider> weak = provider;
        BaseProvider::ConfigureDone done = [weak, context](Json saved) -> QCoro::Task<> {
            // If the provider is gone by now, the saved values are dropped. Otherwise held keeps
            // it alive across both awaits, and init() has to finish before connect().
            std::shared_ptr<BaseProvider> held = weak.lock();
            if (!held)
                co_return;
            co_await held->init(std::move(saved), context);
            co_await held->connect();
        };
        co_await provider->config(context, std::move(done), std::move(settings));
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty() && *alive)
        co_await m_dialogs->message(failure, QString());
}

// Runs the vendor dialog for the QR payment type: 2 selects one vendor, and any other value, 0
// included, selects the other. Unlike terminalSetting(), it stores the type only in the dialog's
// callback.
QCoro::Task<> ConfigurationController::supaySetting()
{
    std::shared_ptr<bool> alive = m_alive;
    QString failure;
    try {
        ConfigXService &running = configXService();
        const Vendor vendor = state.qrPayType == 2 ? Vendor::huePay : Vendor::supay;
        QPointer<QWidget> context = m_context ? m_context : ConfigXService::navigationContext();
        std::shared_ptr<BaseProvider> provider = PluginPayment::instance().init(vendor, context);
        running.qrPayProvider = provider;
        std::weak_ptr<BaseProvider> weak = provider;
        // Copied now, because the callback may run after the controller is gone and must not read
        // state through it.
        const qint64 type = state.qrPayType;
        BaseProvider::ConfigureDone done = [weak, context, type](Json saved) -> QCoro::Task<> {
            // The type is recorded before the provider is looked up, so it is kept even when the
            // provider no longer exists.
            LocalStorageService::setQrPayType(type);
            configXService().qrPayType = type;
            std::shared_ptr<BaseProvider> held = weak.lock();
            if (!held)
                co_return;
            co_await held->init(std::move(saved), context);
            co_await held->connect();
        };
        co_await provider->config(context, std::move(done), Json());
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty() && *alive)
        co_await m_dialogs->message(failure, QString());
}

// The customer display.

QCoro::Task<> ConfigurationController::refreshDisplays()
{
    ConfigXService &running = configXService();
    state.displayItems = {{QString(), QString()}};
    const QList<QRect> screens = WindowsCDSService::instance().getWindowsScreenList();
    bool matched = false;
    // Displays are numbered from 1, after an empty row for none. With two screens the rows are "",
    // "1" and "2"; a configured "3" matches none of them and is cleared from the running
    // configuration below.
    for (int n = 1; n <= screens.size(); ++n) {
        const QString value = QString::number(n);
        state.displayItems.push_back({value, value});
        matched = matched || running.customerDisplayId == value;
    }
    if (!matched)
        running.customerDisplayId.clear();
    // displayId is the pick in the row and shownDisplayId the display taken as open. They start
    // equal, so a toggle without a new pick hides.
    state.displayId = running.customerDisplayId;
    state.shownDisplayId = running.customerDisplayId;
    refresh();
    co_return;
}

void ConfigurationController::chooseDisplay(const QString &value)
{
    state.displayId = value;
    refresh();
}

// A non-empty pick that differs from the shown display opens it; anything else closes. With "1"
// shown, picking "2" switches over, while leaving "1" or picking the empty row hides the window.
QCoro::Task<> ConfigurationController::toggleDisplays()
{
    if (state.displayId != state.shownDisplayId && !state.displayId.isEmpty())
        co_await showDisplays();
    else
        co_await hideDisplays();
}

QCoro::Task<> ConfigurationController::showDisplays()
{
    std::shared_ptr<bool> alive = m_alive;
    WindowsCDSService &windows = WindowsCDSService::instance();
    QString failure;
    try {
        if (!state.shownDisplayId.isEmpty())
            windows.closeWindowsSubScreen();
        // Recorded before the window opens, since showWindowsSubScreen() is not told a display by
        // its caller.
        configXService().customerDisplayId = state.displayId;
        state.shownDisplayId = state.displayId;
        windows.showWindowsSubScreen();
        refresh();
        if (windows.secondDisplayAvailable()) {
            // The window's channel is up on the loop's next turn.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!*alive)
                co_return;
            SecondProfileData profile;
            profile.deptName = texts.deptName;
            profile.locale = infraOptions().deviceSettings.acceptLanguage;
            SecondSendService::instance().sendProfile(profile);
            PubDataService pub;
            // The images are optional: an unsuccessful or empty answer brings no message, and the
            // display has the profile alone.
            const ApiResponse<QList<ImageInfoEntity>> images = co_await pub.cloudListImages();
            if (images.isSuccess() && images.data && !images.data->isEmpty()) {
                Json list = Json::array();
                for (const ImageInfoEntity &image : *images.data)
                    list.push_back(image.toJson());
                SecondSendService::instance().sendAdInfo(std::move(list));
            }
        }
    } catch (const std::exception &e) {
        logE(QStringLiteral("configuration: the customer display is not shown"), e);
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty() && *alive)
        co_await m_dialogs->message(failure, QString());
}

// The pick is cleared together with the shown id, so the row returns to its empty choice and the
// next toggle opens nothing until a display is picked again.
QCoro::Task<> ConfigurationController::hideDisplays()
{
    WindowsCDSService::instance().closeWindowsSubScreen();
    configXService().customerDisplayId.clear();
    state.displayId.clear();
    state.shownDisplayId.clear();
    refresh();
    co_return;
}

// The plug-ins keep their own settings.

void ConfigurationController::scaleSettings()
{
    // Without a plug-in nothing happens. This method is no coroutine, so the task is handed to
    // GuardedZone::start() instead of being awaited.
    if (PluginScale *scale = configXService().pluginScale)
        GuardedZone::start(scale->config(m_context));
}

void ConfigurationController::recognitionSettings()
{
    if (PluginRecognition *recognition = configXService().pluginRecognition)
        recognition->config(m_context);
}
