#pragma once

#include "common/base_provider.h"
#include "payment_local_storage.h"
#include "enums/vendor.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace payment {
class PaymentUiHost;
}

// The plug-in's facade: the provider of each vendor and its preferences.
class PluginPayment {
public:
    using ProviderFactory =
        std::function<std::shared_ptr<BaseProvider>(Vendor vendor, QPointer<QWidget> context)>;

    static PluginPayment &instance();
    // Forgets every provider and factory.
    static void resetForTests();

    static constexpr int vendorCount = 10;

    // Opens the plug-in's preferences store.
    QCoro::Task<> ensureInitialized();
    // The vendor's single instance, made by its row of the factory table on
    // first use. SPI and Worldline first remember a given context as the one
    // their hosted page opens in (the last one given wins).
    std::shared_ptr<BaseProvider> init(Vendor vendor, QPointer<QWidget> context = {});
    // Replaces the vendor's row; its instance is made afresh on the next init.
    void setProviderFactory(Vendor vendor, ProviderFactory factory);

    // The deployment's "payment" object (the vendors' hosts), handed over by
    // the application; an empty object until then.
    void setDeployment(Json payment);
    const Json &deployment() const { return m_deployment; }

    PaymentLocalStorage &localStorage() { return m_localStorage; }

    // Where the plug-in's dialogs and loading indicator go; set once by
    // the application.
    static void setUiHost(payment::PaymentUiHost *host);
    // The zip of the plug-in's day logs, or nothing without any.
    QCoro::Task<std::optional<QString>> getLogs();

private:
    PluginPayment();

    std::array<ProviderFactory, vendorCount> m_factories;
    QHash<int, std::shared_ptr<BaseProvider>> m_singles;
    PaymentLocalStorage m_localStorage;
    Json m_deployment = Json::object();
};
