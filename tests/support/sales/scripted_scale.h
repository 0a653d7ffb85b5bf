#pragma once

#include "modules/sale/productselector/sales_product_selector.h"

#include <QList>
#include <QStringList>

#include <functional>

// A scale that answers the weights it was given, in order; silence once they
// run out (0, as the plug-in answers).
class ScriptedScale : public SalesScale {
public:
    ScriptedScale(bool connected = true, QList<double> weights = {})
        : connected(connected)
        , weights(std::move(weights))
    {
    }

    bool isConnected() const override { return connected; }
    QCoro::Task<Decimal> askWeightAsync() override
    {
        ++asked;
        if (onCall)
            onCall(QStringLiteral("weight"));
        if (weights.isEmpty())
            co_return Decimal();
        co_return Decimal::parse(QString::number(weights.takeFirst(), 'f', 3));
    }

    QCoro::Task<bool> connect() override
    {
        calls.append(QStringLiteral("connect"));
        if (onCall)
            onCall(QStringLiteral("connect"));
        co_return connected;
    }
    QCoro::Task<bool> disconnect() override
    {
        calls.append(QStringLiteral("disconnect"));
        co_return true;
    }

    bool connected;
    QStringList calls;
    QList<double> weights;
    int asked = 0;
    // Told of each connect and weight asked, for call logs across fakes.
    std::function<void(const QString &)> onCall;
};
