/*
 * Handles the option rows of the configuration screen: server address and its test, product
 * buttons, closing cash, theme, desktops, ticket printer and CCTV. The product button setters
 * write to local storage at once, while address, theme, printer and CCTV entries go into
 * localSetting. Coroutines that use members after a suspension first test their copy of m_alive.
 * checkDesktopValue() judges ids by the list refreshDesktops() has built, so the list has to come
 * first.
 */
#include "configuration_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "routes/app_routes.h"
#include "routes/route_arguments.h"
#include "common/json.h"
#include "data/model/custom_menu_group.h"
#include "data/services/custom_menu_group_service.h"
#include "data/services/local_storage_service.h"
#include "data/services/net_work_utils.h"
#include "dataservices/model/gy/custom_menu_query.h"
#include "provider/restful_data_provider.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "utils/decimal.h"
#include "utils/strict_number.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

// Server address and connection test.

void ConfigurationController::useDefaultServerAddress()
{
    // The field and localSetting change together; verifyRemoteConnect() reads the second, so a
    // test right after this uses the default address.
    const QString address = DeploymentConfig::read().defaultCloudAddress();
    texts.serverAddress = address;
    localSetting.cloudServerAddress = address;
    refresh();
}

// Checks the network, then asks the address in localSetting for its version and shows the answer.
// Nothing is stored, so a failed test leaves the settings as they were.
QCoro::Task<> ConfigurationController::verifyRemoteConnect()
{
    std::shared_ptr<bool> alive = m_alive;
    const bool connected = co_await NetWorkUtils::isConnected();
    if (!*alive)
        co_return;
    if (!connected) {
        co_await m_dialogs->message(Texts::lookup("no_network"), QString());
        co_return;
    }
    const QString address = localSetting.cloudServerAddress.value_or(QString());
    RestfulDataProvider cloud(ProviderTypes::remote);
    const QString url = address + QStringLiteral("/Status/Version");
    const RawHttpReply reply = co_await cloud.testConnectWithoutCredentials(url);
    if (!*alive)
        co_return;
    // A reply without a status counts as 0 and fails the test for 200 to 299.
    const int status = reply.statusCode.value_or(0);
    const QString body = reply.bodyText ? QString::fromUtf8(*reply.bodyText) : QString();
    // A good reply that begins with "App server" means the address works but belongs to the wrong
    // kind of server, so it gets a text of its own.
    if (status >= 200 && status <= 299 && body.startsWith(QLatin1String("App server"))) {
        const QString text = body + QStringLiteral(".\n\r\n\r[") + address + QStringLiteral("] is not the cloud server.");
        co_await m_dialogs->message(text, QStringLiteral("Error config"));
        co_return;
    }
    // The + binds tighter than ?:, so "Fail:" stands only before the status text of a reply
    // without a body. A reply with a body is shown as it came, even when its status is an error.
    const QString text = reply.bodyText ? body : QStringLiteral("Fail:") + reply.statusText;
    co_await m_dialogs->message(text, QString());
}

// Function options, product buttons and look.

void ConfigurationController::initFontSize()
{
    // The keys "0" to "2" are what the font setters receive and store; the labels come from the
    // text tables. Key "0" has the same label in both lists.
    state.fontSizeOptions = {{QStringLiteral("0"), Texts::lookup("font_size_regular")},
                             {QStringLiteral("1"), Texts::lookup("font_size_medium")},
                             {QStringLiteral("2"), Texts::lookup("font_size_large")}};
    state.fontWeightOptions = {{QStringLiteral("0"), Texts::lookup("font_size_regular")},
                               {QStringLiteral("1"), Texts::lookup("font_weight_medium")},
                               {QStringLiteral("2"), Texts::lookup("font_weight_large")}};
}

QCoro::Task<> ConfigurationController::initProductButtons()
{
    std::shared_ptr<bool> alive = m_alive;
    // All three values are read before the first is put into the state. One liveness check then
    // covers them, and the screen is not refreshed with part of the set.
    const QString size = co_await LocalStorageService::getHomeProductFontSize();
    const QString weight = co_await LocalStorageService::getHomeProductFontWeight();
    const qint64 background = co_await LocalStorageService::getHomeProductBackground();
    if (!*alive)
        co_return;
    state.homeProductFontSize = size;
    state.homeProductFontWeight = weight;
    // The stored number is cut back to its 32 ARGB bits. fromRgba() is needed to keep the alpha
    // byte, which the QColor constructor for a QRgb ignores.
    state.homeProductBackground = QColor::fromRgba(QRgb(quint32(background)));
    refresh();
}

void ConfigurationController::setHomeProductFontSize(const QString &key)
{
    state.homeProductFontSize = key;
    LocalStorageService::setHomeProductFontSize(key);
    refresh();
}

void ConfigurationController::setHomeProductFontWeight(const QString &key)
{
    state.homeProductFontWeight = key;
    LocalStorageService::setHomeProductFontWeight(key);
    refresh();
}

void ConfigurationController::setHomeProductNumber(qint64 number)
{
    state.homeProductNumber = number;
    LocalStorageService::setHomeProductNumber(number);
    refresh();
}

void ConfigurationController::setHomeProductBackground(const QColor &color)
{
    state.homeProductBackground = color;
    // Unsigned 32-bit ARGB.
    LocalStorageService::setHomeProductBackground(qint64(quint32(color.rgba())));
    refresh();
}

// Keeps the typed text and, where it can be read, its amount. "12.50" sets the amount, empty text
// resets it, and unreadable text leaves the earlier amount in place. "-3" clears the text, resets
// the amount and brings a toast.
void ConfigurationController::setClosingCashInText(const QString &text)
{
    texts.closingCashInAmount = text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        state.closingCashInDefaultAmount = Decimal();
        return;
    }
    // Unreadable text is kept as typed: the save refuses it with its message.
    const std::optional<Decimal> amount = StrictNumber::readTyped(trimmed, true);
    if (!amount)
        return;
    // Only this path refreshes, because it changes the field's text; the others leave the field as
    // the user typed it.
    if (amount->sign() < 0) {
        texts.closingCashInAmount.clear();
        state.closingCashInDefaultAmount = Decimal();
        m_dialogs->toast(Texts::lookup("default_amount_cannot_less_than_zero"));
        refresh();
        return;
    }
    state.closingCashInDefaultAmount = *amount;
}

QString ConfigurationController::closingCashInSymbol()
{
    // Without the data layer no account settings are loaded: currency 0.
    const std::shared_ptr<InfrastructureOptions> options = ServiceLocator::find<InfrastructureOptions>();
    return NumberDisplay::currencySymbol(options ? options->parameterSettings.getCurrency() : 0);
}

QStringList ConfigurationController::themeList()
{
    return AppTheme::listThemes();
}

// The one key is stored, looked up as a text and applied, so a theme's key must also be a key of
// the text tables.
void ConfigurationController::changeTheme(const QString &key)
{
    localSetting.theme = key;
    state.themeName = Texts::lookup(key);
    AppTheme::apply(key);
    refresh();
}

// Rebuilds the list from the running department's menu groups, headed by an empty row for no
// desktop, and then drops chosen ids that the list does not hold.
QCoro::Task<> ConfigurationController::refreshDesktops()
{
    std::shared_ptr<bool> alive = m_alive;
    state.desktopItems = {{QString(), QString()}};
    QString failure;
    try {
        CustomMenuQuery query;
        query.deptCode = configXService().deptCode;
        CustomMenuGroupService groups;
        const ApiResponse<QList<CustomMenuGroupDTO>> answer = co_await groups.queryCustomMenuAsync(query);
        if (!*alive)
            co_return;
        if (answer.hasSuccessData()) {
            for (const CustomMenuGroupDTO &group : *answer.data)
                state.desktopItems.push_back(
                    {group.clientGroupID.value_or(QString()), group.groupName.value_or(QString())});
        } else if (!answer.isSuccess()) {
            // Started but not awaited, so the rest of the method goes on while the message is
            // open. A QCoro task runs from the moment it is created, and dropping the Task object
            // does not cancel it.
            QCoro::Task<> shown = m_dialogs->message(answer.message, QString());
            Q_UNUSED(shown);
        }
    } catch (const std::exception &e) {
        logE(QStringLiteral("configuration: the desktops are not listed"), e);
        failure = QString::fromUtf8(e.what());
    }
    // An exception leaves before checkDesktopValue(), so the chosen ids survive when no list was
    // received.
    if (!failure.isEmpty()) {
        if (*alive)
            co_await m_dialogs->message(failure, QString());
        co_return;
    }
    if (!*alive)
        co_return;
    checkDesktopValue();
    refresh();
}

// The state and the running configuration each hold an id of their own, and each is checked by
// itself. An empty id means no desktop and is left alone.
void ConfigurationController::checkDesktopValue()
{
    auto offered = [this](const QString &id) {
        for (const ConfigurationChoice &choice : state.desktopItems)
            if (choice.value == id)
                return true;
        return false;
    };
    if (!state.customMenuDesktopId.isEmpty() && !offered(state.customMenuDesktopId))
        state.customMenuDesktopId.clear();
    ConfigXService &running = configXService();
    if (!running.customMenuDesktopId.isEmpty() && !offered(running.customMenuDesktopId))
        running.customMenuDesktopId.clear();
}

// Printers and the screens opened from here.

Navigator *ConfigurationController::appNavigator()
{
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

namespace {

// Gives nothing when the text is not set, is not a JSON object or is refused by fromJson(). The
// printer page then opens without a preset printer instead of failing.
std::optional<TicketPrinter> printerOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    std::optional<Json> json = PosJson::tryParse(text->toUtf8());
    if (!json || !json->is_object())
        return std::nullopt;
    // A missing mode and a null one both become the text "0" before the conversion, so
    // {"mode":null} is read like {"mode":"0"}.
    if (!json->contains("mode") || json->at("mode").is_null())
        (*json)["mode"] = "0";
    try {
        return TicketPrinter::fromJson(*json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

// The page receives the stored printer and returns the chosen one, or nothing. A choice is stored
// as JSON, the form printerOf() reads the next time; without a choice the stored printer stays.
QCoro::Task<> ConfigurationController::selectPrinter()
{
    std::shared_ptr<bool> alive = m_alive;
    co_await setSettingValue();
    // Fetched after the await, so no navigator pointer is carried across the suspension.
    Navigator *navigator = appNavigator();
    if (!*alive || !navigator)
        co_return;
    PrinterArgs args{printerOf(localSetting.ticketPrinterInfo)};
    QString failure;
    try {
        const std::optional<TicketPrinter> chosen = co_await navigator->push(AppRoutes::printer, args);
        if (!*alive)
            co_return;
        if (chosen)
            setTicketPrinter(QString::fromUtf8(PosJson::dumpUtf8(chosen->toJson())),
                             chosen->deviceName.value_or(QString()));
        else
            refresh();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty() && *alive)
        co_await m_dialogs->message(failure, QString());
}

QCoro::Task<> ConfigurationController::jobListPrinterSetting()
{
    if (Navigator *navigator = appNavigator())
        co_await navigator->push(AppRoutes::joblistprinter);
}

// The groups can have changed on the edit page, so the list is read again once it closes.
QCoro::Task<> ConfigurationController::toCustomMenuEditPage()
{
    std::shared_ptr<bool> alive = m_alive;
    if (Navigator *navigator = appNavigator())
        co_await navigator->push(AppRoutes::customTable);
    if (*alive)
        co_await refreshDesktops();
}

void ConfigurationController::setTicketPrinter(const QString &printerJson, const QString &name)
{
    localSetting.ticketPrinterInfo = printerJson;
    localSetting.ticketPrinterName = name;
    texts.ticketPrinterName = name;
    refresh();
}

// CCTV.

QString ConfigurationController::cctvIdShown() const
{
    // Stored channels count from 0 and shown ones from 1: "0" is shown as "1" and "7" as "8". A
    // value that is unset or not a number is shown as empty.
    bool ok = false;
    const int channel = localSetting.cctvID.value_or(QString()).toInt(&ok);
    return ok ? QString::number(channel + 1) : QString();
}

QCoro::Task<> ConfigurationController::cctvSettings()
{
    std::shared_ptr<bool> alive = m_alive;
    CctvEntries start;
    start.clientPath = localSetting.cctvClientPath.value_or(QString());
    start.ip = localSetting.cctvIP.value_or(QString());
    start.user = localSetting.cctvUser.value_or(QString());
    start.channel = cctvIdShown();
    // The stored password is never shown: an empty field keeps it.
    const bool stored = !localSetting.cctvPassword.value_or(QString()).isEmpty();
    // The form is told only whether a password is stored, not what it is. A cancelled form returns
    // nothing and leaves every setting untouched.
    const std::optional<CctvEntries> entered = co_await m_dialogs->cctvForm(start, stored);
    if (!*alive || !entered)
        co_return;
    localSetting.cctvClientPath = entered->clientPath.trimmed();
    localSetting.cctvIP = entered->ip.trimmed();
    localSetting.cctvUser = entered->user.trimmed();
    // Taken as typed, without the trim the other fields get, since spaces can belong to a
    // password.
    if (!entered->password.isEmpty())
        localSetting.cctvPassword = entered->password;
    // The reverse of cctvIdShown(): "8" is stored as "7", and an empty field counts as channel 1,
    // stored as "0".
    const int channel = entered->channel.isEmpty() ? 1 : entered->channel.toInt();
    localSetting.cctvID = QString::number(channel - 1);
    refresh();
}
