#pragma once

#include "data/business/sales_order_dto.h"
#include "data/products/material_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/model/material_attach.h"
#include "dataservices/model/material_choose_info_dto.h"
#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"
#include "dataservices/model/xs/sales_product_item.h"

#include "data/enums/app_enums.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "services/print/model/ticket_printer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HomeController;
class PaymentViewModel;

// A text as a translation key with its positional arguments, so that the
// asks stay readable in any language and comparable in tests.
struct SalesText {
    QString key;
    QStringList args;

    SalesText() = default;
    SalesText(const char *textKey)
        : key(QString::fromUtf8(textKey))
    {
    }
    SalesText(QString textKey, QStringList values = {})
        : key(std::move(textKey))
        , args(std::move(values))
    {
    }

    bool isEmpty() const { return key.isEmpty(); }
    // The key looked up in the current language, arguments filled in.
    QString text() const;
};

// What the unit converter recorded on OK; both empty when its callback never
// ran.
struct UnitConversionAnswer {
    std::optional<double> quantity;
    std::optional<MaterialUnitBrief> unit;
};

enum class ScaleAlertChoice { manualEnter, retry };

// What a line edit's number dialog gave.
struct LineNumberAnswer {
    std::optional<double> number;
    // "clean": back to the agreement price.
    bool cleaned = false;
};

// What the product selector offers for one product reward.
struct RewardProductsRequest {
    // sellPromotionName + "(" + descriptionOnOrder + ")".
    QString title;
    // The reward's surplus: a pick above it is refused.
    double maxQuantity = 0;
    std::optional<double> discountRate;
    bool wholesale = false;
    std::optional<Json> amongRewarded;
    std::optional<Json> exceptAmongRewarded;
};

// One entry of a choice dialog: the key it answers and its label.
struct SalesChoice {
    int key = 0;
    SalesText label;
};

// The offset dialog's parts: the note, its lists and the actions it runs.
struct CreditNoteOffsetDialog {
    std::shared_ptr<PaymentViewModel> payment;
    ArNeedBillDTO creditNote;
    CreditNoteOffset *offset = nullptr;
    CreditNoteOffset::Sale sale;
    std::function<QCoro::Task<>(PrintContentTypes, std::optional<TicketPrinter>)> printBuz;
    std::function<QCoro::Task<>(bool printLayout)> share;
    std::function<QCoro::Task<>(std::optional<QString>)> sendEmail;
    std::function<QCoro::Task<QString>(ArNeedBillDTO)> toNeedClosePage;
};

// Every dialog, sheet, toast and the loading overlay the sales screen opens.
// No answer (an empty optional, false) means the cashier cancelled. Each
// dialog takes the loading overlay down before it opens.
class SalesDialogs {
public:
    virtual ~SalesDialogs();

    // Until the screen registers its dialogs: every ask is logged and
    // answered as a cancel.
    static std::shared_ptr<SalesDialogs> unanswered();

    // A yes/no question; false for no.
    virtual QCoro::Task<bool> confirm(SalesText message, SalesText title = {}) = 0;
    // A message with one button, awaited until closed.
    virtual QCoro::Task<> message(SalesText message, SalesText title = {}) = 0;
    // An information toast; not awaited.
    virtual void toast(SalesText message) = 0;

    virtual void showLoading(SalesText status = {}) = 0;
    virtual void dismissLoading() = 0;

    // A choice among entries, in the given order; the chosen key.
    virtual QCoro::Task<std::optional<int>> select(SalesText title, QList<SalesChoice> choices) = 0;

    // A free text field filled with initial; the edited text on OK.
    virtual QCoro::Task<std::optional<QString>> textInput(SalesText title, QString initial) = 0;
    // The weight keypad (three decimals); the typed text on "ok".
    virtual QCoro::Task<std::optional<QString>> weightInput() = 0;

    virtual QCoro::Task<std::optional<MaterialUnitBrief>> selectUnit(MaterialAttach attach,
                                                                     QString description) = 0;
    // Empty on Exit.
    virtual QCoro::Task<std::optional<UnitConversionAnswer>>
    convertUnit(QList<MaterialUnitBrief> units, MaterialUnitBrief rightUnit, double quantity,
                bool roundingUp) = 0;
    virtual QCoro::Task<std::optional<MaterialBrief>> selectVariant(MaterialAttach attach,
                                                                    QString description) = 0;
    // One row of several barcode matches.
    virtual QCoro::Task<std::optional<MaterialChooseInfoDTO>>
    selectItem(QList<MaterialChooseInfoDTO> rows, int descriptionIndex) = 0;
    // The serial or batch entries; empty on Cancel.
    virtual QCoro::Task<std::optional<QList<SalesSerialSubDTO>>>
    serialEntry(qint64 trackingType, QList<SalesSerialSubDTO> entries) = 0;
    // The scale gave no usable weight; a tap outside does not close it.
    virtual QCoro::Task<ScaleAlertChoice> scaleAlert() = 0;
    // A unit price for the line; 0 when cancelled.
    virtual QCoro::Task<double> priceInput(SalesOrderItemDTO line) = 0;

    // The shift's cash dialogs. Until a screen gives them, each is logged and
    // answered as a cancel.
    // The closing declaration: 0 for "cancel", 1 once submitted and its
    // summary closed, 2 for leaving without declaring.
    virtual QCoro::Task<int> cashDeclarationClosing(SalesText title, SalesText label);
    // The summary of a closing declaration saved unfinished; 2 when left.
    virtual QCoro::Task<int> cashDeclarationClosingSummary(QString requestID);
    virtual QCoro::Task<> cashDeclarationOpening(SalesText title, SalesText label);
    // Opens the cash in and out form and returns; throws when it cannot open.
    virtual void openCashFloatForm();

    // ---- Sales-screen dialogs: the line edits, the reward products ----
    // The number dialog of a line edit (decimals 2 or 3): the number on "ok",
    // nothing on "exit". With handPriceFooter it carries the hand-price strip
    // whose "clean" answers cleaned. Until a screen gives it, a cancel.
    virtual QCoro::Task<LineNumberAnswer> lineNumberInput(SalesText title, int decimals, bool handPriceFooter);
    // The product selector for one product reward; the picks, or nothing.
    // Until a screen gives it, logged and answered as a cancel.
    virtual QCoro::Task<std::optional<QList<SalesProductItem>>> rewardProducts(RewardProductsRequest request);
    // ---- The phone's product picker ----
    // The product panel as a sheet whose taps go to the controller; awaited
    // until it closes. Until a screen gives it, closed at once.
    virtual QCoro::Task<> productPicker(HomeController &controller)
    {
        Q_UNUSED(controller);
        co_return;
    }
    // ---- Produce recognition ----
    // A snack bar with a title over its message; a toast of the message
    // until a screen draws one.
    virtual void snackBar(SalesText title, SalesText message)
    {
        Q_UNUSED(title);
        toast(std::move(message));
    }

    // ---- Credit sales ----
    // The payment result panel after a credit sale, awaited until it closes.
    // Until a screen gives it, logged and closed at once.
    using CreditPrintAction = std::function<QCoro::Task<>(PrintContentTypes, std::optional<TicketPrinter>)>;
    using CreditEmailAction = std::function<QCoro::Task<>(std::optional<QString>)>;
    virtual QCoro::Task<> creditSaleResult(std::shared_ptr<PaymentViewModel> payment, CreditPrintAction onPrint,
                                           CreditEmailAction onEmail);
    // The credit-note offset dialog, awaited until "close". Until a screen
    // gives it, logged and closed at once, the credit left unused.
    virtual QCoro::Task<> creditNoteOffset(CreditNoteOffsetDialog dialog);

    // The customer panels; a tap outside closes neither.
    // The search: the chosen customer (the walk-in answer included), as its
    // controller completed it.
    virtual QCoro::Task<std::optional<CustomerItem>> customerSearch() = 0;
    // The detail panel of one customer. With orderSelected it offers "cancel"
    // and "remove_select", else "cancel" and "select": true for select, false
    // for remove_select.
    virtual QCoro::Task<std::optional<bool>> customerDetail(CustomerItem item,
                                                            std::optional<MemberDetailDTO> memberInfo,
                                                            bool orderSelected) = 0;
};

// Shows the loading overlay and ends it on every way out of a step.
struct OverlayUp {
    explicit OverlayUp(SalesDialogs &dialogs)
        : dialogs(dialogs)
    {
        dialogs.showLoading();
    }
    ~OverlayUp() { dialogs.dismissLoading(); }
    SalesDialogs &dialogs;
};
