#pragma once

#include "common/api_response.h"
#include "common/clock.h"
#include "core/navigator.h"
#include "core/screen_controller_base.h"
#include "data/model/sales/product_view_model.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"
#include "routes/app_routes.h"
#include "data/business/sales_order_qc.h"
#include "dataservices/model/loyalty/member_brief.h"
#include "dataservices/model/material_barcode_query.h"
#include "dataservices/model/material_attach.h"
#include "dataservices/model/material_choose_info_dto.h"
#include "dataservices/model/save_bill_operation_result.h"
#include "dataservices/model/xs/sales_product_item.h"
#include "dataservices/material_info_data_service.h"
#include "modules/sale/home/home_state.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "data/enums/app_enums.h"
#include "services/print/model/ticket_printer.h"
#include "routes/route_arguments.h"
#include "schedule_task/async_mutex.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QSize>
#include <QVariant>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ScanPricingPreload;

class SalesDialogs;
enum class OrderItemEditActions;
class SFHelper;

// Stores the order as it stands. A line tracked by serial number must carry
// serial entries for its whole quantity, else "1001" and nothing is stored.
QCoro::Task<ApiResponse<SaveBillOperationResult>> saveOrder(OrderViewModel &order, qint64 holdOrderFlag,
                                                             bool cancelFlag = false,
                                                             std::optional<QString> cancelBillCode = std::nullopt);
class SalesScale;

// What a scale label or another screen fixed of a pick.
struct SalesProductInput {
    std::optional<double> inputPrice;
    std::optional<double> inputQty;
    bool scaleScan = false;
    // The product is the whole row read for this add, so its cost price
    // needs no second read.
    bool productRowRead = false;
    // The product's attachment when it was read beside the product, as
    // fetchProductOne's call answers it.
    std::optional<ApiResponse<MaterialAttach>> attachRead;
};

// The sales screen's controller: the order being rung up and every
// operation on it. One order change runs at a time: each entry point holds
// orderMutex for its whole run, and the steps it calls do not lock again.
class HomeController : public ScreenControllerBase,
                       public std::enable_shared_from_this<HomeController> {
    Q_OBJECT
public:
    // Puts a new order model in the locator, replacing an earlier one.
    explicit HomeController(FromLockArgs arguments = {}, QObject *parent = nullptr);
    ~HomeController() override;

    HomeState state;
    std::shared_ptr<OrderViewModel> orderModel;
    bool fromLock = false;
    ClockTimer recognitionPollTimer;
    ClockTimer recognitionResultTimer;
    double lastWeight = 0.0;
    bool recognitionShowing = false;
    std::optional<MemberCodeRuleDTO> memberCodeRule;

    // The lock every order change holds.
    AsyncMutex orderMutex;

    // The hooks start these; tests await them.
    void onInit() override;
    void onReady() override;
    void onClose() override;
    QCoro::Task<> init();
    QCoro::Task<> ready();
    QCoro::Task<> close();

    // Asks the views to draw again.
    void update();

    // Where the dialogs and the scale come from: the registered ones, unless
    // set here.
    void setDialogs(std::shared_ptr<SalesDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    void setScale(std::shared_ptr<SalesScale> scale) { m_scale = std::move(scale); }
    SalesDialogs &dialogs();
    SalesScale &scale();

    // Scanner. The view hands over its hidden scan input.
    void setScanInput(QWidget *input) { m_scanInput = input; }
    void registerScannerListener();
    // Hands the screen's scan input the scanner's focus again and tells the
    // views so.
    virtual void requestScannerFocusNode();
    void restartScannerListener() { requestScannerFocusNode(); }

    // Adding products. The public entry points take orderMutex.
    using ProductInput = SalesProductInput;
    QCoro::Task<bool> onScanBarCode(QString code, bool isPlay = true);
    QCoro::Task<bool> scanBarCode(std::optional<QString> code);
    QCoro::Task<bool> onProductSelected(std::optional<MaterialInfoBrief> product,
                                        std::optional<QString> unitCode,
                                        std::optional<QString> matInCode, ProductInput input = {});
    // Steps under the lock the caller holds.
    QCoro::Task<bool> scanCode(QString code, bool isPlay);
    QCoro::Task<bool> productSelected(std::optional<MaterialInfoBrief> product,
                                      std::optional<QString> unitCode,
                                      std::optional<QString> matInCode, ProductInput input);
    QCoro::Task<> addProductItem(QString warehouseCode, MaterialInfoBrief product,
                                 std::optional<MaterialAttach> attach,
                                 std::optional<QString> unitCode,
                                 std::optional<QString> matInCode, ProductInput input);
    QCoro::Task<> addOneProductItem(SalesProductItem item, QString warehouseCode,
                                    bool productRowRead = false);
    OrderLine addOrderItem(OrderLine line, bool noMerge);
    // The question runs unlocked; the removal after "no" takes the lock.
    QCoro::Task<> handlePriceZero(OrderLine line);
    static SalesOrderItemDTO convertOnOrdering(const QString &warehouseCode,
                                               const MaterialInfoBrief &product,
                                               const MaterialBrief &variant,
                                               const MaterialUnitBrief &unit,
                                               const MaterialAttach &attach, qint64 lineNumber,
                                               std::optional<double> deductRate, double quantity,
                                               std::optional<QString> referBusinessID,
                                               qint64 sellKind,
                                               std::optional<qint64> sellPromotionID,
                                               double costPrice);
    // A cost price is stored per HS unit.
    static double salesCostPrice(std::optional<double> productCost, double unitRatio,
                                 double hsUnitRatio);
    QCoro::Task<double> getSalesCostPrice(QString materialCode, double unitRatio,
                                          double hsUnitRatio);
    QCoro::Task<> setProductSettingPrice(QList<MaterialChooseInfoDTO> &rows);

    // Lookups.
    QCoro::Task<std::optional<QList<MaterialChooseInfoDTO>>>
    getProductOneByBarCode(MaterialBarcodeQuery query);
    // The same rows, and the product of a single row read with them where
    // the data is local.
    struct ScanLookup {
        QList<MaterialChooseInfoDTO> rows;
        std::optional<ApiResponse<MaterialInfoBrief>> product;
        std::optional<ApiResponse<MaterialAttach>> attach;
    };
    // With preload, the lookup's job also reads the price and promotion data
    // of the line a single row makes.
    QCoro::Task<ScanLookup> scanLookup(MaterialBarcodeQuery query,
                                       std::shared_ptr<ScanPricingPreload> preload = {});
    QCoro::Task<std::optional<MaterialAttach>> fetchProductOne(QString deptCode,
                                                               QString materialCode);
    QCoro::Task<std::optional<MaterialInfoBrief>> fetchProductByItemCode(QString materialCode);
    QCoro::Task<std::optional<QList<MaterialUnitBrief>>> fetchMaterialUnit(QString materialCode);

    // Agreement prices.
    SellBillPriceMainReq getAgreementParam(double quantity, const SalesOrderItemDTO &line) const;
    // The order's part of the request, without items.
    SellBillPriceMainReq agreementHeader() const;
    // The request of a line among others (its family's partners).
    static SellBillPriceMainReq agreementParamOf(SellBillPriceMainReq header,
                                                 const SalesOrderItemDTO &line, double quantity,
                                                 const QList<OrderLine> &others);
    QCoro::Task<QList<OrderLine>> fetchAndSetProductSalesPrice(OrderLine line, double quantity,
                                                               bool askOpenPrice,
                                                               bool hasClearedManualDiscount = false);

    // Line editing. The public entry points take orderMutex.
    OrderLine getSelectItem();
    QCoro::Task<> changeQty(std::optional<double> quantity,
                            std::optional<MaterialUnitBrief> unitBrief = std::nullopt);
    QCoro::Task<> increaseQty(std::optional<double> step = std::nullopt);
    QCoro::Task<> negativeQty();
    QCoro::Task<> changePrice(double price);
    // Spelled resetItePrice before.
    QCoro::Task<> resetItemPrice();
    QCoro::Task<bool> reCalItemPrice();
    QCoro::Task<bool> salesPriceCostVerify(const SalesOrderItemDTO &line, double price);
    QCoro::Task<bool> salesPriceCostWithDeductVerify(const SalesOrderItemDTO &line, double rate);
    // Steps under the lock the caller holds.
    QCoro::Task<> applyQuantity(OrderLine line, double quantity,
                                std::optional<MaterialUnitBrief> unitBrief);
    QCoro::Task<> applyPrice(OrderLine line, double price);
    QCoro::Task<bool> recalculateItemPrices();

    // The actions behind the screen's buttons. The line edits are started and
    // not awaited; the edit itself waits for orderMutex.
    enum class OrderButtonActions {
        voidItem,
        discount,
        changeQty,
        negativeQty,
        changePrice,
        changePlu,
        increaseQty,
        cancelSales,
        onHoldOrder,
        exit,
        lock,
        showPayment,
        orderNotes,
        cashFloat,
        creditSales,
        skuInfo,
    };
    QCoro::Task<> onActionButtonPress(OrderButtonActions action, QVariant attach = {});
    // The keypad: its typed text and the translated label of its mode key.
    QCoro::Task<> onKeypadPress(QString modeLabel, QString text);
    QCoro::Task<bool> changePlu(std::optional<QString> code);
    // Shows "no_permission" when the user lacks the function.
    QCoro::Task<bool> checkPermission(QString functionCode);

    // Discounts. discount takes orderMutex and tests "Pos_Discount" itself;
    // the others are steps under the lock the caller holds.
    QCoro::Task<> discount(std::optional<double> value);
    QCoro::Task<> singleItemDiscount(double rate);
    QCoro::Task<> calAllItemsMemberDiscount(bool rateChanged);
    // The product records of the codes; empty when the lookup fails.
    QCoro::Task<QList<MaterialInfoBrief>> getProductsByMaterialCodes(QStringList materialCodes);
    static bool isPromotionPriced(const SalesOrderItemDTO &line);
    // The limit as the refusal names it: "10.0%", "12.5%".
    static QString percentText(double limit);

    // The member-code rule: the stored one at once, then the backend's.
    QCoro::Task<> initMemberCodeRule();
    // Text before and after the first separator; throws on an empty separator.
    static QStringList splitByString(const QString &text, const QString &separator);

    // Voids and cancel. voidItem, removeItem and cancelSales take
    // orderMutex; the steps after them run under the lock they hold.
    QCoro::Task<> voidItem();
    QCoro::Task<> removeItem(OrderLine line);
    QCoro::Task<bool> cancelSales();
    QCoro::Task<bool> cancelOrder();
    // A fresh walk-in order; leftover void-only lines go with it. Unless
    // forExit, the product and category lists are reloaded, not awaited.
    QCoro::Task<> newOrder(bool forExit = false);

    // Voids.
    QCoro::Task<bool> voidItemAccess(std::optional<double> quantity);
    static double needVoidItem(const SalesOrderItemDTO &line, double quantity);
    static void changeVoidSourceQty(SalesOrderItemDTO &voidLine, SalesOrderItemDTO &copy,
                                    double oldQuantity, double voidQuantity);

    // A scanned text that names no product is tried as a member or customer.
    virtual QCoro::Task<> showCustomerDetail(QString code);

    // How many category and product buttons fit a window, in the design
    // units of the screen's layout.
    struct GridLayout {
        int categoryColumns = 0;
        double categoryPanelHeight = 0;
        // Only chooses the cell shape; the grid keeps its stored column count.
        int productShapeColumns = 0;
        double cellRatio = 0;
        int productRows = 0;
    };
    static GridLayout calcGridLayout(QSize window, bool mobile);
    GridLayout gridLayout;
    // Recomputed at every resize.
    void initLayout(QSize window, bool mobile);

    // Promotions and the customer display; built with their own steps.
    // Promotions: the pass over the order's ordinary lines, then the reward
    // lines brought in line with the rewards.
    virtual QCoro::Task<> calculatePromotion(bool hasClearedManualDiscount = false);
    SellPromotionOfferDTO promotionRequest() const;
    SellPromotionOfferDTO promotionHeader() const;
    // What a scan's lookup reads ahead into preload, from copies of the order
    // taken now: the loads for the line a single row makes.
    MaterialInfoDataService::AlsoRead readAheadForScan(std::shared_ptr<ScanPricingPreload> preload) const;
    // Names each line with the promotion whose condition it met; the lines
    // no reward names lose theirs. Answers the condition lines.
    QList<OrderLine> tiePromotionLines();
    QCoro::Task<> reCalcRewardItem();
    void addRewardProducts();
    bool adjustRewardQuantity();
    QCoro::Task<> addPromotionRewardItem(SalesProductItem item);
    virtual void sendOrderToSecond();

    // The shell's idle lock and navigation call this. Kind 2 holds the open
    // sale for leaving the screen; false keeps it open.
    virtual QCoro::Task<bool> holdSales(int kind);

    // The warehouse is valid for selling.
    virtual QCoro::Task<bool> checkWarehouseRight();

    // ---- Hold and recall, customer, warehouse and sale type, the hand-over
    // to payment ----

    // Registered at construction like the order model, replacing an earlier one.
    std::shared_ptr<PaymentViewModel> paymentModel = newPaymentModel();

    // Routes go through this navigator; the main window's unless set.
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }
    Navigator *navigator() const;

    // Hold. holdSales (above) takes orderMutex; holdOrder is its step under
    // the lock the caller holds. A refund is never held: false after its
    // message.
    QCoro::Task<bool> holdOrder(int kind);
    // After a manual hold: where the mobile layout asks whether to print the
    // held order's ticket. Not awaited by the hold; nothing here yet.
    virtual void offerHoldTicket(QString billNumberCode);
    // The hold button: holds an order with live lines, else opens the held
    // orders and recalls the one chosen.
    QCoro::Task<bool> onHoldOrders();
    // Holds the open order automatically and opens the route; nothing when
    // the hold failed or the route is already on top.
    template<typename Args, typename Result>
    QCoro::Task<std::optional<Result>> holdAndToNamed(Route<Args, Result> route, Args arguments = Args{});
    // Steps under the caller's lock. A recall needs an order without live
    // lines and a stored order nothing was paid on.
    QCoro::Task<bool> recallOrder(SalesOrderMainDTO held);
    QCoro::Task<> recallNewestAutoHold();
    // Takes orderMutex.
    QCoro::Task<> recallAutoHoldOrder();
    QCoro::Task<> holdOrderCount();
    // The held orders of a hold kind: 1 lists kinds 1 and 2, 2 only kind 2.
    SalesOrderQC heldOrderQuery(qint64 holdOrderFlag) const;

    // Customer, warehouse and sale type. The public entry points take
    // orderMutex; the scanner's keyboard capture stops while the customer
    // dialogs are open.
    QCoro::Task<> showCustomerSelectorAsync();
    QCoro::Task<bool> customerSelectAsync(OrderViewModel &order);
    QCoro::Task<std::optional<CustomerItem>> showCustomerDetailAsync(QString cusCode, QString clientCusID);
    QCoro::Task<std::optional<CustomerItem>> showCustomerDetailDialog(CustomerItem item,
                                                                      std::optional<MemberDetailDTO> memberInfo);
    // Puts the dialogs' answer on the order; the walk-in answer restores the
    // default customer.
    QCoro::Task<> applyCustomer(OrderViewModel &order, CustomerItem item);
    QCoro::Task<bool> selectWarehouse();
    QCoro::Task<> selectSaleType();
    // The loyalty branch the member calls name; empty when unset.
    QString loyaltyBranchId() const;

    // The hand-over to payment. A second showPayment while one runs answers
    // false; the lock is let go before the payment route opens, because the
    // route's callbacks change the order.
    QCoro::Task<bool> showPayment();
    QCoro::Task<bool> checkPaymentPermission();
    QCoro::Task<bool> balanceOrder();
    // False when the pay conditions could not be read: no payment screen then.
    QCoro::Task<bool> initPaymentModel();
    QCoro::Task<> fetchValidCouponInfo(QString customerId);
    QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethod();
    QCoro::Task<std::optional<QList<PayConBrief>>> fetchPayCons();
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request);
    // Take orderMutex.
    QCoro::Task<> afterPayment();
    // The refund the sales-order screens built, or nothing: then the
    // automatically held order comes back.
    QCoro::Task<> refundViewModel(std::shared_ptr<OrderViewModel> refund);
    QCoro::Task<bool> hasUnPaidOrder();
    QCoro::Task<> syncBusinessData();
    bool paymentRunning() const { return m_paymentRunning; }

    // The promotion pass asks this engine; tests give one that fails.
    using PromotionEngine =
        std::function<QCoro::Task<ApiResponse<SellPromotionRewardResult>>(SellPromotionOfferDTO)>;
    void setPromotionEngine(PromotionEngine engine) { m_promotionEngine = std::move(engine); }
    QCoro::Task<ApiResponse<SellPromotionRewardResult>> askPromotionEngine(SellPromotionOfferDTO request);

private:
    static std::shared_ptr<PaymentViewModel> newPaymentModel();
    QCoro::Task<bool> payOnRoute(bool couponStep);
    QCoro::Task<> afterPaymentOnRoute(bool recall);
    QCoro::Task<bool> holdBeforeLeaving();
    QCoro::Task<> openWarehouseChoice();
    QCoro::Task<> memberScanned(QString code);

    QPointer<Navigator> m_navigator;
    bool m_paymentRunning = false;
    PromotionEngine m_promotionEngine;
    // The running scan's read-ahead; none outside a scan.
    std::shared_ptr<const ScanPricingPreload> m_scanPreload;

public:

    // Shift actions behind the buttons, the customer display, and the
    // product area's loading at start-up.
    // The actions the line dispatcher does not run itself.
    QCoro::Task<> onShiftActionPress(OrderButtonActions action);
    // Holds the order (kind 2) and shows "/lock"; a refused hold keeps the screen.
    QCoro::Task<> lock();
    // The closing declaration, then directlyExit.
    QCoro::Task<> exit();
    // Holds, pushes the waiting documents, signs out and shows "/login".
    // A refused hold stops it.
    QCoro::Task<> directlyExit();
    QCoro::Task<bool> closingCashDeclaration();
    QCoro::Task<> openingCashDeclaration();
    QCoro::Task<> cashFloat();
    QCoro::Task<> orderNotes();
    QCoro::Task<> showSkuInfo();

    std::shared_ptr<ProductViewModel> productModel = std::make_shared<ProductViewModel>();
    // The window the grid was laid out for last; the option-changed event
    // lays it out again for the same window.
    QSize layoutWindow{1194, 834};
    bool layoutMobile = false;
    QCoro::Task<bool> refreshProducts(bool init = false);
    QCoro::Task<bool> productNumberSetting(bool inNotInit = false);
    void setFontSize(double size);
    QCoro::Task<> fetchCustomMenuDesktopInfo();
    void switchMenuType();
    QCoro::Task<bool> fetchProductAndCategoryList();
    QCoro::Task<QList<MaterialSortBrief>> fetchCategoryList();
    QCoro::Task<> fetchProductList();
    static QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>> filterMaterialInfos(MaterialInfoFilter filter);
    // Starts the setting read and lays the grid out with what it found.
    QCoro::Task<> initProductArea();
    // The terminal configuration was applied again: the custom menu, the
    // stored grid settings, the layout and the products anew.
    QCoro::Task<> reloadOnOptionChanged();
    // The connectivity as the platform reports it now and at each change.
    void watchConnectivity();
    void onConnectivityChanged(const std::optional<QList<NetWorkUtils::ConnectionKind>> &kinds);

    // ---- Sales-screen dialogs: a line's serial numbers, the reward products ----
    // The line list's edit of the selected line: the number dialog of that
    // edit (the unit converter for a quantity while conversion is on), then
    // the edit itself.
    QCoro::Task<> orderItemEditAction(OrderItemEditActions edit);
    // The serial or batch numbers of a line in the order: an emptied list
    // removes the line, a new count or quantity re-prices the order.
    QCoro::Task<> showSerialNoDialog(OrderLine line);
    // The promotion banner's "add": the reward to take (asked when several
    // have room), then its products as reward lines.
    QCoro::Task<> addPromotionRewards();
    // The rewards that still have quantity to add, in the result's order.
    QList<SellPromotionRewardItemDTO> rewardsWithSurplus() const;
    // The keypad's mode key ("plu", "qty+-", "qty", "price",
    // "discount_percent") with its typed text; the same in every language.
    QCoro::Task<> onKeypadModePress(QString modeKey, QString text);
    // ---- Produce recognition and the hold ticket ----

    // One turn of the recognition loop: force asks the engine at once,
    // without the scale. Each turn cancels both timers first.
    QCoro::Task<> doRecognition(bool force = false);
    // Asks the engine and shows its codes on the grid; true when it answered
    // with a "data" entry.
    QCoro::Task<bool> recognize();
    // A turn nobody awaits: the grid's button, the timers, the start.
    void startRecognition(bool force = false);
    // After a pick while recognised products are shown: the pick goes to the
    // engine, the grid back to the product list, the loop on 3 s later.
    void afterRecognizedPick(const MaterialInfoBrief &product);
    // Ends the display of recognised products as its time-out does.
    void endRecognitionDisplay();
    // The engine asked; the recognition plug-in's unless set.
    void setRecognitionEngine(std::shared_ptr<SFHelper> engine) { m_recognitionEngine = std::move(engine); }
    SFHelper *recognitionEngine() const;
    bool recognitionEnabled() const;
    static constexpr qint64 recognitionPollMs = 300;
    static constexpr qint64 recognitionShowMs = 20000;
    static constexpr qint64 recognitionPickRestartMs = 3000;

    // ---- The sales page's product long press and "Orders" ----
    // The product information of the pressed product, after a variant
    // choice when it has several valid ones; nothing for a cancel.
    QCoro::Task<> onLongPressProductSelected(std::optional<MaterialInfoBrief> product);
    // Holds the order, lists the unpaid orders ("/sales" with onlyUnpid) and
    // loads the order that list hands back, else recalls the held one.
    QCoro::Task<> openUnpaidOrders();
    // "/productinfo" for one variant; the scanner has the focus after it.
    QCoro::Task<> openProductInfo(QString matInCode, QString materialCode);

    // ---- The phone's product picker ----
    // The sheet of the product panel under a search field, from the line
    // list's add button; the scanner has the focus after it.
    QCoro::Task<> orderItemAddAction();

    // ---- Credit sales and the credit-note offset ----
    // Books the order on account: an invoice for a total of 0 or more, else
    // a credit note, offered at once against the customer's open invoices.
    // True when booked and a new order started; every failure is shown and
    // logged, and leaves the order on screen.
    QCoro::Task<bool> creditSales();
    // The document actions of the result panel and the offset dialog, on the
    // payment model that is current when they run.
    static QCoro::Task<> printBuz(PrintContentTypes type, std::optional<TicketPrinter> printer);
    static QCoro::Task<> share(bool printLayout);
    static QCoro::Task<> sendEmail(std::optional<QString> address);
    // Prints the payment's ticket silently when automatic tickets are on.
    static QCoro::Task<> autoPrintTicket();
    // The offset dialog's lists and bookings, for the current order's sale.
    CreditNoteOffset creditNoteOffset;
    CreditNoteOffset::Sale creditNoteSale() const;
    QCoro::Task<> fetchDebitsData(ArNeedBillDTO creditNote);
    void onItemToggle(int index, const ArNeedBillDTO &creditNote);

signals:
    void scannerFocusRequested();
    void rebuildRequested();

protected:
    // Runs a task nobody awaits; it keeps the controller alive and its
    // failure is logged.
    void startKeptAlive(QCoro::Task<> task);

private:
    QCoro::Task<> onScanned(QString code);
    QCoro::Task<> repriceOnce(OrderLine line, double quantity, bool askOpenPrice);
    QCoro::Task<QList<MaterialChooseInfoDTO>> narrowToDefaultUnits(QList<MaterialChooseInfoDTO> rows);
    MaterialBarcodeQuery barcodeQuery(const QString &code) const;

    void focusScanInput();

    QPointer<QWidget> m_scanInput;
    std::shared_ptr<SalesDialogs> m_dialogs;
    std::shared_ptr<SalesScale> m_scale;
    std::optional<EventSubscription> m_optionSubscription;
    // Start-up loading.
    std::optional<QList<NetWorkUtils::ConnectionKind>> m_lastConnectivity;

    // Produce recognition and the hold ticket.
    QCoro::Task<> clearOrder();
    QCoro::Task<> reloadProducts();
    QCoro::Task<> askHoldTicket(QString billNumberCode);
    std::shared_ptr<SFHelper> m_recognitionEngine;
    // Set at close: no turn starts a timer after it.
    bool m_recognitionStopped = false;
};

template<typename Args, typename Result>
QCoro::Task<std::optional<Result>> HomeController::holdAndToNamed(Route<Args, Result> route, Args arguments)
{
    const bool held = co_await holdBeforeLeaving();
    if (!held)
        co_return std::nullopt;
    Navigator *nav = navigator();
    if (!nav || nav->currentRoute() == QString::fromLatin1(route.name))
        co_return std::nullopt;
    std::optional<Result> result = co_await nav->push(route, std::move(arguments));
    co_return result;
}
