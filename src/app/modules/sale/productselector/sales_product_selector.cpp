/*
 * Turns a picked product into one complete sales item by asking for what is still open. The order
 * is custom name, unit, variant, weight, serial numbers; a product with a single variant and a
 * single unit skips the two choices. Each step may end the flow, and then the callback is not
 * called. The quantity starts from the request or 1 and can be replaced by the unit conversion,
 * the weight and finally the serial entries. Dialogs and scale are borrowed by reference and must
 * outlive a running flow.
 */
#include "sales_product_selector.h"

#include "config/config_x_service.h"
#include "dataservices/material_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "plugin_scale.h"
#include "startup/infra_global.h"
#include "config/infrastructure_options.h"
#include "utils/strict_number.h"

#include <algorithm>

namespace {

// An unset flag counts as false, and the first match in list order wins.
std::optional<MaterialUnitBrief> firstHsUnit(const QList<MaterialUnitBrief> &units)
{
    for (const MaterialUnitBrief &unit : units)
        if (unit.isHSUnit.value_or(false))
            return unit;
    return std::nullopt;
}

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

SalesScale::~SalesScale() = default;

// Without a plug-in the scale counts as not connected, which sends weighOnScale to the keypad
// before it asks for a weight.
bool PluginSalesScale::isConnected() const
{
    return m_scale && m_scale->isConnected();
}

QCoro::Task<Decimal> PluginSalesScale::askWeightAsync()
{
    if (!m_scale)
        co_return Decimal();
    co_return co_await m_scale->askWeightAsync();
}

QCoro::Task<bool> PluginSalesScale::connect()
{
    if (!m_scale)
        co_return false;
    co_return co_await m_scale->connect();
}

QCoro::Task<bool> PluginSalesScale::disconnect()
{
    if (!m_scale)
        co_return false;
    co_return co_await m_scale->disconnect();
}

// A snapshot: a selector built from it does not follow later configuration changes. Missing
// account settings, or an unset value in them, mean false.
SalesProductSelector::Settings SalesProductSelector::Settings::current()
{
    const ConfigXService &config = configXService();
    Settings settings;
    settings.descriptionIndex = infraOptions().deviceSettings.descriptionIndex;
    settings.orderUnitConversionEnabled = config.orderUnitConversionEnabled;
    settings.defaultUnitSalesEnabled =
        config.accSettings && config.accSettings->defaultUnitSalesEnabled.value_or(false);
    return settings;
}

SalesProductSelector::SalesProductSelector(SalesDialogs &dialogs, SalesScale &scale,
                                           Settings settings)
    : m_dialogs(dialogs)
    , m_scale(scale)
    , m_settings(settings)
{
}

QCoro::Task<> SalesProductSelector::selectProduct(MaterialInfoBrief product,
                                                  std::optional<MaterialAttach> attach,
                                                  Request request, OnItem onItem)
{
    // Without variants or units there is nothing to choose from, so the flow ends before any
    // dialog opens.
    if (!attach || !attach->materials || !attach->materialUnits)
        co_return;
    // Set before the attachment is copied into the item below, so the copy carries it too.
    attach->materialInfoExtend = product.extendInfo;

    if (product.allowCustomeName) {
        const QString own = product.materialName.value_or(QString());
        const std::optional<QString> answer =
            co_await m_dialogs.textInput(SalesText("custom_product_name"), own);
        // Cancel keeps the product's own name as the custom one.
        product.customeMaterialName = answer.value_or(own);
    }

    const QList<MaterialBrief> variants = attach->getValidMaterial().value_or(QList<MaterialBrief>());
    // Refers into this coroutine's own attach, which the item only copies, so it stays valid
    // across the waits.
    const QList<MaterialUnitBrief> &units = *attach->materialUnits;
    // 0 and negative quantities count as not given, so the weight step or the default of 1
    // decides.
    const std::optional<double> given =
        request.quantity && *request.quantity > 0 ? request.quantity : std::nullopt;

    SalesProductItem item;
    item.inputPrice = request.inputPrice;
    item.inputDiscountRate = request.inputDeductRate;
    item.materialAttach = *attach;

    // Nothing to choose here, so the unit and variant codes of the request are not looked at.
    if (variants.size() == 1 && units.size() == 1) {
        item.material = variants.first();
        item.unit = units.first();
        if (given) {
            item.quantity = *given;
            // Takes a positive quantity, a scale label and a price other than 0 together; a label
            // with price 0 gets kind 1.
            const bool labelPriced = request.scaleScanSelect && request.inputPrice
                                     && *request.inputPrice != 0;
            item.sellKind = labelPriced ? 4 : 1;
        } else {
            // The quantity is unset or not positive here, so a scalable product is weighed; any
            // other comes back without a quantity and gets 1.
            const Weight weight = co_await scaleAction(product, request.quantity);
            if (!weight.proceed)
                co_return;
            item.quantity = weight.quantity.value_or(1);
            item.sellKind = 1;
        }
        item.materialInfo = product;
        co_await doCallBack(std::move(item), onItem);
        co_return;
    }

    // chooseUnit may overwrite this through its reference parameter: a request without quantity
    // starts at 1, and a conversion answer of 12 makes it 12.
    double quantity = given.value_or(1);
    const std::optional<MaterialUnitBrief> unit =
        co_await chooseUnit(product, *attach, request, quantity);
    if (!unit)
        co_return;

    std::optional<MaterialBrief> variant;
    // A single variant is taken without asking; with none the flow ends at the check below.
    if (variants.size() < 2) {
        if (!variants.isEmpty())
            variant = variants.first();
    } else if (!request.matInCode) {
        const QString description = product.getDescription(m_settings.descriptionIndex);
        variant = co_await m_dialogs.selectVariant(*attach, description);
        if (variant && !hasText(variant->matInCode))
            variant.reset();
    } else {
        // A requested code that matches no variant ends the flow; the dialog is not opened as a
        // fallback.
        const auto found = std::find_if(variants.begin(), variants.end(), [&](const MaterialBrief &v) {
            return v.matInCode == request.matInCode;
        });
        if (found != variants.end())
            variant = *found;
    }
    if (!variant)
        co_return;

    // Weighing comes after unit and variant, so cancelling either of those ends the flow before
    // the scale is used.
    const Weight weight = co_await scaleAction(product, request.quantity);
    if (!weight.proceed)
        co_return;
    // A product that is not scalable brings no quantity, so the one from the request or the unit
    // conversion stays.
    if (weight.quantity)
        quantity = *weight.quantity;

    item.quantity = quantity;
    item.materialInfo = product;
    item.material = *variant;
    item.unit = *unit;
    item.sellKind = 1;
    co_await doCallBack(std::move(item), onItem);
}

QCoro::Task<std::optional<MaterialUnitBrief>>
SalesProductSelector::chooseUnit(const MaterialInfoBrief &product, const MaterialAttach &attach,
                                 const Request &request, double &quantity)
{
    // Relies on selectProduct having checked that the units are set.
    const QList<MaterialUnitBrief> &units = *attach.materialUnits;
    if (units.size() < 2) {
        if (units.isEmpty())
            co_return std::nullopt;
        co_return units.first();
    }
    // A code that matches no unit is not an error; the choice falls through to the settings below.
    if (request.unitCode) {
        for (const MaterialUnitBrief &unit : units)
            if (unit.unitCode == request.unitCode)
                co_return unit;
    }
    const std::optional<MaterialUnitBrief> hsUnit = firstHsUnit(units);
    if (m_settings.orderUnitConversionEnabled) {
        if (!hsUnit)
            co_return std::nullopt;
        QList<MaterialUnitBrief> sorted = units;
        // Smallest ratio first, with an unset ratio as 0: 12, unset, 1 becomes unset, 1, 12. Equal
        // ratios keep their order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const MaterialUnitBrief &a, const MaterialUnitBrief &b) {
                             return a.unitRatio.value_or(0) < b.unitRatio.value_or(0);
                         });
        const std::optional<UnitConversionAnswer> answer =
            co_await m_dialogs.convertUnit(sorted, *hsUnit, 1, product.unitRoundingUp);
        if (!answer)
            co_return std::nullopt;
        if (answer->quantity)
            quantity = *answer->quantity;
        // The quantity passed in is above 0, so only the dialog's answer can bring it to 0, which
        // counts as no choice.
        if (quantity == 0)
            co_return std::nullopt;
        co_return answer->unit.value_or(*hsUnit);
    }
    // Takes the HS unit without asking; if no unit is marked as such, the result is empty and the
    // flow ends.
    if (m_settings.defaultUnitSalesEnabled)
        co_return hsUnit;
    const QString description = product.getDescription(m_settings.descriptionIndex);
    std::optional<MaterialUnitBrief> chosen = co_await m_dialogs.selectUnit(attach, description);
    // An answer without a unit code counts as no choice.
    if (chosen && !hasText(chosen->unitCode))
        chosen.reset();
    co_return chosen;
}

QCoro::Task<SalesProductSelector::Weight>
SalesProductSelector::scaleAction(const MaterialInfoBrief &product, std::optional<double> quantity)
{
    // The default result means go on and keep the earlier quantity.
    if (!product.scalable)
        co_return Weight{};
    if (quantity && *quantity > 0)
        co_return Weight{true, quantity};
    co_return co_await weighOnScale(product);
}

QCoro::Task<SalesProductSelector::Weight>
SalesProductSelector::weighOnScale(const MaterialInfoBrief &product)
{
    // Each round checks the connection again, so a scale lost between two tries leads to the
    // keypad.
    for (;;) {
        if (!m_scale.isConnected())
            co_return co_await onShowWeightInputDialog();
        m_dialogs.showLoading(SalesText("Weighting"));
        Decimal weight;
        // A failed weighing must still close the loading display before the exception travels on.
        try {
            weight = co_await m_scale.askWeightAsync();
        } catch (...) {
            m_dialogs.dismissLoading();
            throw;
        }
        m_dialogs.dismissLoading();
        // A gross weight of 1.25 with a tare of 0.05 gives 1.2. A silent scale reports 0, so the
        // net is not positive and the alert follows.
        const Decimal net = weight - Decimal::fromDouble(product.tareWeight.value_or(0));
        if (net > Decimal())
            co_return Weight{true, net.toDouble()};
        // Any choice other than manual entry weighs again.
        const ScaleAlertChoice choice = co_await m_dialogs.scaleAlert();
        if (choice == ScaleAlertChoice::manualEnter)
            co_return co_await onShowWeightInputDialog();
    }
}

QCoro::Task<SalesProductSelector::Weight> SalesProductSelector::onShowWeightInputDialog()
{
    for (;;) {
        const std::optional<QString> typed = co_await m_dialogs.weightInput();
        // Cancelling stops the whole flow, not just this dialog.
        if (!typed)
            co_return Weight{false, std::nullopt};
        // A signed weight is no weight either: it is refused below as 0.
        const Decimal value = StrictNumber::readTyped(*typed).value_or(Decimal()).rounded(3);
        // A weight of nothing would add a line that weighs nothing.
        if (value > Decimal())
            co_return Weight{true, value.toDouble()};
        // Reached for unreadable input, for 0 and for amounts that round to 0 at three places,
        // such as 0.0004; the dialog then opens again.
        co_await m_dialogs.message(SalesText("weight_must_be_positive"));
    }
}

// Replaces the item's quantity with what the serial entries amount to, whatever was typed or
// weighed before. On cancel or an empty list the item stays unchanged and is not handed on.
QCoro::Task<bool> SalesProductSelector::addSerialNo(SalesProductItem &item)
{
    const qint64 tracking = item.materialInfo.trackingType.value_or(0);
    if (tracking == 0)
        co_return true;
    const QList<SalesSerialSubDTO> working = item.serialItems.value_or(QList<SalesSerialSubDTO>());
    const std::optional<QList<SalesSerialSubDTO>> entered =
        co_await m_dialogs.serialEntry(tracking, working);
    if (!entered || entered->isEmpty())
        co_return false;
    item.serialItems = *entered;
    // With tracking type 2 the entries' own quantities add up, a missing one as 0: 2 and 3.5 give
    // 5.5. For other types each entry counts as one, so the same two give 2.
    if (tracking == 2) {
        Decimal sum;
        for (const SalesSerialSubDTO &entry : *entered)
            sum += Decimal::fromDouble(entry.serialNumberQuantity ? entry.serialNumberQuantity->toDouble() : 0);
        item.quantity = sum.toDouble();
    } else {
        item.quantity = double(entered->size());
    }
    co_return true;
}

// Reads the tracking type from item.materialInfo, so that must be filled in before the call.
QCoro::Task<> SalesProductSelector::doCallBack(SalesProductItem item, OnItem onItem)
{
    const bool handOn = co_await addSerialNo(item);
    if (!handOn || !onItem)
        co_return;
    // onItem is a parameter of this coroutine, so the callback and its captures live until the
    // awaited task has finished.
    QCoro::Task<> handOver = onItem(std::move(item));
    co_await std::move(handOver);
}

QCoro::Task<std::optional<MaterialAttach>> SalesProductSelector::fetchProductOne(SalesDialogs &dialogs,
                                                                                QString deptCode,
                                                                                QString materialCode)
{
    MaterialAttachQuery query;
    query.materialCode = materialCode;
    query.deptCode = deptCode;
    MaterialDataService variants;
    const ApiResponse<MaterialAttach> answer = co_await variants.getMaterialAttach(std::move(query));
    co_return attachOf(dialogs, answer);
}

// Only a failed answer raises a toast. selectProduct accepts an empty result and ends quietly.
std::optional<MaterialAttach> SalesProductSelector::attachOf(SalesDialogs &dialogs,
                                                             const ApiResponse<MaterialAttach> &answer)
{
    if (!answer.isSuccess()) {
        dialogs.toast(SalesText(answer.message));
        return std::nullopt;
    }
    return answer.data;
}
