#include "demo_terminal.h"

#include "common/app_folders.h"
#include "common/json.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "config/storage.h"
#include "dataservices/dept_user_data_service.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <qcoro/qcorotask.h>

namespace {

const QString s_settingsKey = QStringLiteral("brannix_local_settings");

std::optional<Json> readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("%1 cannot be read").arg(path));
    return PosJson::tryParse(file.readAll());
}

void writeJsonFile(const QString &path, const Json &json)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(PosJson::dumpUtf8(json)) < 0 ||
        !file.commit())
        throw PosError(QStringLiteral("%1 cannot be written").arg(path));
}

// The defaults a fresh terminal takes from its deployment, and the file store
// for secrets: a demo desktop need not run a keyring.
void writeDeployment(const DemoTerminal &terminal)
{
    const QString path =
        AppFolders::join(AppFolders::applicationSupport(), QStringLiteral("deployment.json"));
    Json deployment = readJsonFile(path).value_or(Json::object());
    if (!deployment.is_object())
        deployment = Json::object();
    deployment["defaultCloudServerAddress"] = terminal.cloudAddress;
    deployment["defaultMerchantID"] = terminal.merchantId;
    deployment["secretStore"] = "file";
    writeJsonFile(path, deployment);
}

// Answers the failure's text: what a waited-for task throws is not carried out of it.
QCoro::Task<QString> writeSettingsAsync(DemoTerminal terminal)
{
    Storage &storage = Storage::instance();
    auto read = storage.getString(s_settingsKey);
    const std::optional<QString> stored = co_await read;
    Json settings = Json::object();
    if (stored) {
        const std::optional<Json> parsed = PosJson::tryParse(stored->toUtf8());
        // A record the terminal cannot read is its own to report; it stays.
        if (!parsed || !parsed->is_object())
            co_return QStringLiteral("the stored terminal settings are not a JSON object; they "
                                     "are left as they are");
        settings = *parsed;
    } else {
        settings["deptCode"] = "D001";
        settings["machineID"] = "Demo";
        settings["machineSimpleFlag"] = "P";
    }
    settings["cloudServerAddress"] = terminal.cloudAddress;
    settings["merchantID"] = terminal.merchantId;
    auto write = storage.setString(s_settingsKey, PosJson::dump(settings));
    co_await write;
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
