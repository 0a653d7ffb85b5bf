/*
 * Turns the configured payment types into providers kept on the configuration: QR pay and the main
 * card terminal in one pass, a backup terminal in another. For the two main types -1 means
 * undecided. The card type then comes from the department, and its connection details are fetched
 * from the cloud in a task nobody awaits; a type already decided connects directly. The main pass
 * logs a std::exception and goes on, while the backup pass lets it reach the caller.
 */
#include "config/config_x_service.h"

#include "common/logging/log_util.h"
#include "data/services/local_storage_service.h"
#include "data/services/payment_utils.h"
#include "dataservices/application/payment/channel_pay_data_service.h"
#include "plugin_payment.h"

namespace {

// The test environment's terminals, backend and keys belong together, so the
// running configuration picks all three.
Json adyenSettings(bool testEnvironment)
{
    return Json::object({{"env", testEnvironment ? "dev" : "prod"}});
}

} // namespace

bool ConfigXService::isSetUpTerminalType(qint64 type)
{
    // Neither 0 nor -1 is listed, so a terminal that is absent or still undecided gets no
    // provider; 5 and 8 are refused as well.
    switch (type) {
    case 4:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

QCoro::Task<> ConfigXService::initEftPosProvider()
{
    bool typeFromCloud = false;
    // Without a department or a link this becomes 0, which fails the check below. The new type
    // stays in memory until _applyCloudEftSettings stores it.
    if (eftPosType == -1) {
        eftPosType = deptInfo ? deptInfo->eftposLink.value_or(0) : 0;
        typeFromCloud = true;
    }
    try {
        PluginPayment &plugin = PluginPayment::instance();
        if (qrPayType == 2) {
            qrPayProvider = plugin.init(Vendor::huePay);
        } else {
            qrPayProvider = plugin.init(Vendor::supay);
            // Stored supay settings decide an open type: found gives 1, which is saved, while
            // missing gives 0 in memory only.
            if (qrPayType == -1) {
                const Json supay =
                    co_await plugin.localStorage().getJSON(QStringLiteral("supay_settings"));
                if (!supay.is_null()) {
                    qrPayType = 1;
                    LocalStorageService::setQrPayType(1);
                } else {
                    qrPayType = 0;
                }
            }
        }

        if (isSetUpTerminalType(eftPosType)) {
            const Vendor vendor = PaymentUtils::getVendor(eftPosType);
            eftPosProvider = plugin.init(vendor, navigationContext());
            // The local copy keeps the provider alive across the awaits, even if the member is
            // replaced meanwhile.
            const std::shared_ptr<BaseProvider> provider = eftPosProvider;
            if (vendor == Vendor::adyen) {
                QCoro::Task<> started = provider->init(adyenSettings(isTestEnvironment));
                Q_UNUSED(started);
            }
            if (typeFromCloud) {
                // Runs on after its handle is dropped, so the caller does not wait for the cloud;
                // it logs its own std::exception.
                QCoro::Task<> started = _resetEftPosFromCloudSetting();
                Q_UNUSED(started);
            } else {
                co_await provider->connect();
            }
        }
    } catch (const std::exception &e) {
        logI(QStringLiteral("initEftPosProvider error:%1").arg(QString::fromUtf8(e.what())));
    }
}

QCoro::Task<> ConfigXService::initEftPosBackupProvider()
{
    // There is no cloud fallback for the backup: a type of -1 also ends here.
    if (eftPosBackupType == 0 || !isSetUpTerminalType(eftPosBackupType))
        co_return;
    const Vendor vendor = PaymentUtils::getVendor(eftPosBackupType);
    eftPosBackupProvider = PluginPayment::instance().init(vendor, navigationContext());
    const std::shared_ptr<BaseProvider> provider = eftPosBackupProvider;
    if (vendor == Vendor::adyen) {
        QCoro::Task<> started = provider->init(adyenSettings(isTestEnvironment));
        Q_UNUSED(started);
    }
    co_await provider->connect();
}

QCoro::Task<> ConfigXService::_resetEftPosFromCloudSetting()
{
    if (machineID.isEmpty())
        co_return;
    const QPointer<ConfigXService> self(this);
    try {
        ChannelPayDataService pay;
        const ApiResponse<MachinePair> pair =
            co_await pay.cloudGetOneEftMachine(machineID, eftPosType);
        // The service may be destroyed while the request is out, so this is checked before any
        // member is used again.
        if (!self)
            co_return;
        if (!pair.hasSuccessData()) {
            logD(QStringLiteral("_resetEftPosFromCloudSetting: %1").arg(pair.message));
            co_return;
        }
        // eftPosType is compared again after the wait, so an address fetched for one type is never
        // given to another.
        if (pair.data->eftposType != eftPosType || !eftPosProvider)
            co_return;
        Json settings = Json::object();
        settings["host"] = pair.data->eftPosAddress.value_or(QString());
        settings["port"] = pair.data->eftPort.value_or(80);
        settings["posId"] = machineID;
        settings["name"] = "QivPOS R";
        settings["version"] = version;
        settings["businessName"] = deptInfo ? deptInfo->deptName.value_or(QString()) : QString();
        const std::shared_ptr<BaseProvider> provider = eftPosProvider;
        // The type is saved and the provider connected only in the callback, so nothing changes
        // until the provider calls it with the final settings.
        co_await provider->config(
            navigationContext(),
            [this](Json result) { return _applyCloudEftSettings(std::move(result)); },
            std::move(settings));
    } catch (const std::exception &e) {
        logD(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> ConfigXService::_applyCloudEftSettings(Json settings)
{
    // Stored before the provider check, so the type is kept even when there is no provider to
    // start.
    LocalStorageService::setEftPosType(eftPosType);
    const std::shared_ptr<BaseProvider> provider = eftPosProvider;
    if (!provider)
        co_return;
    co_await provider->init(std::move(settings), navigationContext());
    co_await provider->connect();
}
