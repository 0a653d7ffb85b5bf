// Credit sales: the order booked on account, the document actions of the
// panels that follow, and the offset of a credit note against open invoices.
#include "home_controller.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <QDateTime>

#include <exception>

namespace {
namespace home_controller_credit {

constexpr qint64 creditSaleBuzType = 3;
constexpr qint64 creditNoteBuzType = 5;
constexpr qint64 creditNoteOrderType = 5;

// The process the sales screen's documents print through, for the payment
// model current now.
std::unique_ptr<PaymentPrintProcess> salesPrintProcess()
{
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::find<PaymentViewModel>();
    if (!payment)
        return nullptr;
    const std::optional<QString> bill =
        payment->paymentType == 6 ? payment->clientEntityMainID : std::optional<QString>();
    return std::make_unique<PaymentPrintProcess>(std::nullopt, payment->paymentRequestID.value_or(QString()),
                                                 bill, false, payment->paymentType, configXService().printMode);
}

SalesPaymentBillReq creditBooking(const PaymentViewModel &payment, qint64 buzType)
{
    PaymentBillReq bill = terminalPaymentBill(payment.paymentRequestID, payment.cusCode, buzType);
    bill.timePoint = JsonNumber(payment.validCoupon ? double(payment.validCoupon->point.value_or(0)) : 0.0);
    // Credit sales earn no points.
    bill.pointUsed = JsonNumber(0.0);
    bill.pointReward = JsonNumber(0.0);
    SalesPaymentRelate relate;
    relate.isDownPayment = false;
    relate.shippingLater = false;
    relate.paymentNoteType = 1;
    SalesPaymentBillReq request;
    request.paymentReq = bill;
    request.salesRelateInfo = relate;
    return request;
}

// The service lives in the frame, so the release may outlive its caller.
QCoro::Task<> releaseCreditNote(QString deptCode, QString needBillCode)
{
    ArNeedBillService bills;
    const ApiResponse<CommonActionResult> released = co_await bills.changeCreditNoteReadyToSync(deptCode, needBillCode);
    if (!released.isSuccess())
        logE(QStringLiteral("The credit note %1 was not released for upload: %2").arg(needBillCode, released.message));
}

} // namespace home_controller_credit
} // namespace

using namespace home_controller_credit;

QCoro::Task<bool> HomeController::creditSales()
{
    QString failure;
    try {
        std::optional<ArNeedBillDTO> creditNote;
        {
            AsyncMutex::Guard guard = co_await orderMutex.lock();
            const bool mayPay = co_await checkPaymentPermission();
            if (!mayPay)
                co_return false;
            OrderViewModel &order = *orderModel;
            const bool refund = NumberCompare::lessThan(order.totalOfSum.value(), 0.0);
            const QString right = refund ? QStringLiteral("Pos_CreditNote") : QStringLiteral("Pos_CreditSale");
            const bool permitted = co_await checkPermission(right);
            if (!permitted)
                co_return false;
            OverlayUp overlay(dialogs());
            const qint64 buzType = refund ? creditNoteBuzType : creditSaleBuzType;
            if (refund)
                order.orderType = creditNoteOrderType;
            order.creditSaleFlag = buzType == creditSaleBuzType ? 1 : 0;
            const bool balanced = co_await balanceOrder();
            if (!balanced)
                co_return false;
            paymentModel->paymentRequestID = IdGenerator::instance().uuidV4();
            const bool paymentReady = co_await initPaymentModel();
            if (!paymentReady)
                co_return false;
            const QString requestID = paymentModel->paymentRequestID.value_or(QString());
            SalesOrderDataService orders;
            const ApiResponse<CommonActionResult> booked = co_await orders.updatePayment(
                paymentModel->clientEntityMainID.value_or(QString()), creditBooking(*paymentModel, buzType));
            if (!booked.data) {
                logE(QStringLiteral("The credit sale was not booked: ") + booked.message);
                co_await dialogs().message(SalesText(booked.message));
                co_return false;
            }
            if (paymentModel->isRefund) {
                ArNeedIdSet ids;
                ids.needBillId = 0;
                ids.clientNeedBillID = requestID;
                ArNeedBillService bills;
                const ApiResponse<ArNeedBillDTO> read = co_await bills.getOneByID(ids);
                if (!read.hasSuccessData()) {
                    // A read that found nothing answers success without data.
                    const QString text = read.isSuccess() || read.message.isEmpty() ? QStringLiteral("data_not_exist")
                                                                                     : read.message;
                    logE(QStringLiteral("The credit note of the credit sale was not read back: ") + text);
                    co_await dialogs().message(SalesText(text));
                    co_return false;
                }
                creditNote = *read.data;
            }
        }

        if (creditNote) {
            co_await fetchDebitsData(*creditNote);
            CreditNoteOffsetDialog dialog;
            dialog.payment = paymentModel;
            dialog.creditNote = *creditNote;
            dialog.offset = &creditNoteOffset;
            dialog.sale = creditNoteSale();
            dialog.printBuz = &HomeController::printBuz;
            dialog.share = &HomeController::share;
            dialog.sendEmail = &HomeController::sendEmail;
            QPointer<Navigator> nav = navigator();
            dialog.toNeedClosePage = [nav](ArNeedBillDTO note) {
                return CreditNoteOffset::toNeedClosePage(nav.data(), std::move(note));
            };
            co_await dialogs().creditNoteOffset(std::move(dialog));
            // Released when the dialog closes; not awaited.
            GuardedZone::start(releaseCreditNote(configXService().deptCode,
                                                 creditNote->needBillCode.value_or(QString())));
        } else {
            GuardedZone::start(autoPrintTicket());
            co_await dialogs().creditSaleResult(paymentModel, &HomeController::printBuz, &HomeController::sendEmail);
        }

        orderModel->clearOrderItems();
        co_await orderModel->clearCusMessage();
        co_await afterPayment();
        paymentModel->paymentRequestID.reset();
        dialogs().dismissLoading();
        restartScannerListener();
        co_return true;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    logE(QStringLiteral("The credit sale failed: ") + failure);
    dialogs().dismissLoading();
    co_await dialogs().message(SalesText(failure));
    restartScannerListener();
    co_return false;
}

CreditNoteOffset::Sale HomeController::creditNoteSale() const
{
    CreditNoteOffset::Sale sale;
    sale.cusCode = orderModel->cusCode.value();
    sale.referMainCode = orderModel->referMainCode.value_or(QString());
    sale.referBillCode = orderModel->referBillCode.value_or(QString());
    return sale;
}

QCoro::Task<> HomeController::fetchDebitsData(ArNeedBillDTO creditNote)
{
    co_await creditNoteOffset.fetchDebitsData(std::move(creditNote), creditNoteSale());
}

void HomeController::onItemToggle(int index, const ArNeedBillDTO &creditNote)
{
    creditNoteOffset.onItemToggle(index, creditNote);
}

QCoro::Task<> HomeController::printBuz(PrintContentTypes type, std::optional<TicketPrinter> printer)
{
    std::unique_ptr<PaymentPrintProcess> process = salesPrintProcess();
    if (process)
        co_await process->doPrintAction(type, std::move(printer));
}

QCoro::Task<> HomeController::share(bool printLayout)
{
    std::unique_ptr<PaymentPrintProcess> process = salesPrintProcess();
    if (process)
        co_await process->shareAction(printLayout);
}

QCoro::Task<> HomeController::sendEmail(std::optional<QString> address)
{
    std::unique_ptr<PaymentPrintProcess> process = salesPrintProcess();
    if (process)
        co_await process->sendEmailAction(std::move(address));
}

QCoro::Task<> HomeController::autoPrintTicket()
{
    if (!configXService().autoPrintTicket)
        co_return;
    try {
        std::unique_ptr<PaymentPrintProcess> process = salesPrintProcess();
        if (process)
            co_await process->doPrintAction(PrintContentTypes::printTicket, configXService().defaultPrinter, true);
    } catch (const std::exception &error) {
        logE(QStringLiteral("The automatic ticket of the credit sale did not print: ") + QString::fromUtf8(error.what()));
    }
}
