#pragma once

#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// One customer's details: name, code, member code, mobile and e-mail. In a
// dialog it offers "cancel" (no answer) and "select" (true) or, for the
// order's own customer, "remove_select" (false).
class CustomerContentWidget : public QWidget {
    Q_OBJECT
public:
    CustomerContentWidget(CustomerItem currentItem, std::optional<MemberDetailDTO> memberInfo, bool fromDialog,
                          bool orderSelected, bool selectEnable = true, QWidget *parent = nullptr);

    // The detail panel in a dialog that only its buttons close.
    static QCoro::Task<std::optional<bool>> show(CustomerItem item, std::optional<MemberDetailDTO> memberInfo,
                                                 bool orderSelected);

    const CustomerItem &currentItem() const { return m_item; }

private:
    CustomerItem m_item;
    std::optional<MemberDetailDTO> m_memberInfo;
};
