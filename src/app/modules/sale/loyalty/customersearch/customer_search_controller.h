#pragma once

#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The customer search dialog's controller. The dialog's view closes with
// the item onItemSelected answers; the sales screen's own detail dialog
// completes its choice the same way.
class CustomerSearchController {
public:
    using ShowMessage = std::function<QCoro::Task<>(QString)>;

    // Completes the choice of a row: a cloud member without a local record
    // is stored first (type "03") and takes that record's id; the member's
    // discount comes over as a percentage. Nothing when the store failed,
    // after its message was shown. Without showMessage the window's message
    // dialog shows it.
    static QCoro::Task<std::optional<CustomerItem>>
    onItemSelected(CustomerItem item, std::optional<MemberDetailDTO> memberDetail,
                   ShowMessage showMessage = {});

    // Stores a cloud member as a local customer (type "03") and answers the
    // item with the stored record's id; nothing when the store failed, after
    // its message was shown.
    static QCoro::Task<std::optional<CustomerItem>> storeMember(CustomerItem item, ShowMessage showMessage = {});
};
