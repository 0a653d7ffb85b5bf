/*
 * Runs purchases, refunds and look-ups on a terminal through a web page loaded in the background.
 * The constructor starts loading the kept settings, and that load starts the page. The page's
 * ready signal sets the flag that waitReady polls, and connect, purchases, refunds and look-ups
 * pass that wait before they use the page. Settings live in the SecretStore, where the page's
 * saves are merged in and from where connect reads them. Coroutines can outlive the provider, so
 * those that go on working after a wait hold a weak pointer to m_alive to see whether it is gone.
 */
#include "vendors/spi/spi_provider.h"

#include "common/secret_store.h"
#include "common/webview_provider/eftpos_utils_service.h"
#include "utils/local_storage.h"
#include "utils/logger.h"

namespace payment::spi {

// A QCoro task starts at once and runs on when its handle is dropped, so the load continues after
// construction. Member initialisers run before this body, so m_loaded and m_alive are ready to be
// copied.
SpiProvider::SpiProvider(QPointer<QWidget> context)
    : HostedPageProvider(Vendor::spi, name, context)
{
    (void)loadStoredSettings();
}

SpiProvider::~SpiProvider()
{
    *m_alive = false;
}

QString SpiProvider::settingsSecretKey()
{
    return secretKey(name, QStringLiteral("settings"));
}

QCoro::Task<> SpiProvider::loaded()
{
    // The copy lives in the coroutine frame, so the wait does not lean on the member. It shares
    // its outcome with the copy that loadStoredSettings delivers to.
    const OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

QCoro::Task<> SpiProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    if (!LocalStorage::instance().isInitialised()) {
        // Without storage the page is not started here, but the result is still delivered so that
        // loaded() does not hang.
        loaded.deliver(false);
        co_return;
    }
    try {
        // Settings an older version kept in the preferences move to the secrets.
        const std::optional<Json> legacy =
            co_await LocalStorage::instance().getJSON(legacySettingsKey);
        if (alive.expired())
            co_return;
        if (legacy && legacy->is_object()) {
            // Settings already in the secret store win over the old record, which is removed
            // either way. Saving comes before removing, so a save that throws leaves the old
            // record in place for the next start.
            if (!SecretStore::instance().read(settingsSecretKey()))
                saveSettings(*legacy);
            co_await LocalStorage::instance().remove(legacySettingsKey);
            if (alive.expired())
                co_return;
            LogHelper::instance().info(QStringLiteral("SPI settings moved to the secret store"));
        }
        (void)init(getSettings());
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("SPI start failed"), exceptionText(error));
    }
    // A caught failure ends here too, so loaded() resumes either way. init was not awaited, so its
    // wait for the page may still be going on.
    loaded.deliver(true);
}

Json SpiProvider::getSettings() const
{
    const std::optional<QString> kept = SecretStore::instance().read(settingsSecretKey());
    if (!kept)
        return Json::object();
    // Text that does not parse, or parses to something other than an object, counts as no
    // settings, so callers can rely on getting an object.
    const std::optional<Json> json = PosJson::tryParse(kept->toUtf8());
    return json && json->is_object() ? *json : Json::object();
}

void SpiProvider::saveSettings(const Json &settings)
{
    // A value that is not an object clears the kept settings just as an empty object does.
    if (!settings.is_object() || settings.empty()) {
        SecretStore::instance().remove(settingsSecretKey());
        return;
    }
    Json merged = getSettings();
    // The merge goes by top-level key: {"a":1,"b":2} kept and {"b":3} saved give {"a":1,"b":3}. A
    // nested object is replaced whole.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        merged[it.key()] = it.value();
    SecretStore::instance().write(settingsSecretKey(), PosJson::dump(merged));
}

QCoro::Task<> SpiProvider::init(Json settings, QPointer<QWidget> context)
{
    m_initSettings = settings.is_object() ? settings : Json::object();
    const QString url = pageHost(name) + QStringLiteral("/eftpos/spi?t=") +
                        QString::number(Clock::instance().nowMsecsSinceEpoch() * 1000);
    const std::weak_ptr<bool> alive = m_alive;
    // Both callbacks may fire after the provider has gone, so each checks alive before it uses
    // this.
    EFTPOSUtilsService::runBackground(
        contextOr(context), name, QUrl(url),
        [this, alive] {
            if (!alive.expired())
                onReady();
        },
        [this, alive](Json saved) {
            if (!alive.expired())
                saveSettings(saved);
        });
    co_await waitReady();
}

void SpiProvider::onReady()
{
    // The settings go to the page at the first ready signal only. The flag is set after them, so
    // an operation held in waitReady cannot go on before the page was given its settings.
    if (!m_initialised) {
        EFTPOSUtilsService::init(name, m_initSettings);
        m_initialised = true;
    }
    pageReady();
}

QCoro::Task<bool> SpiProvider::waitReady()
{
    const std::weak_ptr<bool> alive = m_alive;
    // The flag is read before each delay. With readyChecks 10 and readyCheckMs 5000 it is read at
    // 0, 5, 10 and so on up to 50 seconds, eleven reads around ten delays, and then the wait gives
    // up with false.
    for (int attempt = 0;; ++attempt) {
        if (m_initialised)
            co_return true;
        if (attempt == readyChecks)
            co_return false;
        co_await clockDelay(readyCheckMs);
        if (alive.expired())
            co_return false;
    }
}

QCoro::Task<bool> SpiProvider::connect()
{
    const std::weak_ptr<bool> alive = m_alive;
    const bool ready = co_await waitReady();
    if (!ready || alive.expired())
        co_return false;
    // The store is read again because m_initSettings is the copy taken at init and lacks what the
    // page has saved since.
    EFTPOSUtilsService::prepare(name, getSettings());
    co_return true;
}

QCoro::Task<> SpiProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    Q_UNUSED(done);
    PageHooks hooks;
    hooks.canGoBack = true;
    EFTPOSUtilsService::resetState(name, std::move(hooks));
    EFTPOSUtilsService::config(settings.is_object() ? settings : Json::object());
    EFTPOSUtilsService::show(contextOr(context), name);
    co_return;
}

Json SpiProvider::purchasePayload(const PurchaseRequest &request)
{
    return Json{{"txnRef", request.txnRef},
                {"amount", request.amount},
                {"tips", request.tip},
                {"cashback", request.cashOut},
                {"surcharge", request.surcharge}};
}

Json SpiProvider::refundPayload(const RefundRequest &request)
{
    return Json{{"txnRef", request.txnRef},
                {"amount", request.amount},
                {"tips", request.tip},
                {"cashback", 0}};
}

QCoro::Task<PurchaseResponse> SpiProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                         QPointer<QWidget> context,
                                                         DisplayCallback display)
{
    const std::weak_ptr<bool> alive = m_alive;
    const bool ready = co_await waitReady();
    if (!ready || alive.expired())
        co_return failedPurchase(request, QString(), notReadyText);
    // A retry asks the terminal first. A successful purchase found for this reference is returned
    // without charging again; a failed one, or an answer in which resultFor finds no purchase,
    // falls through to a new charge.
    if (!fresh) {
        const std::optional<GetTxnResponse> earlier = co_await queryPage();
        if (alive.expired())
            co_return failedPurchase(request, QString(), notReadyText);
        // No word from the terminal: the earlier attempt may have been paid,
        // so nothing is charged until a look-up answers.
        if (!earlier) {
            LogHelper::instance().info(
                QStringLiteral("SPI: %1 could not be looked up").arg(request.txnRef));
            co_return failedPurchase(request, unconfirmedCode, unconfirmedText);
        }
        if (const std::optional<PageTxnResult> found = resultFor(earlier, request.txnRef);
            found && std::holds_alternative<PurchaseResponse>(*found)) {
            LogHelper::instance().info(
                QStringLiteral("SPI: %1 was found on the terminal").arg(request.txnRef));
            PurchaseResponse result = std::get<PurchaseResponse>(*found);
            result.status = result.success ? PayStatus::success : PayStatus::failed;
            if (result.success)
                co_return result;
        }
    }
    // Built in its own statement because request is moved from in the next one, where the order of
    // evaluating arguments is not fixed.
    const Json payload = purchasePayload(request);
    co_return co_await runPurchase(std::move(request), payload, false, std::move(display),
                                   context);
}

QCoro::Task<RefundResponse> SpiProvider::refundAsync(RefundRequest request, bool fresh,
                                                     QPointer<QWidget> context)
{
    const std::weak_ptr<bool> alive = m_alive;
    const bool ready = co_await waitReady();
    if (!ready || alive.expired())
        co_return failedRefund(request, QString(), notReadyText);
    if (!fresh) {
        const std::optional<GetTxnResponse> earlier = co_await queryPage();
        if (alive.expired())
            co_return failedRefund(request, QString(), notReadyText);
        // As with a purchase, no answer means the earlier refund may have gone through, so a
        // second one is not sent.
        if (!earlier) {
            LogHelper::instance().info(
                QStringLiteral("SPI: %1 could not be looked up").arg(request.txnRef));
            co_return failedRefund(request, unconfirmedCode, unconfirmedText);
        }
        if (const std::optional<PageTxnResult> found = resultFor(earlier, request.txnRef);
            found && std::holds_alternative<RefundResponse>(*found)) {
            RefundResponse result = std::get<RefundResponse>(*found);
            result.status = result.success ? PayStatus::success : PayStatus::failed;
            if (result.success)
                co_return result;
        }
    }
    const Json payload = refundPayload(request);
    co_return co_await runRefund(std::move(request), payload, false, context);
}

QCoro::Task<GetTxnResponse> SpiProvider::getTransactionAsync(GetTxnRequest request)
{
    Q_UNUSED(request);
    const std::weak_ptr<bool> alive = m_alive;
    const bool ready = co_await waitReady();
    if (!ready || alive.expired())
        co_return GetTxnResponse();
    // The request does not narrow the look-up: the caller gets what the page reports. An empty
    // response stands both for a page that was not ready and for a look-up without an answer.
    const std::optional<GetTxnResponse> answer = co_await queryPage();
    co_return answer.value_or(GetTxnResponse());
}

} // namespace payment::spi
