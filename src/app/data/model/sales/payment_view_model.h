#pragma once

#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/payment_activity_dto.h"
#include "data/enums/app_enums.h"
#include "dataservices/model/loyalty/valid_coupon_dto.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

using PaymentTender = std::shared_ptr<PaymentActivityDTO>;

// The values of initPaymentInfo a caller may leave out.
struct PaymentInfoOptions {
    std::optional<QString> customerId;
    std::optional<double> eRefundAmount;
    std::optional<QString> entityMainID;
    std::optional<QString> entityVersion;
    std::optional<bool> isFromCloud;
    std::optional<bool> isFromOrderConsume;
    std::optional<QString> memberCode;
    std::optional<double> originSalesAmount;
    std::optional<QString> originalEntityCode;
    std::optional<bool> shippingLater;
};

// One payment: the document and customer paid for, the pay condition, the
// methods offered and the tenders taken, with the balance or change they
// leave. Tenders are held by pointer, so identity is the pointer. The
// observables are bindable properties; balanceChanged fires after every
// recomputation of the balance and every change of the tenders.
class PaymentViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoSelection = 9999;

    explicit PaymentViewModel(QObject *parent = nullptr);

    std::optional<QString> paymentRequestID;
    // The document paymentRequestID was made for.
    std::optional<QString> requestIdDocumentKey;
    std::optional<QString> clientEntityMainID;
    std::optional<QString> entityCode;
    std::optional<QString> originalEntityCode;
    std::optional<QString> refundOrderNo;
    int paymentType = 0;
    bool isRefund = false;
    bool isFromOrderConsume = false;
    double cashChange = 0;
    QString cusCode;
    QString cusName;
    QString clientCusID;
    QString email;
    QString memberCode;
    std::optional<QString> payConCode;
    std::optional<PayConBrief> payCon;
    PaymentStepEnum paymentStep = PaymentStepEnum::confirm;
    std::optional<ValidCouponDTO> validCoupon;
    bool isFromCloud = false;
    PaymentFromEnum paymentFrom = PaymentFromEnum::homePage;
    QList<SettlementBrief> settlementList;
    QList<PayConBrief> payConList;
    QList<PaymentTender> paymentActivityList;

    QProperty<int> paymentStepIndex{0};
    QProperty<int> paymentNoteType{1};
    QProperty<bool> isDownPayment{false};
    QProperty<bool> shippingLater{false};
    QProperty<double> minPayPercent{0};
    QProperty<double> salesAmount{0};
    QProperty<double> paidAmount{0};
    QProperty<double> roundingAmount{0};
    QProperty<double> discountOfSum{0};
    QProperty<double> voucherDiscountOfSum{0};
    QProperty<QString> couponId;
    QProperty<double> pointDeductSum{0};
    QProperty<double> pointDeductEquAmountSum{0};
    QProperty<double> rewardPointBaseAmount{0};
    QProperty<double> originSalesAmount{0};
    QProperty<double> eRefundAmount{0};
    QProperty<double> totalCashOut{0};
    QProperty<double> totalTips{0};
    QProperty<double> remainingDue{0};
    QProperty<double> cashOutInput{0};
    QProperty<double> totalChange{0};
    QProperty<double> surcharge{0};
    QProperty<double> specialCharge{0};
    QProperty<int> payMethodSelectedIndex{kNoSelection};
    QProperty<QString> changeOrBalanceText;
    QProperty<double> changeOrBalanceValue{0};
    QProperty<double> currentPaidAmount{0};
    QProperty<int> paymentActivitySelectedIndex{kNoSelection};
    QProperty<int> paymentActivityCount{0};

    QCoro::Task<> initPaymentInfo(QList<SettlementBrief> settlements, QList<PayConBrief> payCons,
                                  bool refund, int type, QString customerClientId, double paid,
                                  double sales, std::optional<QString> entityMainClientId,
                                  QString customerCode, QString customerEmail,
                                  QString customerName, std::optional<QString> code,
                                  PaymentInfoOptions options = {});
    void resetPayCon(const std::optional<PayConBrief> &condition);

    double receivableAmount() const;
    double shouldPayAmount() const;
    double dueAmount() const;
    void refreshBalance();
    void calcRounding(const PaymentTender &tender, std::optional<double> inputValue = std::nullopt,
                      bool remove = false);
    double getPaymentMethodSpecialCharge(const SettlementBrief &method) const;
    // Whether the method's key and tender carry the till's surcharge: not on a
    // refund, and not for a terminal that neither takes it nor reports its own.
    bool showsSurcharge(const SettlementBrief &method) const;
    double getPaymentMethodSurcharge(const SettlementBrief &method) const;
    double getShowPaymentMethodTotalPayable(const SettlementBrief &method) const;
    bool getFullPaymentComplete() const;
    void setPaymentStep(int step);
    QString getOrderVersion() const;
    // An amount as a document version: its digits to two places, the point
    // removed, whatever the currency format puts around them.
    static QString versionText(double amount);
    // The request id of the payment of one document: kept while the same
    // document is paid again (a retry must be answered as the same payment),
    // made anew for another document, so that an abandoned id never reaches
    // the next one.
    QString ensureRequestId(const QString &documentKey);

    // Tenders. None of these recomputes the balance: callers run
    // refreshBalance after them.
    void addPaymentActivity(const PaymentTender &tender, int index);
    bool removePaymentActivity(const PaymentTender &tender);
    void selectPaymentActivity(int index);
    PaymentTender getCurrentPayment() const;
    void initPaymentActivity();
    void clearPaymentActivity();
    void refreshPaymentActivityListUI();
    void calcTotalCashOut();
    double getTotalPaidAmount() const;
    // Copies through the JSON form, sub-tenders in place of the tender they
    // make up; placeholders and zero tenders are left out.
    QList<PaymentActivityDTO> listCommitPaymentActivities() const;

    // Points are not redeemed on a payment: both setters clear.
    double pointOfSum() const { return m_pointOfSum.value(); }
    double pointEqAmountOfSmum() const { return m_pointEqAmountOfSmum.value(); }
    QBindable<double> bindablePointOfSum() { return &m_pointOfSum; }
    QBindable<double> bindablePointEqAmountOfSmum() { return &m_pointEqAmountOfSmum; }
    void setPointOfSum(double) { m_pointOfSum = 0; }
    void setPointEqAmountOfSmum(double) { m_pointEqAmountOfSmum = 0; }

signals:
    void balanceChanged();

private:
    bool showsBalance() const;
    void logAfter(const char *operation) const;

    QProperty<double> m_pointOfSum{0};
    QProperty<double> m_pointEqAmountOfSmum{0};
};
