#pragma once

#include "data/basic/customer_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "data/basic/supplier_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/model/print/print_document_header.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the receipt and job-list builders share: reading the bill, its
// seller, department and customer, and the header keys filled from them.
namespace ArNeedPrint {

bool filled(const std::optional<QString> &text);
// The text, or the empty text when it is absent or empty.
std::optional<QString> orEmpty(const std::optional<QString> &text);

// By the server id (a failure is shown in a dialog), else by the client id
// (a failure counts as no bill); nothing without either.
[[nodiscard]] QCoro::Task<std::optional<ArNeedBillDTO>> loadBill(std::optional<qint64> needBillID,
                                                                 std::optional<QString> clientNeedBillID,
                                                                 bool isFromCloud);
// A bill without its document type, reference or department cannot be
// printed: a PosError.
void requirePrintable(const ArNeedBillDTO &bill);

struct Parties {
    std::optional<SupplierBrief> supplier;
    std::optional<DeptBriefDTO> dept;
    std::optional<CustomerBrief> customer;
};

// In that order; a failed read leaves its part empty.
[[nodiscard]] QCoro::Task<Parties> readParties(ArNeedBillDTO bill);

// The header keys both fill alike: the bill's own, the seller's and the
// customer's blocks, the times and the reply-to address.
void fillHeader(PrintDocumentHeader &header, const ArNeedBillDTO &bill, const Parties &parties);

} // namespace ArNeedPrint
