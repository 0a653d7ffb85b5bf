#pragma once

#include "common/api_response.h"
#include "core/screen_controller_base.h"
#include "data/basic/customer_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_pay_activity_brief.h"
#include "data/business/payment_activity_dto.h"
#include "data/business/sales_payment_bill_req.h"
#include "data/enums/app_enums.h"
#include "dataservices/model/common_action_result.h"
#include "modules/ar/arrefund/arrefund_state.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "routes/route_arguments.h"
#include "services/print/model/ticket_printer.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class OrderViewModel;
class PaymentViewModel;

// "/arrefund": turns lines of one invoice into a credit note, then pays it
// out on the payment screen or keeps it as credit to spend on the
// customer's open invoices.
class ArRefundController : public ScreenControllerBase {
    Q_OBJECT
public:
    // The quantity and unit price chosen for one line.
    struct Entry {
        double refundQuantity = 0;
        double price = 0;
    };
    // What the edit panel opens with: the rest of the line, its net unit
    // price, and the highest price it may take.
    struct EditRequest {
        double quantity = 0;
        double price = 0;
        double maxPrice = 0;
        bool scalable = false;
    };
    using ShowMessage = std::function<QCoro::Task<>(QString)>;
    using CheckPermission = std::function<QCoro::Task<bool>(QString)>;
    using EditLine = std::function<QCoro::Task<std::optional<Entry>>(EditRequest)>;
    // "refund", "credit", or nothing.
    using ChooseMethod = std::function<QCoro::Task<std::optional<QString>>(bool withCredit)>;
    using ShowOffset = std::function<QCoro::Task<>(ArRefundController &)>;

    ArRefundController();
    ~ArRefundController() override;

    ArRefundState state;
    std::optional<qint64> needBillID;
    QString clientNeedBillID;
    ArNeedBillDTO sourceNeedBill;
    ArNeedBillDTO targetNeedBill;
    std::optional<ArNeedBillDTO> creditNote;
    std::optional<ArPayActivityBrief> couponActivity;
    std::optional<ArPayActivityBrief> virtualCurrencyActivity;
    double couponDeductAmount = 0;
    // The write-off of the credit note against open invoices.
    CreditNoteOffset creditNoteOffset;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;

    ShowMessage showMessage;
    ShowMessage showToast;
    CheckPermission checkPermission;
    EditLine editLine;
    ChooseMethod chooseMethod;
    ShowOffset showOffset;
    Navigator *navigator = nullptr;
    // Takes "/arrefund" off the stack; its page sets it.
    std::function<void()> leavePage;

    void start(ArRefundArgs arguments);
    void onReady() override;

    QCoro::Task<> clearOrder();
    QCoro::Task<> fetchOneArNeed();
    QCoro::Task<> fetchOneArNeedActivities(ArNeedBillDTO invoice);
    QCoro::Task<> fetchCustomerExtend();
    QCoro::Task<> fetchValidCouponInfo(QString customerId, ArNeedBillDTO invoice);

    // A tapped invoice line: through the edit panel, or whole with batchAdd.
    QCoro::Task<> selectItem(int index, bool batchAdd = false);
    void removeItem(int index);
    QCoro::Task<> selectAllItems();
    void calcTotalAmount();

    // "confirm": the "Pos_Refund" test, then showPayment.
    QCoro::Task<> pressConfirm();
    QCoro::Task<bool> showPayment();
    QCoro::Task<> initPaymentModel(double amount);
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request, bool creditNotes = false);
    ArNeedReq generateArNeedReq() const;
    PaymentActivityDTO buildCouponActivity(const ArPayActivityBrief &activity) const;
    // leave: off "/arrefund" too (the payment screen closes itself).
    QCoro::Task<> afterPayment(bool leave);

    CreditNoteOffset::Sale creditNoteSale() const;
    QCoro::Task<> printBuz(PrintContentTypes type, std::optional<TicketPrinter> printer);
    QCoro::Task<> share(bool printLayout);
    QCoro::Task<> sendEmail(std::optional<QString> address);
    QCoro::Task<QString> toNeedClosePage(ArNeedBillDTO bill);

signals:
    // The invoice or the credit note's lines changed.
    void linesChanged();

private:
    QCoro::Task<> createCreditNote();
    // The invoice's customer, its name and member code taken over.
    QCoro::Task<std::optional<CustomerBrief>> fetchCustomer();
    void refreshTotals();
    double pointsOfCredit() const;
    QString documentKey() const;
    Navigator *currentNavigator() const;

    bool m_running = false;
    // The request id whose coupon return is marked on the invoice.
    QString m_couponMarkedFor;
};
