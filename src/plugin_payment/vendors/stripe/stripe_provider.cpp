/*
 * Checks Stripe settings and turns down purchases and refunds with UnimplementedError.
 * Construction starts a load that reads the stored record, moves a text token found in it to the
 * SecretStore and passes the rest to init, which fetches the token back from there for its check.
 * The outcome reaches loaded() through the shared m_loaded, either as a delivery or as the
 * exception that stopped the load.
 */
#include "vendors/stripe/stripe_provider.h"

#include "common/secret_store.h"
#include "common/unimplemented_error.h"
#include "utils/local_storage.h"
#include "utils/logger.h"

namespace payment::stripe {

StripeProvider::StripeProvider()
    : BaseProvider(Vendor::stripe)
{
    (void)loadStoredSettings();
}

StripeProvider::~StripeProvider()
{
    *m_alive = false;
}

QString StripeProvider::tokenKey()
{
    return secretKey(QStringLiteral("stripe"), QStringLiteral("token"));
}

QCoro::Task<> StripeProvider::loaded()
{
    OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

QCoro::Task<> StripeProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    std::exception_ptr failure;
    try {
        std::optional<Json> stored = co_await LocalStorage::instance().getJSON(settingsKey);
        if (stored && stored->is_object() && !alive.expired()) {
            // An older record kept the token in the clear: it moves.
            if (const auto token = stored->find("token");
                token != stored->end() && token->is_string()) {
                // The secret is written before the record loses its token, so a failure between
                // the two steps does not lose it.
                SecretStore::instance().write(tokenKey(), token->get<QString>());
                stored->erase("token");
                co_await LocalStorage::instance().setJSON(settingsKey, *stored);
            }
            if (!alive.expired())
                co_await init(*stored);
        }
    } catch (...) {
        // Kept rather than handled here, so that one alive check covers both ways out before the
        // waiting side is told.
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            LogHelper::instance().error(QStringLiteral("Stripe settings refused"),
                                        exceptionText(error));
        }
        loaded.fail(failure);
        co_return;
    }
    // Also reached when there was no stored record, so a normal end does not mean that settings
    // exist.
    loaded.deliver(true);
}

QCoro::Task<> StripeProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    if (!settings.is_object())
        throw PosError(QStringLiteral("Stripe settings must be an object"));
    // The token is checked where it is kept.
    if (!settings.contains("token")) {
        // settings is this coroutine's own copy, so the token added to it is not written back to
        // the plain record.
        const std::optional<QString> token = SecretStore::instance().read(tokenKey());
        if (token)
            settings["token"] = *token;
    }
    // contains is asked first because operator[] on a non-const object inserts a missing key. The
    // first bad key in list order is reported: with only "merchantId" given, the message names
    // "branchId". An empty text passes.
    for (const char *key : {"merchantId", "branchId", "token", "locationId", "serialNumber"}) {
        if (!settings.contains(key) || !settings[key].is_string())
            throw PosError(QStringLiteral("Stripe settings need a text \"%1\"")
                               .arg(QLatin1String(key)));
    }
    // Only a JSON boolean will do; the text "true" or the number 1 is refused.
    if (!settings.contains("simulated") || !settings["simulated"].is_boolean())
        throw PosError(QStringLiteral("Stripe settings need a truth value \"simulated\""));
    co_return;
}

QCoro::Task<PurchaseResponse> StripeProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                            QPointer<QWidget> context,
                                                            DisplayCallback display)
{
    Q_UNUSED(request);
    Q_UNUSED(fresh);
    Q_UNUSED(context);
    Q_UNUSED(display);
    throw UnimplementedError(QStringLiteral("Stripe purchaseAsync"));
    // Never reached, but co_return makes this function a coroutine, so the error is stored in the
    // task and comes out at the caller's co_await, not at the call.
    co_return PurchaseResponse();
}

QCoro::Task<RefundResponse> StripeProvider::refundAsync(RefundRequest request, bool fresh,
                                                        QPointer<QWidget> context)
{
    Q_UNUSED(request);
    Q_UNUSED(fresh);
    Q_UNUSED(context);
    throw UnimplementedError(QStringLiteral("Stripe refundAsync"));
    co_return RefundResponse();
}

} // namespace payment::stripe
