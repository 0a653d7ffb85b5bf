#include "customer_search_controller.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/storage.h"
#include "core/guarded_zone.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/loading_scope.h"
#include "modules/sale/loyalty/loyalty_text.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/phone_input/phone_number.h"
#include "modules/sale/loyalty/customer/customer_content_widget.h"
#include "utils/decimal.h"
#include "utils/text_tables.h"

#include <QHash>
#include <QSet>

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


// A member the shop does not hold as a customer.
CustomerItem memberRow(const MemberBrief &member)
{
    CustomerItem item;
    item.customerName = member.alias;
    item.mobile = member.mobile;
    item.region = member.region;
    const QString mobile = LoyaltyText::orEmpty(member.mobile);
    const QString region = LoyaltyText::orEmpty(member.region);
    item.fullMobile = mobile.isEmpty() ? QString() : (region.isEmpty() ? mobile : region + QLatin1Char('-') + mobile);
    item.memberCode = member.memberCode;
    item.email = member.email;
    item.customerId = member.customerId;
    item.hardwareCode = member.hardwareCode;
    item.onlyMember = true;
    return item;
}


// The backend holds a member's mobile apart from its region, as it was
// registered, with or without the trunk zero: a number is asked for by its
// national digits without that zero, which both forms contain.
QString memberSearchKey(const QString &text)
{
    const CustomerDataService::MobileKey key = CustomerDataService::mobileKey(text);
    if (key.digits.isEmpty())
        return text;
    if (!key.international)
        return key.digits;
    const std::optional<PhoneValue> phone = PhoneNumbers::parse(QLatin1Char('+') + key.digits);
    if (!phone)
        return text;
    return CustomerDataService::mobileKey(phone->number).digits;
}

} // namespace

const QString CustomerSearchController::byNameKey = QStringLiteral("customerSearchByName");
const QString CustomerSearchController::byMobileKey = QStringLiteral("customerSearchByMobile");
const QString CustomerSearchController::byEmailKey = QStringLiteral("customerSearchByEmail");

void CustomerSearchController::onReady()
{
    LoyaltyTasks::startHeld(weak_from_this().lock(), restoreFilterFromStorage());
}

void CustomerSearchController::onClose()
{
    m_searches.invalidate();
}

QCoro::Task<> CustomerSearchController::restoreFilterFromStorage()
{
    Storage &storage = Storage::instance();
    const std::optional<bool> name = co_await storage.getBool(byNameKey);
    const std::optional<bool> mobile = co_await storage.getBool(byMobileKey);
    const std::optional<bool> email = co_await storage.getBool(byEmailKey);
    state.byName = name.value_or(false);
    state.byMobile = mobile.value_or(false);
    state.byEmail = email.value_or(false);
}

QCoro::Task<> CustomerSearchController::resetFilterToStorage()
{
    Storage &storage = Storage::instance();
    co_await storage.setBool(byNameKey, state.byName.value());
    co_await storage.setBool(byMobileKey, state.byMobile.value());
    co_await storage.setBool(byEmailKey, state.byEmail.value());
}

QString CustomerSearchController::getSearchHint() const
{
    const bool name = state.byName.value();
    const bool mobile = state.byMobile.value();
    const bool email = state.byEmail.value();
    if (!name && !mobile && !email)
        return Texts::lookup(QStringLiteral("id_phone_email_name_search"));
    QString hint = Texts::lookup(QStringLiteral("member_id"));
    for (const auto &[on, key] : {std::pair{name, "name_or_id"}, std::pair{mobile, "mobile"}, std::pair{email, "email"}})
        if (on)
            hint += QLatin1Char('/') + Texts::lookup(QString::fromLatin1(key));
    return hint;
}

void CustomerSearchController::setSearchText(const QString &text)
{
    m_text = text;
    state.hasSearchText = !text.isEmpty();
    if (text.isEmpty()) {
        // Typing never searches, but an emptied field empties the list.
        m_searches.invalidate();
        state.customerList = QList<CustomerItem>();
        state.resultCount = 0;
    }
}

QCoro::Task<> CustomerSearchController::message(QString text)
{
    if (showMessage)
        co_await showMessage(std::move(text));
    else
        co_await AppDialog::showMessageDialog(std::move(text));
}

QCoro::Task<> CustomerSearchController::searchCustomerAsync(QString text)
{
    const LoadGeneration::Ticket ticket = m_searches.next();
    if (text.isEmpty()) {
        state.customerList = QList<CustomerItem>();
        state.resultCount = 0;
        co_return;
    }
    QList<CustomerItem> rows = state.customerList.value();
    QString failure;
    QString localFailure;
    {
        const LoadingScope loading;
        try {
            CustomerQuery query;
            query.searchText = text;
            query.deptCode = configXService().deptCode;
            query.byMobile = state.byMobile.value();
            query.byCustomeName = state.byName.value();
            query.byEmail = state.byEmail.value();
            CustomerDataService customers;
            const ApiResponse<QList<CustomerBrief>> local = co_await customers.queryCustomers(query);
            if (!m_searches.isCurrent(ticket))
                co_return;
            if (!local.isSuccess()) {
                localFailure = local.message;
            } else if (local.data) {
                rows.clear();
                for (const CustomerBrief &brief : *local.data)
                    if (!brief.stopFlag)
                        rows.append(CustomerItem::buildBriefToCustomerITem(brief));
            }
            const bool online = isOnline ? isOnline() : configXService().isOnline;
            if (online) {
                LoyaltyDataService loyalty;
                const ApiResponse<MemberListRecord> found = co_await loyalty.listMembersQuery(memberSearchKey(text));
                if (!m_searches.isCurrent(ticket))
                    co_return;
                const QList<MemberBrief> members = found.isSuccess() && found.data
                                                       ? found.data->recordList.value_or(QList<MemberBrief>())
                                                       : QList<MemberBrief>();
                QSet<QString> listed;
                QSet<QString> listedCustomers;
                for (const CustomerItem &row : std::as_const(rows)) {
                    listed.insert(LoyaltyText::orEmpty(row.memberCode));
                    listedCustomers.insert(LoyaltyText::orEmpty(row.clientCusId));
                }
                QStringList asked;
                for (const MemberBrief &member : members)
                    if (!LoyaltyText::orEmpty(member.memberCode).isEmpty() && !listed.contains(LoyaltyText::orEmpty(member.memberCode)))
                        asked.append(LoyaltyText::orEmpty(member.memberCode));
                // The shop's customers of the members found, in one query.
                QHash<QString, CustomerBrief> localByCode;
                if (!asked.isEmpty()) {
                    const ApiResponse<QList<CustomerBrief>> owners = co_await customers.listCustomersByMemberCodes(asked);
                    if (!m_searches.isCurrent(ticket))
                        co_return;
                    for (const CustomerBrief &owner : owners.data.value_or(QList<CustomerBrief>()))
                        if (!localByCode.contains(LoyaltyText::orEmpty(owner.memberCode)))
                            localByCode.insert(LoyaltyText::orEmpty(owner.memberCode), owner);
                }
                for (const MemberBrief &member : members) {
                    const QString code = LoyaltyText::orEmpty(member.memberCode);
                    if (!code.isEmpty() && listed.contains(code))
                        continue;
                    listed.insert(code);
                    const auto owner = localByCode.constFind(code);
                    if (owner == localByCode.constEnd()) {
                        rows.append(memberRow(member));
                        continue;
                    }
                    // The member's own customer joins the list once; a
                    // stopped one stays out, and no other row leaves.
                    if (owner->stopFlag || listedCustomers.contains(LoyaltyText::orEmpty(owner->clientCusID)))
                        continue;
                    listedCustomers.insert(LoyaltyText::orEmpty(owner->clientCusID));
                    rows.append(CustomerItem::buildBriefToCustomerITem(*owner));
                }
            }
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!m_searches.isCurrent(ticket))
        co_return;
    // Shown after the indicator is down; the previous rows stay.
    if (!localFailure.isEmpty())
        co_await message(localFailure);
    if (!failure.isEmpty())
        LoyaltyTasks::startHeld(weak_from_this().lock(), message(failure));
    if (!m_searches.isCurrent(ticket))
        co_return;
    state.customerList = rows;
    state.resultCount = int(rows.size());
    if (rows.size() == 1)
        co_await showAndChoose(rows.constFirst());
}

QCoro::Task<> CustomerSearchController::onSubmitted(QString text)
{
    m_submittedAt = Clock::instance().nowUtc();
    co_await searchCustomerAsync(std::move(text));
}

bool CustomerSearchController::acceptsScan(const QString &code) const
{
    if (code.trimmed().isEmpty() || m_detailOpen)
        return false;
    return !m_submittedAt || m_submittedAt->msecsTo(Clock::instance().nowUtc()) >= submitGuardMs;
}

QCoro::Task<> CustomerSearchController::onScanned(QString code)
{
    if (!acceptsScan(code))
        co_return;
    setSearchText(code.trimmed());
    co_await searchCustomerAsync(code.trimmed());
}

QCoro::Task<> CustomerSearchController::toggleFilter(Filter filter)
{
    QProperty<bool> &flag = filter == Filter::name ? state.byName : filter == Filter::mobile ? state.byMobile : state.byEmail;
    flag = !flag.value();
    LoyaltyTasks::startHeld(weak_from_this().lock(), resetFilterToStorage());
    co_await searchCustomerAsync(m_text);
}

QCoro::Task<> CustomerSearchController::onRowTapped(int index)
{
    const QList<CustomerItem> rows = state.customerList.value();
    if (index < 0 || index >= rows.size())
        co_return;
    state.selectedIndex = index;
    co_await showAndChoose(rows.at(index));
}

QCoro::Task<> CustomerSearchController::showAndChoose(CustomerItem row)
{
    if (m_detailOpen)
        co_return;
    m_detailOpen = true;
    const std::optional<CustomerItem> chosen = co_await showCustomerDetail(std::move(row));
    m_detailOpen = false;
    if (chosen && closeWith)
        closeWith(*chosen);
}

QCoro::Task<std::optional<CustomerItem>> CustomerSearchController::showCustomerDetail(CustomerItem row)
{
    std::optional<MemberDetailDTO> detail;
    const QString memberCode = LoyaltyText::orEmpty(row.memberCode);
    if (!memberCode.isEmpty()) {
        QString failure;
        bool wait = false;
        {
            const LoadingScope loading;
            try {
                LoyaltyDataService loyalty;
                const ApiResponse<MemberDetailDTO> answer =
                    co_await loyalty.getMemberDetail(memberCode, configXService().branchID);
                if (answer.isSuccess() && answer.data)
                    detail = answer.data;
                else {
                    failure = answer.message;
                    wait = true;
                }
            } catch (const std::exception &error) {
                failure = QString::fromUtf8(error.what());
            }
        }
        if (!failure.isEmpty()) {
            if (wait)
                co_await message(failure);
            else
                LoyaltyTasks::startHeld(weak_from_this().lock(), message(failure));
        }
    }
    std::optional<bool> answer;
    if (showDetail)
        answer = co_await showDetail(row, detail);
    else
        answer = co_await CustomerContentWidget::show(row, detail, false);
    if (!answer)
        co_return std::nullopt;
    if (!*answer)
        co_return CustomerItem::walkIn();
    ShowMessage tell = [this](QString text) { return message(std::move(text)); };
    co_return co_await onItemSelected(std::move(row), std::move(detail), tell);
}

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
