/*
 * Gathers what a printed bill needs and turns it into header fields. A builder awaits loadBill,
 * passes the bill through requirePrintable, reads the related records with readParties and hands
 * both results to fillHeader. The functions keep no state between calls; everything travels in
 * arguments and return values. The steps differ in how they fail: a bill that cannot be read comes
 * back as nothing, an unprintable one throws, and a party that cannot be read only leaves its
 * header fields unset.
 */
#include "arneed_print_support.h"

#include "common/clock.h"
#include "common/pos_error.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/dept_data_service.h"
#include "dataservices/supplier_data_service.h"
#include "modules/ar/arneed/print_notices.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

namespace ArNeedPrint {

// Absent and empty text count alike, while text of blanks alone counts as filled. Callers
// dereference the optional right after this test.
bool filled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The result holds a value whatever came in, so a header key set through it is present even when
// its source is absent.
std::optional<QString> orEmpty(const std::optional<QString> &text)
{
    return filled(text) ? text : std::optional<QString>(QString());
}

// The ids are taken by value because the coroutine suspends, and a reference to a caller's
// temporary could dangle by then.
QCoro::Task<std::optional<ArNeedBillDTO>> loadBill(std::optional<qint64> needBillID,
                                                   std::optional<QString> clientNeedBillID, bool isFromCloud)
{
    ArNeedBillService bills;
    // The server id wins when both are given, and a failed read by it does not fall back to the
    // client id.
    if (needBillID) {
        ArNeedIdSet ids;
        ids.needBillId = needBillID;
        ids.clientNeedBillID = clientNeedBillID;
        const ApiResponse<ArNeedBillDTO> answer = co_await bills.getOneByID(ids, isFromCloud);
        if (!answer.isSuccess()) {
            co_await PrintNotices::showMessage(answer.message);
            co_return std::nullopt;
        }
        // A successful answer without data also ends as no bill, but without a dialog.
        co_return answer.data;
    }
    if (filled(clientNeedBillID)) {
        const ApiResponse<ArNeedBillDTO> answer = co_await bills.getOneByRequestID(*clientNeedBillID, isFromCloud);
        co_return answer.isSuccess() ? answer.data : std::nullopt;
    }
    co_return std::nullopt;
}

void requirePrintable(const ArNeedBillDTO &bill)
{
    // Callers may dereference these three fields once this returns. The bill number is not
    // required; when absent, the message just shows an empty one.
    if (!filled(bill.billCode) || !filled(bill.referBillCode) || !filled(bill.deptCode))
        throw PosError(QStringLiteral("The bill %1 lacks its document type, reference or department")
                           .arg(bill.needBillCode.value_or(QString())));
}

QCoro::Task<Parties> readParties(ArNeedBillDTO bill)
{
    // The three reads run one after another, and their answers are examined only at the end, so
    // one failure does not stop the others.
    Parties parties;
    SupplierUniqueQuery supplierQuery;
    supplierQuery.linkAsDeptCode = bill.deptCode;
    const ApiResponse<SupplierBrief> supplier = co_await SupplierDataService().queryUniqueSupplier(supplierQuery);
    const ApiResponse<DeptBriefDTO> dept = co_await DeptDataService().getDeptDTOInfo(bill.deptCode.value_or(QString()));
    CustomerUniqueQuery customerQuery;
    customerQuery.cusCode = bill.cusCode;
    customerQuery.clientCusID = bill.clientCusID;
    const ApiResponse<CustomerBrief> customer = co_await CustomerDataService().queryUniqueCustomer(customerQuery);
    if (supplier.isSuccess())
        parties.supplier = supplier.data;
    if (dept.isSuccess())
        parties.dept = dept.data;
    if (customer.isSuccess())
        parties.customer = customer.data;
    co_return parties;
}

void fillHeader(PrintDocumentHeader &header, const ArNeedBillDTO &bill, const Parties &parties)
{
    // Without a department the header keeps the reply-to it already had; the seller and customer
    // blocks below work the same way.
    if (parties.dept)
        header.replyTo = parties.dept->replyTo;
    // The maker stands in when the bill names no person.
    header.personName = filled(bill.personName) ? bill.personName : bill.makerName;
    header.referBillCode = bill.referBillCode;
    header.billCode = bill.billCode;
    header.billNumber = bill.needBillCode;
    header.clientNeedBillID = bill.clientNeedBillID;
    header.coreMainCode = bill.coreMainCode;
    // The bill date as written, without a change of zone.
    std::optional<QDateTime> billDate;
    if (filled(bill.billDate))
        billDate = TimeText::tryParse(*bill.billDate, TimeText::Zoneless::Local);
    // A bill date that is absent or cannot be parsed prints as empty text, unlike the make time
    // below, which falls back to the current time.
    header.billDate = billDate ? BrannixDateTime::getDateString(*billDate) : QString();
    if (const std::optional<SupplierBrief> &seller = parties.supplier) {
        header.supplierFax = seller->fax;
        header.supplierAbn = seller->abn;
        header.supplierName = seller->supplierName;
        header.supplierAddress = seller->getDetailAddress();
        header.supplierTelephone = seller->telephone;
        header.supplierCellTel = seller->cellTel;
        header.supplierContactName = seller->contactName;
        header.supplierEmail = seller->email;
        header.supplierAccountName = seller->accountName;
        header.supplierBSB = seller->bankStateBranchNo;
        header.supplierAccount = orEmpty(seller->accountCardNo);
    }
    const std::optional<CustomerBrief> &customer = parties.customer;
    if (customer) {
        header.cusName = customer->cusName;
        header.cusABN = customer->abn;
        header.cusAddress = customer->getDetailAddress();
        header.cusContactName = customer->contactName;
        header.desContactName = customer->desContactName;
        header.desMobile = customer->desMobile;
        header.desAddress = customer->getDesDetailAddress();
        header.cusFax = customer->fax;
    }
    header.cusTelephone = customer ? orEmpty(customer->telephone) : QString();
    header.cusMobile = customer ? orEmpty(customer->cellTel) : QString();
    // Depends on the two lines above having set the phone fields. Without a customer both are
    // empty, and so is this one.
    header.displayPhone = filled(header.cusTelephone) ? header.cusTelephone : header.cusMobile;
    // The make time is UTC; tickets show it in local time.
    std::optional<QDateTime> made;
    if (filled(bill.makeTime))
        made = TimeText::tryParse(*bill.makeTime, TimeText::Zoneless::Utc);
    // At UTC+10 a make time of 23:30 prints as 09:30 of the next day.
    header.makeTime = BrannixDateTime::getDetailString((made ? *made : Clock::instance().nowUtc()).toLocalTime());
    header.makerName = bill.makerName;
    header.machineID = bill.machineID;
    header.deliverTo = QString();
}

} // namespace ArNeedPrint
