#pragma once

#include "common/base_provider.h"
#include "payment_local_storage.h"
#include "enums/vendor.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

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

    // Opens the plug-in's preferences store.
    QCoro::Task<> ensureInitialized();
    // The vendor's provider: a new one, built with the context, for the
    // vendors whose provider belongs to one screen (SPI, Worldline);
    // the vendor's single instance for the others.
    std::shared_ptr<BaseProvider> init(Vendor vendor, QPointer<QWidget> context = {});
    // Where a vendor's own provider is made; without one the base provider is.
    void setProviderFactory(Vendor vendor, ProviderFactory factory);

    PaymentLocalStorage &localStorage() { return m_localStorage; }

    // Where the plug-in's dialogs and loading indicator go; set once by
    // the application.
    static void setUiHost(payment::PaymentUiHost *host);
    // The zip of the plug-in's day logs, or nothing without any.
    QCoro::Task<std::optional<QString>> getLogs();

private:
    PluginPayment() = default;

    QHash<int, ProviderFactory> m_factories;
    QHash<int, std::shared_ptr<BaseProvider>> m_singles;
    PaymentLocalStorage m_localStorage;
};
