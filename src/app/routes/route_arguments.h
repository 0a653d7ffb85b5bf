#pragma once

#include "common/api_response.h"
#include "data/basic/customer_brief.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/framework/login_resp.h"
#include "dataservices/model/ar/ar_close_item_dto.h"
#include "services/print/model/ticket_printer.h"

#include <qcoro/qcorotask.h>

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class OrderViewModel;
struct CustomerItem;

// Entered from the lock or switch-user flow: the sales screen then skips its
// opening cash declaration.
struct FromLockArgs {
    bool fromLock = false;
};

// "/productinfo": the line whose product is shown.
struct ProductInfoArgs {
    QString matInCode;
    QString materialCode;
};

struct ConfigurationArgs {
    // Opened by a screen of the sign-in area.
    bool fromLogin = false;
    // The user that the verification dialog accepted; signed out, only such
    // an opening (or a terminal not set up yet) reaches the configuration.
    std::optional<LoginResp> verifiedUser;
};

// "/payment" and "/couponpayment": the opening screen's two steps.
struct PaymentArgs {
    // Stores the payment; called once per confirmation.
    std::function<QCoro::Task<ApiResponse<CommonActionResult>>(SalesPaymentBillReq)>
        onPaymentConfirm;
    // Runs after the result page of a successful payment has closed.
    std::function<QCoro::Task<>()> onAfterPayment;
};

// "/sales": the sales-order list; it closes with the refund or exchange
// order it built, if any.
struct SalesOrderListArgs {
    bool onlyUnpid = false;
};

// Pages the payment screen opens.
// "/weblink": a web page of the cloud, shown until the cashier closes it.
struct WeblinkArgs {
    double toPayAmount = 0;
    QString title;
    QString url;
    // The origins the page may be on; empty: the cloud's and the deployment's.
    QStringList allowedOrigins;
};

// "/aroutstanding": the customer's open receivable items; it closes with
// the items chosen.
// "/arneed": the receivables list, opened for all customers, for one
// customer's invoices or credit notes, or for the bills of one sales order.
// The shown bills' kind, declared in data/enums/app_enums.h; {} is All.
namespace AppEnums {
enum class ArNeedListShowType;
}

// The takings history: the record to select once loaded (a save's new one).
struct FinaliseHistoryArgs {
    std::optional<QString> selectClientID;
};

struct ArNeedListArgs {
    AppEnums::ArNeedListShowType showType{};
    QString cusCode;
    QString cusName;
    QString clientCusID;
    QString referMainCode;
};

struct ArOutstandingArgs {
    double toPayAmount = 0;
    QString cusCode;
    QString cusName;
    bool cloud = true;
};

// "/arclose": the customer's receivable closing screen (credit-note offset).
// "/arrefund": the invoice turned into a credit note; forceFromCloud reads
// and writes it in the cloud.
struct ArRefundArgs {
    std::optional<qint64> needBillID;
    QString clientNeedBillID;
    bool forceFromCloud = false;
};

// It closes with true after a close or a payment.
struct ArCloseArgs {
    QString cusCode;
    QString cusName;
    QString clientCusID;
};

// "/arclosehistory": the closings of one customer, or of all without a code.
struct ArCloseHistoryArgs {
    QString cusCode;
};

// "/print": an HTML document previewed as a PDF, to print or share; the
// actions go into the app bar.
struct PrintAction {
    QString text;
    QIcon icon;
    std::function<void()> callback;
};
struct PrintArgs {
    std::optional<QString> title;
    QList<PrintAction> actions;
    std::optional<QString> text;
};

// "/loyalty": the customers and members; with forSelect every entry offers
// a select button and the screen closes with the chosen CustomerItem.
struct LoyaltyArgs {
    bool forSelect = false;
};

// "/customereidt": edits the customer given, or adds one without; closes
// with the saved CustomerBrief.
struct CustomerEditArgs {
    std::shared_ptr<const CustomerItem> customer;
};

// "/recharge": tops up the member's deposit; closes with whether it did.
struct RechargeArgs {
    std::shared_ptr<const CustomerItem> customer;
};

// "/printer": the receipt printer set-up; it closes with the printer saved.
struct PrinterArgs {
    std::optional<TicketPrinter> defaultPrinter;
};
