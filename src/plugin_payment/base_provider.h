#pragma once

#include "common/json.h"
#include "vendor.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// One payment provider of the plug-in. This base keeps the settings it is
// given and connects at once; a vendor's own provider derives from it and
// talks to its terminal or gateway.
class BaseProvider {
public:
    // Receives the settings the configuration ended with.
    using ConfigureDone = std::function<QCoro::Task<>(Json settings)>;

    explicit BaseProvider(Vendor vendor)
        : m_vendor(vendor)
    {
    }
    virtual ~BaseProvider() = default;

    Vendor vendor() const { return m_vendor; }
    const Json &settings() const { return m_settings; }

    virtual QCoro::Task<> initialize(Json settings, QPointer<QWidget> context = {});
    virtual QCoro::Task<> connect();
    // Sets the provider up from the given settings (a pairing the cloud
    // holds, say) and hands the resulting settings to done.
    virtual QCoro::Task<> configure(QPointer<QWidget> context, Json settings, ConfigureDone done);

protected:
    Json m_settings = Json::object();

private:
    Vendor m_vendor;
};
