#include "demo_terminal.h"

#include "common/app_folders.h"
#include "common/json.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "config/deployment_config.h"
#include "config/storage.h"
#include "data/model/local_setting.h"
#include "data/services/local_storage_service.h"
#include "dataservices/dept_user_data_service.h"
#include "services/print/model/ticket_printer.h"
#include "vendors/adyen/adyen_settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <qcoro/qcorotask.h>

namespace {

std::optional<Json> readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("%1 cannot be read").arg(path));
    return PosJson::tryParse(file.readAll());
}

// The defaults a fresh terminal takes from its deployment, and the file store
// for secrets: a demo desktop need not run a keyring.
void writeDeployment(const DemoTerminal &terminal)
{
    DeploymentConfig deployment = DeploymentConfig::read();
    deployment.defaultCloudServerAddress = terminal.cloudAddress;
    deployment.defaultMerchantID = terminal.merchantId;
    // The simulator answers the loyalty calls as well, at the same address.
    deployment.loyaltyServerAddress = terminal.cloudAddress;
    // Its support page holds the release notes of the what's-new screen.
    deployment.releaseNotesUrl = terminal.cloudAddress + QStringLiteral("/support/release-notes");
    deployment.secretStore = QStringLiteral("file");
    if (!terminal.trustedCertificatesPath.isEmpty())
        deployment.trustedCertificates = terminal.trustedCertificatesPath;
    // The terminal reaches every network printer on this one port, so a later
    // run's new port needs no change to the printer record.
    if (terminal.printerPort > 0)
        deployment.networkPrinterPort = terminal.printerPort;
    if (terminal.adyenPort > 0) {
        // One backend answers every environment.
        const QString backend =
            QStringLiteral("http://127.0.0.1:%1").arg(terminal.adyenBackendPort);
        deployment.payment["adyen"] =
            Json{{"terminalApi",
                  {{"test", QStringLiteral("https://127.0.0.1:%1").arg(terminal.adyenPort)}}},
                 {"backend", {{"dev", backend}, {"grey", backend}, {"prod", backend}}}};
    }
    DeploymentConfig::write(deployment);
}

// The simulator's keys, for both environments, in the terminal's secret store.
void writeAdyenSecrets(const DemoTerminal &terminal, SecretStore &secrets)
{
    if (terminal.adyenPort <= 0)
        return;
    const std::optional<Json> keys = readJsonFile(terminal.adyenKeysPath);
    const auto member = [&keys](const char *name) {
        return keys && keys->is_object() && keys->contains(name) && keys->at(name).is_string()
                   ? PosJson::toQString(keys->at(name))
                   : QString();
    };
    if (member("apiKey").isEmpty() || member("systemKey").isEmpty())
        throw PosError(
            QStringLiteral("%1 holds no apiKey and systemKey").arg(terminal.adyenKeysPath));
    secrets.write(payment::adyen::AdyenSecrets::apiKeyTest(), member("apiKey"));
    secrets.write(payment::adyen::AdyenSecrets::systemKeyDev(), member("systemKey"));
    secrets.write(payment::adyen::AdyenSecrets::systemKeyProd(), member("systemKey"));
    if (!member("token").isEmpty())
        secrets.write(payment::adyen::AdyenSecrets::token(), member("token"));
}

// Answers the failure's text: what a waited-for task throws is not carried out of it.
QCoro::Task<QString> writeSettingsAsync(DemoTerminal terminal)
{
    LocalSetting setting;
    const std::optional<QString> stored =
        co_await Storage::instance().getString(LocalStorageService::localSettingsKey);
    if (stored) {
        try {
            setting = co_await LocalStorageService::getLocalSetting();
        } catch (const std::exception &) {
            // A record the terminal cannot read is its own to report; it stays.
            co_return QStringLiteral("the stored terminal settings cannot be read; they are "
                                     "left as they are");
        }
    } else {
        setting.deptCode = QStringLiteral("D001");
        // The simulator's name of D001, as registering the device stores it.
        setting.deptName = QStringLiteral("Demo Shop City");
        setting.machineID = QStringLiteral("Demo");
        setting.machineSimpleFlag = QStringLiteral("P");
        // The simulator's demo desktop of D001, so the menu switch can be tried.
        setting.customMenuEnable = true;
        setting.customMenuDesktopId = QStringLiteral("DEMO-MENU");
    }
    setting.cloudServerAddress = terminal.cloudAddress;
    setting.merchantID = terminal.merchantId;
    if (terminal.printerPort > 0 && !setting.ticketPrinterInfo) {
        // A printer the cashier has chosen since stays; a terminal without
        // one gets the simulator, and prints each sale's receipt.
        TicketPrinter printer;
        // Named by its address, as the printer screen names a network printer.
        printer.deviceName = QStringLiteral("127.0.0.1");
        printer.address = QStringLiteral("127.0.0.1");
        printer.port = QString::number(terminal.printerPort);
        printer.typePrinter = ExtraPrinterType::network;
        printer.mode = PrinterModeTypes::ESC;
        setting.ticketPrinterInfo = QString::fromUtf8(PosJson::dumpUtf8(printer.toJson()));
        // The configuration screen shows the printer by this name.
        setting.ticketPrinterName = printer.deviceName;
        setting.autoPrintTicket = true;
    }
    LocalStorageService::setLocalSetting(setting);
    const std::pair<const char *, int> terminals[] = {
        {"linkly_on_perm_settings", terminal.linklyPort},
        {"fiserv_settings", terminal.fiservPort},
    };
    for (const auto &[key, port] : terminals) {
        if (port <= 0)
            continue;
        const QByteArray settings = PosJson::dumpUtf8(Json{{"host", "127.0.0.1"}, {"port", port}});
        co_await Storage::instance().setString(QString::fromLatin1(key), QString::fromUtf8(settings));
    }
    co_return QString();
}

// The one writer of the terminal's settings record here.
void writeTerminalSettings(const DemoTerminal &terminal)
{
    const QString failure = QCoro::waitFor(writeSettingsAsync(terminal));
    if (!failure.isEmpty())
        throw PosError(failure);
}

} // namespace

namespace DemoSetup {

void apply(const DemoTerminal &terminal)
{
    writeDeployment(terminal);
    writeTerminalSettings(terminal);
    FileSecretStore secrets(FileSecretStore::defaultFilePath());
    secrets.write(QString(DeptUserDataService::passwordSaltKey), terminal.passwordSalt);
    writeAdyenSecrets(terminal, secrets);
}

QString readPasswordSalt(const QString &simSecretsPath)
{
    const std::optional<Json> secrets = readJsonFile(simSecretsPath);
    if (!secrets || !secrets->is_object() || !secrets->contains("passwordSalt") ||
        !secrets->at("passwordSalt").is_string())
        throw PosError(QStringLiteral("%1 holds no password salt").arg(simSecretsPath));
    return PosJson::toQString(secrets->at("passwordSalt"));
}

} // namespace DemoSetup
