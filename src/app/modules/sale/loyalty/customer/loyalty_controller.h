#pragma once

#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/basic/customer_brief.h"
#include "modules/sale/loyalty/customer/loyalty_index.h"
#include "modules/sale/loyalty/customer/loyalty_state.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QVariantAnimation;

// The loyalty screen: the local customers and the cloud members in one
// alphabetical index, searched in memory, one entry's member account, and
// the ways to the screens of that entry. In another screen's dialog
// (fromDialog) it only serves the detail panel and loads no list.
class LoyaltyController : public ScreenControllerBase, public std::enable_shared_from_this<LoyaltyController> {
    Q_OBJECT
public:
    enum Tab { customersTab = 0, membersTab = 1 };
    using ShowMessage = std::function<void(QString)>;

    LoyaltyController();
    ~LoyaltyController() override;

    LoyaltyState state;
    bool forSelect = false;
    bool fromDialog = false;
    QStringList tabs;
    // The current tab; a change reloads it.
    QProperty<int> tabIndex{customersTab};

    // Everything the current tab loaded, the source of every search.
    QList<CustomerItem> currentItems;
    // The local entries (stopped customers left out) and every local record.
    QList<CustomerItem> localCustomerItems;
    QList<CustomerBrief> localCustomerRecords;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // Reloads the current tab; newer loads win over older ones.
    QCoro::Task<> fetchRefresh(bool reload, bool showCustomerContent = false);
    QCoro::Task<> fetchCustomersList();
    QCoro::Task<> fetchMembersList();
    // The local customers into localCustomerItems and -Records only.
    QCoro::Task<> resetInventoryCusList();

    // Filters the tab's list; every load of a tab keeps the text's filter.
    void onSearchChanged(const QString &text);
    // quietly: no loading indicator and, on the phone, no panel over the
    // list, for the one hit of a search, so that the typing goes on into
    // the field.
    QCoro::Task<> onItemDetail(CustomerItem item, bool quietly = false);
    // False once the answer came too late: the screen closed, or a later
    // detail took the panel.
    QCoro::Task<bool> fetchMemberInfo(QString memberCode, bool quietly = false);
    // The chosen entry as its local customer or as built from its account.
    void buildMemberInfo();
    void onShowDetail();
    // A cloud member without a local customer is stored first; the screen
    // stays open when that fails.
    QCoro::Task<> onItemSelected(CustomerItem item);

    QCoro::Task<> toEditPage(bool withCustomer);
    QCoro::Task<> toRechargePage();
    // Register the current entry as a member; on success the tab reloads.
    QCoro::Task<> toRegisterPage();
    // Change the member's card; on success its account is fetched again.
    QCoro::Task<> toHardwareDialog(QString cardCode, QString memberCode);
    QCoro::Task<> toInvoicesPage();
    QCoro::Task<> toNeedClosePage();
    QCoro::Task<> toCreditNotesPage();
    QCoro::Task<> refreshAndFetchCustomerDetail(CustomerBrief saved);

    // The turn of the "more_detail" arrow, 0 to 0.5.
    QVariantAnimation *arrowAnimation() const { return m_arrow; }

    // Shows a message without waiting for it; a dialog unless a test sets one.
    ShowMessage showMessage;
    // Closes the screen with the picked entry; set by the page.
    std::function<void(CustomerItem)> leave;
    // The registration and card dialogs, true when they saved; tests set
    // their own, unset the buttons do nothing.
    std::function<QCoro::Task<bool>(CustomerItem)> registerDialog;
    std::function<QCoro::Task<bool>(QString, QString)> hardwareDialog;
    static QCoro::Task<bool> openRegisterDialog(CustomerItem item);
    static QCoro::Task<bool> openHardwareDialog(QString cardCode, QString memberCode);
    // The phone layout; the screen's unless a test sets one.
    std::function<bool()> isMobile;

private:
    QCoro::Task<> loadCustomers(LoadGeneration::Ticket ticket, bool show);
    QCoro::Task<> loadMembers(LoadGeneration::Ticket ticket);
    void showEntries(QList<CustomerItem> entries);
    void fail(const QString &message);
    // The shown rows of the search text over the tab's entries.
    QList<int> filtered() const;

    LoadGeneration m_loads;
    LoadGeneration m_details;
    LoyaltyIndex::SearchIndex m_search;
    QString m_searchText;
    QVariantAnimation *m_arrow = nullptr;
    bool m_selecting = false;
};
