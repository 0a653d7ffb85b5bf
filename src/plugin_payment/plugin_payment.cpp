#include "plugin_payment.h"

#include "common/payment_ui_host.h"
#include "config/storage.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/linkly/linkly_provider.h"

namespace {

std::unique_ptr<PluginPayment> &pluginInstance()
{
    static std::unique_ptr<PluginPayment> instance;
    return instance;
}

bool madePerScreen(Vendor vendor)
{
    return vendor == Vendor::spi || vendor == Vendor::worldline;
}

// The vendors built so far; the others keep the contract's defaults.
std::shared_ptr<BaseProvider> builtInProvider(Vendor vendor)
{
    switch (vendor) {
    case Vendor::linkly:
        return std::make_shared<payment::linkly::LinklyProvider>();
    case Vendor::fiserv:
        return std::make_shared<payment::fiserv::FiservProvider>();
    default:
        return std::make_shared<BaseProvider>(vendor);
    }
}

} // namespace

PluginPayment &PluginPayment::instance()
{
    if (!pluginInstance())
        pluginInstance().reset(new PluginPayment);
    return *pluginInstance();
}

void PluginPayment::resetForTests()
{
    pluginInstance().reset();
}

QCoro::Task<> PluginPayment::ensureInitialized()
{
    // The first read opens the store (and restores it from its backup).
    co_await Storage::instance().getString(QStringLiteral("supay_settings"));
    co_await payment::LocalStorage::instance().init();
}

std::shared_ptr<BaseProvider> PluginPayment::init(Vendor vendor, QPointer<QWidget> context)
{
    const int key = int(vendor);
    if (!madePerScreen(vendor)) {
        if (const auto single = m_singles.value(key))
            return single;
    }
    const ProviderFactory factory = m_factories.value(key);
    std::shared_ptr<BaseProvider> provider =
        factory ? factory(vendor, context) : builtInProvider(vendor);
    if (!madePerScreen(vendor))
        m_singles.insert(key, provider);
    return provider;
}

void PluginPayment::setProviderFactory(Vendor vendor, ProviderFactory factory)
{
    m_factories.insert(int(vendor), std::move(factory));
    m_singles.remove(int(vendor));
}

void PluginPayment::setUiHost(payment::PaymentUiHost *host)
{
    payment::setPaymentUiHost(host);
}

QCoro::Task<std::optional<QString>> PluginPayment::getLogs()
{
    co_return co_await payment::LogHelper::instance().exportLogs();
}
