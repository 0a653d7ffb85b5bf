#pragma once

#include "common/api_response.h"
#include "data/basic/customer_brief.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sell_promotion_reward_result.h"
#include "data/enums/app_enums.h"
#include "dataservices/model/customer_unique_query.h"
#include "utils/decimal.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

class ConfigXService;

#include <functional>
#include <memory>
#include <optional>

using OrderLine = std::shared_ptr<SalesOrderItemDTO>;

// The order being rung up: its lines (held by pointer, so identity is the
// pointer), customer, discounts and the totals the screens show. The
// observables are bindable properties; summaryChanged fires after every
// recomputation of the totals, also when no total changed.
class OrderViewModel : public QObject {
    Q_OBJECT
public:
    using CustomerQuery =
        std::function<QCoro::Task<ApiResponse<CustomerBrief>>(CustomerUniqueQuery)>;

    static constexpr int kNoSelection = 9999;

    // Without a query the customers' data service answers.
    explicit OrderViewModel(CustomerQuery customerQuery = {}, QObject *parent = nullptr);

    std::optional<QString> clientOrderMainID;
    std::optional<QString> orderCode;
    std::optional<QString> remark;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<QString> originalEntityCode;
    qint64 orderType = 1;
    std::optional<SellPromotionRewardResult> rewardResult;
    double voidItemFrequency = 0;
    QList<OrderLine> orderItemList;

    QProperty<double> amountOfSum{0};
    QProperty<double> discountOfSum{0};
    QProperty<double> voucherDiscountOfSum{0};
    QProperty<double> itemDiscountOfSum{0};
    QProperty<double> pointOfSum{0};
    QProperty<double> pointEqAmountOfSmum{0};
    QProperty<double> totalOfSum{0};
    QProperty<double> totalIncludesGstOfSum{0};
    QProperty<double> totalQuantityOfSum{0};
    QProperty<double> promotionDiscount{0};
    QProperty<bool> promotionFreeItemToAdd{false};
    QProperty<int> orderItemSelectedIndex{kNoSelection};
    QProperty<int> visibleItemCount{0};
    QProperty<int> saleType{0};
    QProperty<int> creditSaleFlag{0};
    QProperty<QString> cusCode;
    QProperty<QString> cusName;
    QProperty<bool> isDefaultCustomer{true};
    QProperty<QString> email;
    QProperty<qint64> priceID{0};
    QProperty<QString> memberCode;
    QProperty<QString> customerId;
    QProperty<QString> couponId;
    QProperty<QString> clientCusID;
    QProperty<double> memberDiscountRate{0};

    // Both derive the other one; read them here, set them through the setters.
    double orderDiscount() const { return m_orderDiscount.value(); }
    double orderDiscountRate() const { return m_orderDiscountRate.value(); }
    QBindable<double> bindableOrderDiscount() { return &m_orderDiscount; }
    QBindable<double> bindableOrderDiscountRate() { return &m_orderDiscountRate; }
    void setOrderDiscount(double amount);
    void setOrderDiscountRate(double rate);

    QList<OrderLine> showOrderItemList() const;
    OrderLine getCurrentOrderItem() const;
    int countVisibleLines() const;
    // Above every line count and row number used so far, so a void copy never
    // repeats a row number after a line was taken out.
    qint64 nextLineNumber() const;

    QCoro::Task<> newOrder();
    void clearOrderItems();
    QCoro::Task<> setDefaultCustomer();
    QCoro::Task<> clearCusMessage();
    void afterAddOrderItem();
    void refreshOrderItemListUI();

    struct LineChange {
        std::optional<double> qty;
        std::optional<double> billPrice;
        std::optional<double> billAmount;
        std::optional<double> deductRate;

        LineChange &withQty(double value) { qty = value; return *this; }
        LineChange &withBillPrice(double value) { billPrice = value; return *this; }
        LineChange &withBillAmount(double value) { billAmount = value; return *this; }
        LineChange &withDeductRate(double value) { deductRate = value; return *this; }
    };
    void changeOrderItem(const OrderLine &line, ChangeOrderTypeEnum kind, LineChange change = {});
    bool removeOrderItem(const OrderLine &line, bool isRemove = false);
    void removeCurrentOrderItem();

    // The document of the order as it stands: missing ids are filled in (and
    // kept), the sums are taken from the lines, the lines are copied.
    SalesOrderMainDTO buildSalesOrderMainDTO(qint64 holdOrderFlag, const ConfigXService &config,
                                             bool cancelFlag);

    static void calcPriceAndAmount(SalesOrderItemDTO &line, ChangeOrderTypeEnum kind);
    void calcOrderingSummaryInfo();
    // While one lives, the totals are owed instead of recomputed, and taken
    // once at its end: a scan changes its line several times before the
    // promotion pass, and each recomputation shares every reward over the
    // whole cart again.
    class SummaryBatch {
    public:
        explicit SummaryBatch(OrderViewModel &order);
        ~SummaryBatch();
        SummaryBatch(const SummaryBatch &) = delete;
        SummaryBatch &operator=(const SummaryBatch &) = delete;

    private:
        OrderViewModel &m_order;
    };
    void shareDiscountToItem();
    void sharePromotion();
    double calPointRewardBaseTotalAmount() const;
    // What the live lines would cost at their normal prices; none without any.
    std::optional<Decimal> listValue() const;

signals:
    void summaryChanged();

private:
    // A visible line's amounts read once per recomputation.
    struct LineFigures {
        SalesOrderItemDTO *line;
        Decimal bill;
        Decimal deduct;
        // Promotion and order-discount shares so far.
        Decimal shared;
        // A promotion shared on it, which set its tax.
        bool promoted = false;
    };
    QList<LineFigures> visibleFigures() const;
    QList<LineFigures> shareOnLines();
    void sharePromotionOn(QList<LineFigures> &figures);
    void reloadVoidItemFrequency();

    CustomerQuery m_customerQuery;
    int m_summaryHeld = 0;
    bool m_summaryOwed = false;
    QProperty<double> m_orderDiscount{0};
    QProperty<double> m_orderDiscountRate{0};
};
