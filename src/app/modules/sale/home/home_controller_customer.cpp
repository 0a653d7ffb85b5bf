#include "home_controller.h"

#include "common/logging/log_util.h"
#include "config/storage.h"
#include "config/config_x_service.h"
#include "data/services/audio_player_helper.h"
#include "core/keyboard_pressed_service.h"
#include "data/services/local_storage_service.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/ware_house_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

QStringList HomeController::splitByString(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        throw std::invalid_argument("分割字符串不能为空");
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + separator.size())};
}

QCoro::Task<> HomeController::initMemberCodeRule()
{
    const QString key = QStringLiteral("memberCodeRule");
    const std::optional<QString> stored = co_await Storage::instance().getString(key);
    if (stored) {
        if (const std::optional<Json> json = PosJson::tryParse(stored->toUtf8()); json && json->is_object())
            memberCodeRule = MemberCodeRuleDTO::fromJson(*json);
        else
            logI(QStringLiteral("stored member-code rule unreadable"));
    }
    LoyaltyDataService loyalty;
    const ApiResponse<MemberCodeRuleDTO> answer = co_await loyalty.getMemberCodeRule();
    // A failed fetch keeps the stored rule.
    if (!answer.isSuccess() || !answer.data)
        co_return;
    memberCodeRule = *answer.data;
    co_await Storage::instance().setString(key, QString::fromStdString(answer.data->toJson().dump()));
}

namespace {

bool customerTextBlank(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

// A member the loyalty backend knows and the shop has not stored.
CustomerItem memberOnlyItem(const MemberDetailDTO &member)
{
    CustomerItem item;
    item.customerName = member.customerName;
    item.region = member.region;
    item.mobile = member.mobile;
    item.email = member.email;
    item.fullMobile = member.getMobileNo();
    item.memberCode = member.memberCode;
    item.customerId = member.customerId;
    item.hardwareCode = member.hardwareCode;
    item.onlyMember = true;
    return item;
}

// The scanner's capture is off while a customer dialog takes typing.
struct CaptureOff {
    explicit CaptureOff(HomeController &home)
        : home(home)
    {
        KeyboardPressedService::instance().cancelListen();
    }
    ~CaptureOff()
    {
        KeyboardPressedService::instance().startListen();
        home.restartScannerListener();
    }
    HomeController &home;
};

} // namespace

QString HomeController::loyaltyBranchId() const
{
    return configXService().branchID;
}

QCoro::Task<> HomeController::applyCustomer(OrderViewModel &order, CustomerItem item)
{
    if (item.isWalkIn()) {
        if (order.cusCode.value() != configXService().defaultCustomerCode) {
            co_await order.setDefaultCustomer();
            // The default customer's lookup leaves these as the last customer set them.
            order.clientCusID = QString();
            order.email = QString();
        }
        co_return;
    }
    order.cusCode = item.onlyMember.value_or(false) ? QString() : item.customerCode.value_or(QString());
    order.cusName = item.customerName.value_or(QString());
    order.isDefaultCustomer = false;
    order.email = item.email.value_or(QString());
    order.memberCode = item.memberCode.value_or(QString());
    order.customerId = item.customerId.value_or(QStringLiteral("0"));
    order.priceID = item.priceID.value_or(0);
    order.clientCusID = item.clientCusId.value_or(QString());
    order.memberDiscountRate = item.memberDiscountRate.value_or(0.0);
}

QCoro::Task<> HomeController::showCustomerSelectorAsync()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    CaptureOff capture(*this);
    OrderViewModel &order = *orderModel;
    const QString before = order.cusCode.value();
    const double rateBefore = order.memberDiscountRate.value();
    try {
        const bool applied = co_await customerSelectAsync(order);
        if (applied && order.cusCode.value() != before) {
            co_await calAllItemsMemberDiscount(order.memberDiscountRate.value() != rateBefore);
            (void)co_await recalculateItemPrices();
        }
    } catch (const std::exception &error) {
        logE(QStringLiteral("choosing the customer failed"), error);
    }
}

QCoro::Task<bool> HomeController::customerSelectAsync(OrderViewModel &order)
{
    std::optional<CustomerItem> answer;
    if (order.cusCode.value() == configXService().defaultCustomerCode)
        answer = co_await dialogs().customerSearch();
    else
        answer = co_await showCustomerDetailAsync(order.cusCode.value(), order.clientCusID.value());
    if (!answer)
        co_return false;
    QString failure;
    {
        OverlayUp overlay(dialogs());
        try {
            co_await applyCustomer(order, *answer);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
    co_return true;
}

QCoro::Task<std::optional<CustomerItem>> HomeController::showCustomerDetailAsync(QString cusCode,
                                                                                 QString clientCusID)
{
    std::optional<CustomerItem> item;
    std::optional<MemberDetailDTO> member;
    QString memberFailure;
    QString failure;
    {
        OverlayUp overlay(dialogs());
        try {
            CustomerDataService customers;
            CustomerUniqueQuery query;
            query.cusCode = cusCode;
            if (!clientCusID.isEmpty())
                query.clientCusID = clientCusID;
            const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
            if (found.data)
                item = CustomerItem::buildBriefToCustomerITem(*found.data);
            if (item && !customerTextBlank(item->memberCode)) {
                LoyaltyDataService loyalty;
                const ApiResponse<MemberDetailDTO> detail =
                    co_await loyalty.getMemberDetail(*item->memberCode, loyaltyBranchId());
                if (detail.isSuccess() && detail.data)
                    member = detail.data;
                else
                    memberFailure = detail.message;
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!memberFailure.isEmpty())
        co_await dialogs().message(SalesText(memberFailure));
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
    if (!item)
        co_return std::nullopt;
    const std::optional<bool> answer = co_await dialogs().customerDetail(*item, member, true);
    if (answer && !*answer)
        co_return CustomerItem::walkIn();
    co_return std::nullopt;
}

QCoro::Task<std::optional<CustomerItem>>
HomeController::showCustomerDetailDialog(CustomerItem item, std::optional<MemberDetailDTO> memberInfo)
{
    const std::optional<bool> answer = co_await dialogs().customerDetail(item, memberInfo, false);
    if (!answer || !*answer)
        co_return std::nullopt;
    CustomerSearchController::ShowMessage showMessage = [this](QString text) {
        return dialogs().message(SalesText(std::move(text)));
    };
    co_return co_await CustomerSearchController::onItemSelected(std::move(item), std::move(memberInfo),
                                                                std::move(showMessage));
}

QCoro::Task<> HomeController::showCustomerDetail(QString code)
{
    if (code.isEmpty())
        co_return;
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    try {
        co_await memberScanned(std::move(code));
    } catch (const std::exception &error) {
        logD(QStringLiteral("member lookup failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> HomeController::memberScanned(QString code)
{
    if (!memberCodeRule)
        co_await initMemberCodeRule();
    if (memberCodeRule) {
        // Without a prefix the whole code is measured.
        const QString prefix = memberCodeRule->prefix.value_or(QString());
        QString remainder = code;
        if (!prefix.isEmpty())
            remainder = code.contains(prefix) ? splitByString(code, prefix).value(1) : QString();
        const std::optional<qint64> length = memberCodeRule->length;
        if (length && *length > 0 && remainder.size() != *length) {
            GuardedZone::start(AudioPlayerHelper::instance().playWarningSound());
            co_await dialogs().message(SalesText("product_not_exist"));
            co_return;
        }
    }
    OrderViewModel &order = *orderModel;
    const double rateBefore = order.memberDiscountRate.value();
    CustomerDataService customers;
    CustomerUniqueQuery query;
    query.memberCode = code;
    const ApiResponse<CustomerBrief> local = co_await customers.queryUniqueCustomer(query);
    LoyaltyDataService loyalty;
    const ApiResponse<MemberDetailDTO> detail = co_await loyalty.getMemberDetail(code, loyaltyBranchId());
    const std::optional<MemberDetailDTO> member =
        detail.isSuccess() ? detail.data : std::optional<MemberDetailDTO>();
    if (!local.data && !member) {
        GuardedZone::start(AudioPlayerHelper::instance().playWarningSound());
        co_await dialogs().message(SalesText("product_user_not_exist"));
        co_return;
    }
    const CustomerItem item = local.data ? CustomerItem::buildBriefToCustomerITem(*local.data) : memberOnlyItem(*member);
    std::optional<CustomerItem> chosen;
    {
        CaptureOff capture(*this);
        chosen = co_await showCustomerDetailDialog(item, member);
    }
    if (!chosen)
        co_return;
    co_await applyCustomer(order, *chosen);
    co_await calAllItemsMemberDiscount(order.memberDiscountRate.value() != rateBefore);
    (void)co_await recalculateItemPrices();
}

QCoro::Task<bool> HomeController::selectWarehouse()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const bool permitted = co_await checkPermission(QStringLiteral("Pos_WareHouse"));
    if (!permitted)
        co_return false;
    WareHouseDataService warehouses;
    const ApiResponse<QList<WareHouseBrief>> listed = co_await warehouses.queryListAsync();
    if (!listed.isSuccess()) {
        co_await dialogs().message(SalesText(listed.message));
        co_return false;
    }
    const QList<WareHouseBrief> rows = listed.data.value_or(QList<WareHouseBrief>());
    QList<SalesChoice> choices;
    for (int index = 0; index < rows.size(); ++index) {
        const WareHouseBrief &row = rows[index];
        const QString label = customerTextBlank(row.wareHouseName) ? row.wareHouseCode.value_or(QString()) : *row.wareHouseName;
        choices.append({index, SalesText(label)});
    }
    const std::optional<int> chosen = co_await dialogs().select(SalesText("select_warehouses_title"), choices);
    if (!chosen || *chosen < 0 || *chosen >= rows.size())
        co_return false;
    const WareHouseBrief &row = rows[*chosen];
    const QString code = row.wareHouseCode.value_or(QString());
    const QString name = row.wareHouseName.value_or(QString());
    const bool positionEnabled = row.positionEnabled;
    LocalStorageService::setWarehouseCode(code);
    LocalStorageService::setWarehouseName(name);
    LocalStorageService::setWarehousePositionEnabled(positionEnabled);
    state.warehouseCode = code;
    state.warehouseName = name;
    ConfigXService &config = configXService();
    config.warehouseCode = code;
    config.warehouseName = name;
    config.warehousePositionEnabled = positionEnabled;

    const QList<OrderLine> live = orderModel->showOrderItemList();
    if (!live.isEmpty()) {
        const bool confirmed = co_await dialogs().confirm(SalesText("reset_order_warehouse_message"));
        if (confirmed)
            for (const OrderLine &line : live)
                line->warehouseCode = code;
    }
    co_return true;
}

QCoro::Task<> HomeController::openWarehouseChoice()
{
    (void)co_await selectWarehouse();
}

QCoro::Task<bool> HomeController::checkWarehouseRight()
{
    if (state.warehouseChecked)
        co_return true;
    const QString current = state.warehouseCode.value();
    if (current.isEmpty()) {
        co_await dialogs().message(SalesText("warehouse_not_config"));
        startKeptAlive(openWarehouseChoice());
        co_return false;
    }
    WareHouseDataService warehouses;
    const ApiResponse<QList<WareHouseBrief>> listed = co_await warehouses.queryListAsync();
    const QList<WareHouseBrief> rows = listed.data.value_or(QList<WareHouseBrief>());
    const bool known = listed.isSuccess() && std::any_of(rows.begin(), rows.end(), [&current](const WareHouseBrief &row) {
        return row.wareHouseCode.value_or(QString()) == current;
    });
    if (known) {
        state.warehouseChecked = true;
        co_return true;
    }
    co_await dialogs().message(SalesText("please_select_available_warehouse"));
    startKeptAlive(openWarehouseChoice());
    co_return false;
}

QCoro::Task<> HomeController::selectSaleType()
{
    AsyncMutex::Guard guard = co_await orderMutex.lock();
    const QList<SalesChoice> choices{{0, SalesText("sale")}, {1, SalesText("wholesale")}};
    const std::optional<int> chosen = co_await dialogs().select(SalesText(), choices);
    if (chosen)
        orderModel->saleType = *chosen;
}
