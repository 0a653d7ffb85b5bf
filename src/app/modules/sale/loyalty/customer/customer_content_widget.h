#pragma once

#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"

#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class LoyaltyController;
class QVBoxLayout;

// What a detail panel is made with; all optional.
struct CustomerContentArgs {
    std::optional<CustomerItem> currentItem;
    std::optional<MemberDetailDTO> memberInfo;
    // The customer is the order's already.
    bool orderSelected = false;
    bool fromDialog = false;
    bool selectEnable = true;
};

// One customer's details and member account, as the loyalty controller
// holds them: without an entry the count of the tab; with one the customer
// block, the member section behind "more_detail" or the register button.
// In a dialog it offers "cancel" (no answer) and "select" (true) or, for
// the order's own customer, "remove_select" (false).
class CustomerContentWidget : public QWidget {
    Q_OBJECT
public:
    // Uses the registered controller, registering one when none is.
    explicit CustomerContentWidget(CustomerContentArgs args = {}, QWidget *parent = nullptr);
    CustomerContentWidget(std::shared_ptr<LoyaltyController> controller, CustomerContentArgs args,
                          QWidget *parent = nullptr);
    ~CustomerContentWidget() override;

    // The detail panel in a dialog that only its buttons close, over a
    // controller registered for the dialog's time.
    static QCoro::Task<std::optional<bool>> show(CustomerItem item, std::optional<MemberDetailDTO> memberInfo,
                                                 bool orderSelected);

    std::shared_ptr<LoyaltyController> controller() const { return m_controller; }

private:
    void rebuild();
    void buildEmpty(QVBoxLayout *column);
    void buildButtons(QVBoxLayout *column);
    QWidget *buildCustomerBlock(const CustomerItem &item);
    QWidget *buildMemberSection(const MemberDetailDTO &account);
    QWidget *buildCoupons(const QList<CouponInfoDTO> &coupons);

    std::shared_ptr<LoyaltyController> m_controller;
    CustomerContentArgs m_args;
    QWidget *m_body = nullptr;
    bool m_rebuildQueued = false;
    std::vector<QPropertyNotifier> m_watches;
};
