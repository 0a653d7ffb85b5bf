/*
 * Maps the deployment file to a record and back through one schema that pairs each key with its
 * field. Reading falls back to an empty record when the file is absent or unusable, whereas
 * writing throws PosError. The payment object is not part of the schema, so read and write each
 * carry it over separately.
 */
#include "deployment_config.h"

#include "common/app_folders.h"
#include "common/logging/log_util.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

template class RecordSchema<DeploymentConfig>;

const RecordSchema<DeploymentConfig> &DeploymentConfig::schema()
{
    using F = Fields<DeploymentConfig>;
    using D = DeploymentConfig;
    // Built once, at the first call. A key listed here is both read and written.
    static const RecordSchema<DeploymentConfig> s{
        QStringLiteral("DeploymentConfig"),
        {
            F::text("defaultCloudServerAddress", &D::defaultCloudServerAddress),
            F::text("defaultMerchantID", &D::defaultMerchantID),
            F::text("webSiteAddress", &D::webSiteAddress),
            F::text("loyaltyServerAddress", &D::loyaltyServerAddress),
            F::text("bucketUrl", &D::bucketUrl),
            F::text("secretStore", &D::secretStore),
            F::text("scaleDriverLibrary", &D::scaleDriverLibrary),
            F::integer("networkPrinterPort", &D::networkPrinterPort),
            F::text("builtInSerialPort", &D::builtInSerialPort),
            F::text("recognitionEnginePath", &D::recognitionEnginePath),
            F::integer("recognitionEnginePort", &D::recognitionEnginePort),
            F::text("trustedCertificates", &D::trustedCertificates),
            F::text("updateFolder", &D::updateFolder),
            F::text("updatePublicKey", &D::updatePublicKey),
            F::textList("weblinkAllowedOrigins", &D::weblinkAllowedOrigins),
            F::flag("testEnvironment", &D::testEnvironment, FlagRead::trueOrOne, FlagWrite::trueFalse),
            F::text("releaseNotesUrl", &D::releaseNotesUrl),
            F::text("developerTestAddress", &D::developerTestAddress),
        }};
    return s;
}

QString DeploymentConfig::fileName()
{
    return QStringLiteral("deployment.json");
}

QString DeploymentConfig::filePath()
{
    return AppFolders::join(AppFolders::applicationSupport(), fileName());
}

DeploymentConfig DeploymentConfig::read()
{
    QFile file(filePath());
    // An absent file is a normal case and is not logged, unlike one that exists but cannot be
    // opened.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        logI(QStringLiteral("deployment: %1 cannot be opened").arg(filePath()));
        return {};
    }
    const std::optional<Json> json = PosJson::tryParse(file.readAll());
    // Valid JSON such as an array or a bare number is refused too, because the keys are looked up
    // in an object.
    if (!json || !json->is_object()) {
        logI(QStringLiteral("deployment: %1 is not a JSON object; its values are left empty")
                 .arg(filePath()));
        return {};
    }
    // If filling the record throws, the whole file is dropped, so the keys that were fine end up
    // empty too.
    try {
        DeploymentConfig config = fromJson(*json);
        if (const auto payment = json->find("payment");
            payment != json->end() && payment->is_object())
            config.payment = *payment;
        return config;
    } catch (const std::exception &e) {
        logI(QStringLiteral("deployment: %1 is left unread").arg(filePath()), e);
        return {};
    }
}

void DeploymentConfig::write(const DeploymentConfig &config)
{
    // QSaveFile does not create missing folders.
    QDir().mkpath(AppFolders::applicationSupport());
    // The bytes go to a temporary file that replaces the old one at commit, so a failed write
    // leaves the previous file intact.
    QSaveFile file(filePath());
    Json json = config.toJson();
    // An empty object is left out of the file and reads back as the same empty object.
    if (!config.payment.empty())
        json["payment"] = config.payment;
    const QByteArray bytes = PosJson::dumpUtf8(json);
    if (!file.open(QIODevice::WriteOnly))
        throw PosError(QStringLiteral("%1 cannot be written").arg(filePath()));
    // Needs the open file, and comes before the write so that the permissions are narrowed before
    // there is any content.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    // Commit also fails after an earlier write error, which is why the result of write is not
    // checked.
    if (!file.commit())
        throw PosError(QStringLiteral("%1 cannot be written").arg(filePath()));
}
