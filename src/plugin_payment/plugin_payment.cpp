/*
 * Keeps one provider per vendor and makes it on demand. init() looks in the cache first and calls
 * the vendor's factory only on a miss, so a factory change takes effect only because
 * setProviderFactory() also drops the cached provider. Cache and factory table are both indexed by
 * the enum's integer value. The facade itself is a lazily made singleton that tests can discard.
 */
#include "plugin_payment.h"

#include "common/payment_ui_host.h"
#include "common/unbuilt_provider.h"
#include "config/storage.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/adyen/adyen_provider.h"
#include "vendors/consillion/consillion_provider.h"
// Corvessa
#include "vendors/corvessa/corvessa_provider.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/huePay/huepay_provider.h"
#include "vendors/linkly/linkly_provider.h"
#include "vendors/stripe/stripe_provider.h"
// Hosted-page vendors
#include "vendors/spi/spi_provider.h"
#include "vendors/worldline/worldline_provider.h"
// Supay
#include "vendors/supay/supay_provider.h"

namespace {

// Returns the owning pointer by reference so that instance() can fill it and resetForTests() can
// empty it.
std::unique_ptr<PluginPayment> &pluginInstance()
{
    static std::unique_ptr<PluginPayment> instance;
    return instance;
}

bool opensHostedPage(Vendor vendor)
{
    return vendor == Vendor::spi || vendor == Vendor::worldline;
}

template<typename Provider>
PluginPayment::ProviderFactory built()
{
    return [](Vendor, QPointer<QWidget>) { return std::make_shared<Provider>(); };
}

// The hosted-page vendors open their page in the context they are made with.
template<typename Provider>
PluginPayment::ProviderFactory hostedPage()
{
    return [](Vendor, QPointer<QWidget> context) { return std::make_shared<Provider>(context); };
}

// Stands in when setProviderFactory() is given an empty function, so a row can still be called
// after its factory is taken away.
PluginPayment::ProviderFactory unbuilt()
{
    return [](Vendor vendor, QPointer<QWidget>) {
        return std::make_shared<payment::UnbuiltProvider>(vendor);
    };
}

} // namespace

// A row is found by position alone: Vendor::stripe has the value 3 and takes the fourth row, so a
// row out of order would hand out another vendor's provider.
PluginPayment::PluginPayment()
    // In Vendor order, one built provider for every vendor.
    : m_factories{
          built<payment::linkly::LinklyProvider>(), // linkly
          built<payment::fiserv::FiservProvider>(), // fiserv
          hostedPage<payment::worldline::WorldlineProvider>(), // worldline
          built<payment::stripe::StripeProvider>(), // stripe
          hostedPage<payment::spi::SpiProvider>(), // spi
          built<payment::corvessa::CorvessaProvider>(), // corvessa
          built<payment::consillion::ConsillionProvider>(), // consillion
          built<payment::supay::SupayProvider>(),   // supay
          built<payment::adyen::AdyenProvider>(),   // adyen
          built<payment::huepay::HuePayProvider>(), // huePay
      }
{
}

PluginPayment &PluginPayment::instance()
{
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    if (!pluginInstance())
        pluginInstance().reset(new PluginPayment);
    return *pluginInstance();
}

void PluginPayment::resetForTests()
{
    // References taken from instance() earlier dangle after this; the next call builds a new
    // facade with the default factories and an empty deployment.
    pluginInstance().reset();
}

// The value read is dropped; the read is awaited for its effect on the store, and LocalStorage is
// initialised only once it has finished.
QCoro::Task<> PluginPayment::ensureInitialized()
{
    // The first read opens the store (and restores it from its backup).
    co_await Storage::instance().getString(QStringLiteral("supay_settings"));
    co_await payment::LocalStorage::instance().init();
}

std::shared_ptr<BaseProvider> PluginPayment::init(Vendor vendor, QPointer<QWidget> context)
{
    const int key = int(vendor);
    std::shared_ptr<BaseProvider> provider = m_singles.value(key);
    if (!provider) {
        // at() throws std::out_of_range for a value outside the table instead of reading past it.
        provider = m_factories.at(std::size_t(key))(vendor, context);
        m_singles.insert(key, provider);
    }
    // Runs for cached providers too, so a later call can move the page to a new window; a null
    // context leaves the earlier one in place.
    if (opensHostedPage(vendor) && context)
        provider->setPageContext(context);
    return provider;
}

void PluginPayment::setProviderFactory(Vendor vendor, ProviderFactory factory)
{
    m_factories.at(std::size_t(vendor)) = factory ? std::move(factory) : unbuilt();
    // Callers that still hold the old provider keep it alive through their shared pointer.
    m_singles.remove(int(vendor));
}

void PluginPayment::setDeployment(Json payment)
{
    // Anything but an object becomes {}, so deployment() can be read as an object at any time.
    m_deployment = payment.is_object() ? std::move(payment) : Json::object();
}

void PluginPayment::setUiHost(payment::PaymentUiHost *host)
{
    payment::setPaymentUiHost(host);
}

QCoro::Task<std::optional<QString>> PluginPayment::getLogs()
{
    co_return co_await payment::LogHelper::instance().exportLogs();
}
