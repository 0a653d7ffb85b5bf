#include "vendors/worldline/worldline_provider.h"

#include "common/unimplemented_error.h"
#include "common/webview_provider/eftpos_utils_service.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "widgets/network_settings_dialog.h"

template class RecordSchema<payment::worldline::Settings>;

namespace payment::worldline {

const RecordSchema<Settings> &Settings::schema()
{
    using F = Fields<Settings>;
    using R = Settings;
    static const RecordSchema<R> s{
        QStringLiteral("WorldlineSettings"),
        {F::text("posId", &R::posId), F::text("host", &R::host), F::integer("port", &R::port)}};
    return s;
}

WorldlineProvider::WorldlineProvider(QPointer<QWidget> context)
    : HostedPageProvider(Vendor::worldline, name, context)
{
    (void)loadStoredSettings();
}

WorldlineProvider::~WorldlineProvider()
{
    *m_alive = false;
}

QCoro::Task<> WorldlineProvider::loaded()
{
    const OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

QCoro::Task<> WorldlineProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    try {
        const std::optional<Json> stored = co_await LocalStorage::instance().getJSON(settingsKey);
        if (alive.expired())
            co_return;
        if (stored && stored->is_object())
            co_await init(*stored);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Worldline start failed"),
                                    exceptionText(error));
    }
    if (!alive.expired())
        loaded.deliver(true);
}

QCoro::Task<> WorldlineProvider::init(Json settings, QPointer<QWidget> context)
{
    m_initSettings = settings.is_object() ? settings : Json::object();
    const QString url =
        pageHost(name) + QStringLiteral("/payment/worldline/index.html?t=") +
        Clock::instance().nowLocal().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const std::weak_ptr<bool> alive = m_alive;
    EFTPOSUtilsService::runBackground(contextOr(context), name, QUrl(url), [this, alive] {
        if (alive.expired())
            return;
        EFTPOSUtilsService::init(name, m_initSettings);
        pageReady();
    });
    co_return;
}

QCoro::Task<bool> WorldlineProvider::connect()
{
    EFTPOSUtilsService::prepare(name, Json::object());
    co_return true;
}

QCoro::Task<> WorldlineProvider::config(QPointer<QWidget> context, ConfigureDone done,
                                        Json settings)
{
    co_await openDialog(context, std::move(done), std::move(settings));
}

QCoro::Task<> WorldlineProvider::openDialog(QPointer<QWidget> context, ConfigureDone done,
                                            Json settings)
{
    const std::weak_ptr<bool> alive = m_alive;
    QString host;
    QString port = QStringLiteral("80");
    std::optional<Json> stored;
    if (LocalStorage::instance().isInitialised())
        stored = co_await LocalStorage::instance().getJSON(settingsKey);
    if (alive.expired())
        co_return;
    if (stored && stored->is_object()) {
        const Settings kept = Settings::fromJson(*stored);
        host = kept.host;
        port = QString::number(kept.port);
    } else if (settings.is_object()) {
        // The given map's address, with the record's defaults.
        const Settings defaults;
        host = settings.contains("host") && settings["host"].is_string()
                   ? settings["host"].get<QString>()
                   : defaults.host;
        port = QString::number(defaults.port);
        if (settings.contains("port") && settings["port"].is_number_integer())
            port = QString::number(settings["port"].get<qint64>());
        else if (settings.contains("port") && settings["port"].is_string())
            port = settings["port"].get<QString>().trimmed();
    }
    const QString posId = settings.is_object() && settings.contains("posId") &&
                                  settings["posId"].is_string()
                              ? settings["posId"].get<QString>()
                              : QString();
    const auto save = [this, alive, context, done, posId](const QString &savedHost, int savedPort) {
        if (alive.expired())
            return;
        Settings record;
        record.posId = posId;
        record.host = savedHost;
        record.port = savedPort;
        const Json json = record.toJson();
        (void)init(json, context);
        (void)LocalStorage::instance().setJSON(settingsKey, json);
        if (done)
            (void)done(Json{{"host", savedHost}, {"port", savedPort}});
    };
    m_dialog = std::make_unique<NetworkSettingsDialog>(QStringLiteral("Worldline"), host, port,
                                                       save);
    m_dialog->open(contextOr(context));
}

Json WorldlineProvider::purchasePayload(const PurchaseRequest &request)
{
    // No surcharge: the terminal adds its own.
    return Json{{"txnRef", request.txnRef},
                {"amount", request.amount},
                {"tips", request.tip},
                {"cashback", request.cashOut}};
}

Json WorldlineProvider::refundPayload(const RefundRequest &request)
{
    return Json{{"txnRef", request.txnRef},
                {"amount", request.amount},
                {"tips", request.tip},
                {"cashback", 0}};
}

QCoro::Task<PurchaseResponse> WorldlineProvider::purchaseAsync(PurchaseRequest request,
                                                               bool fresh,
                                                               QPointer<QWidget> context,
                                                               DisplayCallback display)
{
    Q_UNUSED(fresh);
    Q_UNUSED(display);
    const Json payload = purchasePayload(request);
    co_return co_await runPurchase(std::move(request), payload, true, {}, context);
}

QCoro::Task<RefundResponse> WorldlineProvider::refundAsync(RefundRequest request, bool fresh,
                                                           QPointer<QWidget> context)
{
    Q_UNUSED(fresh);
    const Json payload = refundPayload(request);
    co_return co_await runRefund(std::move(request), payload, true, context);
}

QCoro::Task<GetTxnResponse> WorldlineProvider::getTransactionAsync(GetTxnRequest request)
{
    Q_UNUSED(request);
    throw UnimplementedError(QStringLiteral("Worldline getTransactionAsync"));
    co_return GetTxnResponse();
}

} // namespace payment::worldline
