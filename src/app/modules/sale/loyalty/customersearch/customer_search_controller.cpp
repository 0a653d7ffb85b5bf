#include "customer_search_controller.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/decimal.h"

#include <exception>

namespace {

bool selectedTextBlank(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

CustomerBrief memberAsCustomer(const CustomerItem &item)
{
    CustomerBrief brief;
    brief.cusName = item.customerName;
    brief.customerType = QStringLiteral("03");
    brief.birthday = item.parseBirthday();
    brief.region = item.region;
    brief.cellTel = item.mobile;
    brief.email = item.email;
    brief.memberCode = item.memberCode;
    brief.customerId = item.customerId;
    brief.relationDate = Clock::instance().nowLocal().date().startOfDay().toString(Qt::ISODate);
    return brief;
}

} // namespace

QCoro::Task<std::optional<CustomerItem>>
CustomerSearchController::onItemSelected(CustomerItem item, std::optional<MemberDetailDTO> memberDetail,
                                         ShowMessage showMessage)
{
    if (selectedTextBlank(item.customerCode) && selectedTextBlank(item.clientCusId) && memberDetail) {
        std::optional<CustomerItem> stored = co_await storeMember(std::move(item), std::move(showMessage));
        if (!stored)
            co_return std::nullopt;
        item = std::move(*stored);
    }
    const double discount = memberDetail ? memberDetail->defaultDiscount.value_or(0.0) : 0.0;
    item.memberDiscountRate = (Decimal::fromDouble(discount) * Decimal::fromDouble(100)).toDouble();
    co_return item;
}

QCoro::Task<std::optional<CustomerItem>> CustomerSearchController::storeMember(CustomerItem item,
                                                                               ShowMessage showMessage)
{
    if (!showMessage)
        showMessage = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
    QString failure;
    try {
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> saved = co_await customers.saveCustomer(memberAsCustomer(item));
        if (saved.data)
            item.clientCusId = saved.data->clientCusID;
        else
            failure = saved.message;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!item.clientCusId) {
        logE(QStringLiteral("storing the member as a customer failed: ") + failure);
        co_await showMessage(failure);
        co_return std::nullopt;
    }
    co_return item;
}
