#pragma once

#include "data/common/record_fields.h"
#include "dataservices/model/gy/image_info_entity.h"

#include <QList>
#include <QString>

#include <optional>

class OrderViewModel;
class PaymentViewModel;

// The codes of the messages to the customer display.
namespace SecondCodes {
inline const QString profile = QStringLiteral("20000");
inline const QString backIdle = QStringLiteral("20001");
inline const QString images = QStringLiteral("20002");
inline const QString ordering = QStringLiteral("20003");
inline const QString paying = QStringLiteral("20004");
inline const QString paid = QStringLiteral("20005");
inline const QString accSettings = QStringLiteral("20006");
inline const QString paymentUrl = QStringLiteral("20007");
} // namespace SecondCodes

// One message: `data` is the payload's own JSON text, not a nested object.
class SecondData : public JsonRecord<SecondData> {
public:
    std::optional<QString> data;
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<QString> address;

    static const RecordSchema<SecondData> &schema();
};

class SecondProfileData : public JsonRecord<SecondProfileData> {
public:
    std::optional<QString> deptName;
    // "en", "ja" or "zh".
    std::optional<QString> locale;

    static const RecordSchema<SecondProfileData> &schema();
};

class ImageListEntity : public JsonRecord<ImageListEntity> {
public:
    std::optional<QList<ImageInfoEntity>> data;

    static const RecordSchema<ImageListEntity> &schema();
};

// The order's totals as the display shows them.
class SecondSaleOrderDto : public JsonRecord<SecondSaleOrderDto> {
public:
    std::optional<double> points;
    std::optional<double> balance;
    std::optional<double> pointEqAmountOfSmum;
    std::optional<double> paidAmountOfSum;
    std::optional<double> payAmountOfSum;
    std::optional<QString> customerName;
    std::optional<double> amountOfSum;
    std::optional<double> discountOfSum;
    std::optional<double> totalOfSum;
    std::optional<double> surchargeOfSum;
    std::optional<double> specialChargeOfSum;
    std::optional<double> totalIncludesGstOfSum;
    std::optional<QString> specialChargeName;
    std::optional<double> roundingAmount;
    std::optional<double> changeAmount;
    std::optional<double> savePrice;

    static const RecordSchema<SecondSaleOrderDto> &schema();
};

class SecondSalesOrderItemDTO : public JsonRecord<SecondSalesOrderItemDTO> {
public:
    std::optional<QString> materialName;
    std::optional<QString> colorName;
    std::optional<QString> model;
    std::optional<QString> unitName;
    std::optional<QString> subModel;
    std::optional<double> primeAmount;
    std::optional<double> billAmount;
    std::optional<double> deductRate;
    std::optional<double> deductAmount;
    std::optional<double> gstAmount;
    std::optional<double> quantity;
    std::optional<double> price;
    std::optional<double> fAmount;
    std::optional<double> originalPrice;
    std::optional<QString> customeMaterialName;
    bool isPromotionPrice = false;
    bool scalable = false;
    bool weightChanged = false;

    // The typed name, else the product's; "# " before a weight set by hand.
    QString getSimpleDisplayMaterialName() const;
    // Three decimals for a weighed line, else up to two.
    QString getDisplayQuantity() const;

    static const RecordSchema<SecondSalesOrderItemDTO> &schema();
};

class SecondPaymentActivityDTO : public JsonRecord<SecondPaymentActivityDTO> {
public:
    std::optional<QString> ssCode;
    std::optional<QString> ssName;
    std::optional<double> payAmount;
    std::optional<double> surcharge;
    std::optional<double> specialCharge;
    std::optional<QString> specialChargeName;
    std::optional<double> tips;
    std::optional<double> cashOut;
    std::optional<qint64> paymentFlag;
    std::optional<qint64> linkDeviceFlag;

    static const RecordSchema<SecondPaymentActivityDTO> &schema();
};

// "20003" and "20004"; keys are written only when present.
class SecondOrderData : public JsonRecord<SecondOrderData> {
public:
    std::optional<SecondSaleOrderDto> saleOrder;
    std::optional<QList<SecondSalesOrderItemDTO>> items;

    static const RecordSchema<SecondOrderData> &schema();
};

// "20005"; keys are written only when present.
class SecondPaymentData : public JsonRecord<SecondPaymentData> {
public:
    std::optional<SecondSaleOrderDto> saleOrder;
    std::optional<QList<SecondPaymentActivityDTO>> paymentItems;

    static const RecordSchema<SecondPaymentData> &schema();
};

class SecondPaymentUrlData : public JsonRecord<SecondPaymentUrlData> {
public:
    std::optional<QString> url;
    std::optional<double> payAmount;

    static const RecordSchema<SecondPaymentUrlData> &schema();
};

// What the senders put into the messages.
namespace SecondMessages {
// The cart while ordering, or while paying with the payment's paid amount.
SecondOrderData orderData(const OrderViewModel &order, const PaymentViewModel *payment = nullptr);
// The completed payment: every tender with a method code except cash-out.
SecondPaymentData paymentData(const OrderViewModel &order, const PaymentViewModel &payment,
                              const QString &specialChargeName);
// The account settings' special-charge name, "Special Charge" without one.
QString specialChargeNameOf(const std::optional<QString> &configured);
} // namespace SecondMessages

extern template class RecordSchema<SecondData>;
extern template class RecordSchema<SecondProfileData>;
extern template class RecordSchema<ImageListEntity>;
extern template class RecordSchema<SecondSaleOrderDto>;
extern template class RecordSchema<SecondSalesOrderItemDTO>;
extern template class RecordSchema<SecondPaymentActivityDTO>;
extern template class RecordSchema<SecondOrderData>;
extern template class RecordSchema<SecondPaymentData>;
extern template class RecordSchema<SecondPaymentUrlData>;
