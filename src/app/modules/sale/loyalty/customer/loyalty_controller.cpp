/*
 * Loads the customer and member lists, narrows them by the search text and follows the chosen
 * entry to its account and to the pages that change it. Each load takes a ticket and drops its
 * answer if a newer ticket was issued meanwhile; lists and details count separately, so choosing
 * an entry does not cancel a list load. Answers become entries in showEntries(), and results go
 * into the observable state, from which the screens draw. onInit() has to run first, as the tab
 * titles and the arrow come from it. Pages that report a change lead back into a reload.
 */
#include "loyalty_controller.h"

#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/save_guard.h"
#include "core/screen_units.h"
#include "data/enums/app_enums.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"
#include "modules/sale/loyalty/hardwareEdit/hardware_edit_page.h"
#include "modules/sale/loyalty/register/register_page.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/loading_scope.h"
#include "modules/sale/loyalty/loyalty_text.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QDate>
#include <QSet>
#include <QVariantAnimation>

#include <exception>

namespace {
namespace loyalty_controller {



// Null while there is no main window; the callers then quietly do nothing.
Navigator *navigator()
{
    MainWindow *window = MainWindow::primary();
    return window ? window->navigator() : nullptr;
}

// Without a customer only the show type is set, and the page opens with the default customer
// fields.
ArNeedListArgs receivablesOf(const std::optional<CustomerItem> &item, AppEnums::ArNeedListShowType showType)
{
    ArNeedListArgs args;
    args.showType = showType;
    if (item) {
        args.cusCode = LoyaltyText::orEmpty(item->customerCode);
        args.cusName = LoyaltyText::orEmpty(item->customerName);
        args.clientCusID = LoyaltyText::orEmpty(item->clientCusId);
    }
    return args;
}

// A service's answer, or the failure's text: the answer's message or
// what the call threw.
template<typename T> struct Fetched {
    ApiResponse<T> answer;
    QString failure;
    // Both tests are needed: an unsuccessful answer may carry an empty message, and a call that
    // threw leaves a default answer behind.
    bool succeeded() const { return failure.isEmpty() && answer.isSuccess(); }
};

// Folds both ways of failing into one result, so the loaders need no try block of their own. Only
// exceptions derived from std::exception are caught. The call is taken by value to live in this
// coroutine until it has finished.
template<typename T> QCoro::Task<Fetched<T>> fetched(QCoro::Task<ApiResponse<T>> call)
{
    Fetched<T> result;
    try {
        result.answer = co_await std::move(call);
        if (!result.answer.isSuccess())
            result.failure = result.answer.message;
    } catch (const std::exception &error) {
        result.failure = QString::fromUtf8(error.what());
    }
    co_return result;
}

} // namespace loyalty_controller
} // namespace

using namespace loyalty_controller;

// Sets the default ways to the dialogs; they are plain callables and can be replaced. The message
// and dialog callables are tested before use and may be emptied, but isMobile is called unchecked
// and must stay set.
LoyaltyController::LoyaltyController()
    : showMessage([](QString message) { GuardedZone::start(AppDialog::showMessageDialog(std::move(message))); })
    , registerDialog(&LoyaltyController::openRegisterDialog)
    , hardwareDialog(&LoyaltyController::openHardwareDialog)
    , isMobile([] { return ScreenUnits::instance()->isMobile(); })
{
}

// Both change the member in the cloud: they ask for the customer right.
QCoro::Task<bool> LoyaltyController::openRegisterDialog(CustomerItem item)
{
    QString right = QStringLiteral("Pos_Customer");
    const bool permitted = co_await configXService().checkPermission(std::move(right));
    // A refused right looks the same to the caller as a cancelled dialog: nothing changed, so
    // nothing is reloaded.
    if (!permitted)
        co_return false;
    const std::optional<bool> registered = co_await RegisterPage::show(std::move(item));
    co_return registered.value_or(false);
}

QCoro::Task<bool> LoyaltyController::openHardwareDialog(QString cardCode, QString memberCode)
{
    QString right = QStringLiteral("Pos_Customer");
    const bool permitted = co_await configXService().checkPermission(std::move(right));
    if (!permitted)
        co_return false;
    const std::optional<bool> changed = co_await HardwareEditPage::show(std::move(cardCode), std::move(memberCode));
    // Closing the dialog without an answer counts as no change.
    co_return changed.value_or(false);
}

LoyaltyController::~LoyaltyController() = default;

void LoyaltyController::onInit()
{
    tabs = {Texts::lookup(QStringLiteral("customers")), Texts::lookup(QStringLiteral("members"))};
    state.listTitle = tabs.constFirst();
    m_arrow = new QVariantAnimation(this);
    m_arrow->setDuration(400);
    m_arrow->setStartValue(0.0);
    // Half a turn, in the unit MoreDetailRow multiplies by 360.
    m_arrow->setEndValue(0.5);
}

void LoyaltyController::onReady()
{
    // In a dialog the customer is handed in, so no list is loaded. weak_from_this() needs the
    // controller to be owned by a shared_ptr.
    if (!fromDialog)
        LoyaltyTasks::startHeld(weak_from_this().lock(), fetchRefresh(true));
}

void LoyaltyController::onClose()
{
    // An answer still on its way finds a closed screen.
    m_loads.invalidate();
    // fetchMemberInfo() then returns false, and onItemDetail() stops without opening anything.
    m_details.invalidate();
}

// Reloads the chosen tab from scratch. Callers may pass a page's answer straight in as reload;
// false leaves list and selection untouched.
QCoro::Task<> LoyaltyController::fetchRefresh(bool reload, bool showCustomerContent)
{
    if (!reload)
        co_return;
    // Drawn before the state is cleared; from here on earlier loads are outdated and cannot write
    // their rows into the emptied list.
    const LoadGeneration::Ticket ticket = m_loads.next();
    state.shownRows = std::nullopt;
    state.customerList = QList<CustomerItem>();
    // The selection survives only on the phone and only when the content is to stay in view; the
    // other three combinations clear it.
    if (!(showCustomerContent && isMobile()))
        state.currentItem = std::nullopt;
    state.showCustomerContent = showCustomerContent;
    if (tabIndex.value() == membersTab) {
        state.listTitle = tabs.value(membersTab);
        // Members are matched against the customer records, so these are loaded first, without
        // being shown. Both steps share one ticket, and the check between them saves the second
        // request when a newer reload has begun.
        co_await loadCustomers(ticket, false);
        if (m_loads.isCurrent(ticket))
            co_await loadMembers(ticket);
    } else {
        state.listTitle = tabs.value(customersTab);
        co_await loadCustomers(ticket, true);
    }
}

QCoro::Task<> LoyaltyController::fetchCustomersList()
{
    co_await loadCustomers(m_loads.next(), true);
}

// Renews the customer records kept for matching and leaves the visible list alone.
QCoro::Task<> LoyaltyController::resetInventoryCusList()
{
    co_await loadCustomers(m_loads.next(), false);
}

// Matches against the customer records already held; it does not renew them.
QCoro::Task<> LoyaltyController::fetchMembersList()
{
    co_await loadMembers(m_loads.next());
}

QCoro::Task<> LoyaltyController::loadCustomers(LoadGeneration::Ticket ticket, bool show)
{
    const LoadingScope loading;
    if (show)
        state.itemCount = 0;
    CustomerQuery query;
    query.deptCode = configXService().deptCode;
    CustomerDataService customers;
    const Fetched<QList<CustomerBrief>> found = co_await fetched(customers.queryCustomers(query));
    // Tested before the failure is looked at, so an outdated request neither overwrites the state
    // nor reports its error.
    if (!m_loads.isCurrent(ticket))
        co_return;
    if (!found.succeeded()) {
        fail(found.failure);
        co_return;
    }
    const ApiResponse<QList<CustomerBrief>> &answer = found.answer;
    localCustomerRecords = answer.data.value_or(QList<CustomerBrief>());
    LoyaltyIndex::GuestEntries entries = LoyaltyIndex::buildFromGuests(localCustomerRecords);
    state.defaultCustomerItems = entries.walkIns;
    // Copied before the move below, which empties entries.items.
    localCustomerItems = entries.items;
    if (show)
        showEntries(std::move(entries.items));
}

QCoro::Task<> LoyaltyController::loadMembers(LoadGeneration::Ticket ticket)
{
    const LoadingScope loading;
    state.itemCount = 0;
    LoyaltyDataService loyalty;
    const Fetched<MemberListRecord> found = co_await fetched(loyalty.listMembersQuery());
    if (!m_loads.isCurrent(ticket))
        co_return;
    if (!found.succeeded()) {
        fail(found.failure);
        co_return;
    }
    const ApiResponse<MemberListRecord> &answer = found.answer;
    // A missing answer body and a missing record list both count as no members.
    const QList<MemberBrief> members =
        answer.data ? answer.data->recordList.value_or(QList<MemberBrief>()) : QList<MemberBrief>();
    showEntries(LoyaltyIndex::buildFromMembers(members, localCustomerRecords, localCustomerItems,
                                               state.defaultCustomerItems.value().value_or(QList<CustomerItem>())));
}

// Takes over a new list. The search index is built from currentItems and its hits are positions in
// that list, so both have to be replaced together and in this order.
void LoyaltyController::showEntries(QList<CustomerItem> entries)
{
    currentItems = std::move(entries);
    m_search = LoyaltyIndex::SearchIndex(currentItems);
    // A list loaded under a search shows what the search text finds.
    if (m_searchText.isEmpty()) {
        // No value means that every row shows; an empty list of rows would mean that the search
        // found nothing.
        state.shownRows = std::nullopt;
        state.itemCount = int(currentItems.size());
    } else {
        const QList<int> hits = filtered();
        state.shownRows = hits;
        state.itemCount = int(hits.size());
    }
    // Set last, so that whoever listens to the list finds rows and count already fitting.
    state.customerList = currentItems;
}

QList<int> LoyaltyController::filtered() const
{
    return m_search.matches(m_searchText);
}

// Empties the visible list so that old rows do not pass for the failed load's result.
void LoyaltyController::fail(const QString &message)
{
    logE(QStringLiteral("loyalty list load failed: ") + message);
    state.shownRows = std::nullopt;
    state.customerList = QList<CustomerItem>();
    state.itemCount = 0;
    if (showMessage)
        showMessage(message);
}

void LoyaltyController::onSearchChanged(const QString &text)
{
    // Kept for later loads too: showEntries() applies it to a list that arrives while a search is
    // on.
    m_searchText = text;
    if (text.isEmpty()) {
        state.shownRows = std::nullopt;
        state.itemCount = int(currentItems.size());
        state.customerList = currentItems;
        return;
    }
    const QList<int> hits = filtered();
    // The entries stay shared with the tab's list: only their rows are kept.
    state.shownRows = hits;
    state.customerList = currentItems;
    state.itemCount = int(hits.size());
    // A single hit opens by itself: hits of {4} open currentItems.at(4). It does so quietly, as
    // the user may still be typing. With none or several hits the selection is cleared.
    if (hits.size() == 1)
        LoyaltyTasks::startHeld(weak_from_this().lock(), onItemDetail(currentItems.at(hits.constFirst()), true));
    else
        state.currentItem = std::nullopt;
}

// Shows an entry at once with what the list knows, then fetches its account. The item is a copy,
// so the list may change during the wait.
QCoro::Task<> LoyaltyController::onItemDetail(CustomerItem item, bool quietly)
{
    state.showDetail = false;
    if (m_arrow) {
        m_arrow->stop();
        // Backward from a stopped state starts at the end value, so the arrow turns from 0.5 to
        // 0.0.
        m_arrow->setDirection(QAbstractAnimation::Backward);
        m_arrow->start();
    }
    // Read before the item is moved into the state on the next line.
    const QString memberCode = LoyaltyText::orEmpty(item.memberCode);
    state.currentItem = std::move(item);
    const bool stillShown = co_await fetchMemberInfo(memberCode, quietly);
    if (!stillShown)
        co_return;
    // On the phone the panel would hide the search field being typed into:
    // the one hit of a search opens when tapped.
    if (isMobile() && !quietly) {
        state.showCustomerContent = true;
        state.showDetail = true;
    }
}

// Returns whether this request still owns the panel, not whether an account was found: a failed
// fetch gives true as well.
QCoro::Task<bool> LoyaltyController::fetchMemberInfo(QString memberCode, bool quietly)
{
    // Drawn even for an empty code, so that choosing a customer without membership also outdates a
    // member fetch still under way.
    const LoadGeneration::Ticket ticket = m_details.next();
    // Cleared first, or the panel would show the previous customer's account during the wait.
    state.memberInfo = std::nullopt;
    if (memberCode.isEmpty())
        co_return true;
    // Stays empty for a quiet fetch; otherwise the scope lasts until the coroutine ends, whichever
    // return it takes.
    std::optional<LoadingScope> loading;
    if (!quietly)
        loading.emplace();
    LoyaltyDataService loyalty;
    const Fetched<MemberDetailDTO> found =
        co_await fetched(loyalty.getMemberDetail(memberCode, configXService().branchID));
    // A detail asked for later has taken the panel.
    if (!m_details.isCurrent(ticket))
        co_return false;
    if (found.succeeded() && found.answer.data) {
        // Has to be stored before buildMemberInfo(), which reads it back from the state.
        state.memberInfo = found.answer.data;
        buildMemberInfo();
        co_return true;
    }
    if (!found.failure.isEmpty() && showMessage)
        showMessage(found.failure);
    co_return true;
}

// Completes the current entry once its account is known. A local customer with the same id is
// preferred and taken whole; otherwise an entry is put together from the guest data, the account
// and the list entry.
void LoyaltyController::buildMemberInfo()
{
    const std::optional<CustomerItem> current = state.currentItem.value();
    const std::optional<MemberDetailDTO> account = state.memberInfo.value();
    if (!current || LoyaltyText::orEmpty(current->memberCode).isEmpty() || !account)
        return;
    const QString customerId = LoyaltyText::orEmpty(current->customerId);
    if (!customerId.isEmpty()) {
        for (const CustomerItem &local : std::as_const(localCustomerItems)) {
            if (LoyaltyText::orEmpty(local.customerId) == customerId) {
                state.currentItem = local;
                return;
            }
        }
    }
    const GuestInfoDTO guest = account->guestsInfo.value_or(GuestInfoDTO());
    auto firstOf = [](const std::optional<QString> &a, const std::optional<QString> &b) {
        return !LoyaltyText::orEmpty(a).isEmpty() ? LoyaltyText::orEmpty(a) : LoyaltyText::orEmpty(b);
    };
    CustomerItem built;
    built.customerId = account->customerId;
    built.customerCode = current->customerCode;
    built.memberCode = current->memberCode;
    built.notes = current->notes;
    built.customerName = firstOf(guest.userName, account->customerName);
    // Number and region are taken from the same source, never mixed: without a guest phone both
    // come from the account.
    const bool guestPhone = !LoyaltyText::orEmpty(guest.phone).isEmpty();
    built.mobile = guestPhone ? LoyaltyText::orEmpty(guest.phone) : LoyaltyText::orEmpty(account->mobile);
    built.region = guestPhone ? LoyaltyText::orEmpty(guest.phoneRegion) : LoyaltyText::orEmpty(account->region);
    // Region "65" and number "123" give "65-123"; without a region just "123"; without a number
    // nothing, even if a region is known.
    if (built.mobile->isEmpty())
        built.fullMobile = QString();
    else
        built.fullMobile = built.region->isEmpty() ? *built.mobile : *built.region + QLatin1Char('-') + *built.mobile;
    built.email = firstOf(guest.email, account->email);
    const QString birthday = firstOf(guest.birthday, account->birthday);
    if (!birthday.isEmpty()) {
        const QDate day = QDate::fromString(birthday, QStringLiteral("yyyy-MM-dd"));
        // An unreadable birthday drops the whole built entry, and the current one stays as it was.
        // An empty birthday is fine and merely leaves the field unset.
        if (!day.isValid()) {
            if (showMessage)
                showMessage(QStringLiteral("Invalid date format: ") + birthday);
            return;
        }
        built.birthday = day.startOfDay();
    }
    built.address = LoyaltyText::orEmpty(guest.address);
    built.hardwareCode = current->hardwareCode;
    built.onlyMember = current->onlyMember;
    // Assigned once when complete, so that listeners do not see a half-filled customer.
    state.currentItem = built;
}

void LoyaltyController::onShowDetail()
{
    const bool open = !state.showDetail.value();
    state.showDetail = open;
    if (!m_arrow)
        return;
    // start() does nothing on a running animation, so it is stopped first. A tap in mid-turn
    // therefore restarts the run from its beginning.
    m_arrow->stop();
    m_arrow->setDirection(open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_arrow->start();
}

QCoro::Task<> LoyaltyController::onItemSelected(CustomerItem item)
{
    // Lives as long as the coroutine: a second tap while the first is still being stored ends
    // right here.
    const SaveGuard guard(m_selecting);
    if (!guard)
        co_return;
    const QString memberCode = LoyaltyText::orEmpty(item.memberCode);
    // A customer without a member code needs no storing; for a member the loop looks for the code
    // among the local customers and stops at the first match.
    bool stored = memberCode.isEmpty();
    for (qsizetype i = 0; !stored && i < localCustomerItems.size(); ++i)
        stored = LoyaltyText::orEmpty(localCustomerItems.at(i).memberCode) == memberCode;
    if (!stored) {
        auto tell = [this](QString message) -> QCoro::Task<> {
            if (showMessage)
                showMessage(std::move(message));
            co_return;
        };
        std::optional<CustomerItem> saved = co_await CustomerSearchController::storeMember(item, tell);
        // Storing failed or was given up, so the screen stays open with nothing selected.
        if (!saved)
            co_return;
        item = std::move(*saved);
    }
    if (leave)
        leave(std::move(item));
}

QCoro::Task<> LoyaltyController::toEditPage(bool withCustomer)
{
    Navigator *routes = navigator();
    if (!routes)
        co_return;
    CustomerEditArgs args;
    if (withCustomer && state.currentItem.value())
        args.customer = std::make_shared<const CustomerItem>(*state.currentItem.value());
    const std::optional<CustomerBrief> saved = co_await routes->push(AppRoutes::customereidt, std::move(args));
    // Leaving the page without saving gives no customer, and the list is not reloaded.
    if (saved)
        co_await refreshAndFetchCustomerDetail(*saved);
}

QCoro::Task<> LoyaltyController::toRechargePage()
{
    Navigator *routes = navigator();
    const std::optional<CustomerItem> current = state.currentItem.value();
    if (!routes || !current)
        co_return;
    RechargeArgs args;
    args.customer = std::make_shared<const CustomerItem>(*current);
    const std::optional<bool> done = co_await routes->push(AppRoutes::recharge, std::move(args));
    // No answer counts as false, with which fetchRefresh() returns at once.
    co_await fetchRefresh(done.value_or(false));
}

QCoro::Task<> LoyaltyController::toRegisterPage()
{
    // Copied before the dialog opens, so the registration concerns this customer even if the
    // selection changes.
    const std::optional<CustomerItem> current = state.currentItem.value();
    if (!registerDialog || !current)
        co_return;
    const bool registered = co_await registerDialog(*current);
    if (registered)
        co_await fetchRefresh(true);
}

QCoro::Task<> LoyaltyController::toHardwareDialog(QString cardCode, QString memberCode)
{
    if (!hardwareDialog)
        co_return;
    // Passed as copies, since the member code is needed again after the wait. A changed card
    // reloads just the account, not the list.
    const bool changed = co_await hardwareDialog(cardCode, memberCode);
    if (changed)
        co_await fetchMemberInfo(memberCode);
}

QCoro::Task<> LoyaltyController::toInvoicesPage()
{
    if (Navigator *routes = navigator())
        co_await routes->push(AppRoutes::arneed,
                              receivablesOf(state.currentItem.value(), AppEnums::ArNeedListShowType::CustomerInvoices));
}

QCoro::Task<> LoyaltyController::toCreditNotesPage()
{
    if (Navigator *routes = navigator())
        co_await routes->push(AppRoutes::arneed,
                              receivablesOf(state.currentItem.value(), AppEnums::ArNeedListShowType::CustomerCreditNotes));
}

QCoro::Task<> LoyaltyController::toNeedClosePage()
{
    Navigator *routes = navigator();
    if (!routes)
        co_return;
    // Borrowed for its customer code and name; the show type is not passed on.
    const ArNeedListArgs customer = receivablesOf(state.currentItem.value(), AppEnums::ArNeedListShowType::All);
    ArCloseArgs args;
    args.cusCode = customer.cusCode;
    args.cusName = customer.cusName;
    // The closing screen answers no result, so nothing reloads after it.
    co_await routes->push(AppRoutes::arclose, std::move(args));
}

// Reloads and then reopens the saved customer by its code, which picks up the stored values. If no
// shown entry has that code, nothing is opened.
QCoro::Task<> LoyaltyController::refreshAndFetchCustomerDetail(CustomerBrief saved)
{
    co_await fetchRefresh(true, true);
    const QString code = LoyaltyText::orEmpty(saved.cusCode);
    for (const CustomerItem &item : state.shownItems()) {
        if (LoyaltyText::orEmpty(item.customerCode) == code) {
            co_await onItemDetail(item);
            co_return;
        }
    }
}
