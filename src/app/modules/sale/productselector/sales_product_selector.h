#pragma once

#include "common/api_response.h"
#include "dataservices/model/xs/sales_product_item.h"
#include "utils/decimal.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PluginScale;
class SalesDialogs;

// The weighing the flow needs of a scale.
class SalesScale {
public:
    virtual ~SalesScale();
    virtual bool isConnected() const = 0;
    // 0 when the scale stays silent.
    virtual QCoro::Task<Decimal> askWeightAsync() = 0;
    virtual QCoro::Task<bool> connect() = 0;
    virtual QCoro::Task<bool> disconnect() = 0;
};

// The terminal's scale plug-in behind the flow's scale.
class PluginSalesScale : public SalesScale {
public:
    explicit PluginSalesScale(PluginScale *scale)
        : m_scale(scale)
    {
    }
    bool isConnected() const override;
    QCoro::Task<Decimal> askWeightAsync() override;
    QCoro::Task<bool> connect() override;
    QCoro::Task<bool> disconnect() override;

private:
    PluginScale *m_scale;
};

// Asks for whatever a picked product still lacks (custom name, unit,
// variant, weight, serial numbers), one dialog after another, and hands one
// complete item on. Touches no order.
class SalesProductSelector {
public:
    using OnItem = std::function<QCoro::Task<>(SalesProductItem)>;

    struct Settings {
        int descriptionIndex = 1;
        bool orderUnitConversionEnabled = false;
        bool defaultUnitSalesEnabled = false;

        // As the terminal is configured now.
        static Settings current();
    };

    struct Request {
        std::optional<QString> unitCode;
        std::optional<QString> matInCode;
        std::optional<double> quantity;
        std::optional<double> inputDeductRate;
        std::optional<double> inputPrice;
        // The product came from a scale label.
        bool scaleScanSelect = false;
    };

    // What the weight step decided: go on with the quantity (none keeps the
    // earlier one), or stop without handing anything on.
    struct Weight {
        bool proceed = true;
        std::optional<double> quantity;
    };

    SalesProductSelector(SalesDialogs &dialogs, SalesScale &scale, Settings settings);

    // The product's variants and units in the department; a failure shows
    // its message as a toast and answers none.
    static QCoro::Task<std::optional<MaterialAttach>> fetchProductOne(SalesDialogs &dialogs, QString deptCode,
                                                                      QString materialCode);
    // The same for an answer of the attachment's call already at hand.
    static std::optional<MaterialAttach> attachOf(SalesDialogs &dialogs, const ApiResponse<MaterialAttach> &answer);

    // Completes once onItem has finished with the item, or once the flow
    // ended without one.
    QCoro::Task<> selectProduct(MaterialInfoBrief product, std::optional<MaterialAttach> attach,
                                Request request, OnItem onItem);

    QCoro::Task<Weight> scaleAction(const MaterialInfoBrief &product,
                                    std::optional<double> quantity);
    QCoro::Task<Weight> onShowWeightInputDialog();
    // True when the item may be handed on.
    QCoro::Task<bool> addSerialNo(SalesProductItem &item);
    QCoro::Task<> doCallBack(SalesProductItem item, OnItem onItem);

private:
    QCoro::Task<Weight> weighOnScale(const MaterialInfoBrief &product);
    QCoro::Task<std::optional<MaterialUnitBrief>>
    chooseUnit(const MaterialInfoBrief &product, const MaterialAttach &attach,
               const Request &request, double &quantity);

    SalesDialogs &m_dialogs;
    SalesScale &m_scale;
    Settings m_settings;
};
