#pragma once

#include "data/basic/acc_information_brief.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// The typed account settings built from the account-setting rows. A new
// record holds the values of an account without rows.
class AccInformationSetting : public JsonRecord<AccInformationSetting> {
public:
    std::optional<qint64> qtyFormat = 1;
    std::optional<qint64> priceFormat = 3;
    std::optional<qint64> moneyFormat = 3;
    std::optional<qint64> dateFormat = 2;
    std::optional<qint64> dateTimeFormat = 2;
    std::optional<qint64> currency = 0;
    std::optional<qint64> currencyFormat = 0;
    std::optional<qint64> eFTPOSNotPrintCustomerCopy = 0;
    std::optional<qint64> eFTPOSMerchantReceipt = 0;
    std::optional<qint64> eFTPOSDeclinedPrint = 0;
    std::optional<bool> gyItemName1Enabled = true;
    std::optional<bool> gyItemName2Enabled = false;
    std::optional<bool> gyItemName3Enabled = false;
    std::optional<bool> gyItemName4Enabled = false;
    std::optional<bool> printPointsOnReceipt = false;
    std::optional<bool> printGiftReceipt = false;
    std::optional<bool> printJobList = false;
    std::optional<bool> shippingLaterEnabled = false;
    std::optional<bool> paymentTermsEnabled = false;
    std::optional<bool> printCompanyLogo = false;
    std::optional<bool> printQRCode = false;
    std::optional<bool> onlyOutboundSerialEntry = false;
    std::optional<qint64> syncDaysOfDataToPos = 60;
    std::optional<QString> paymentSpecialChargeName;
    bool quickPayAndAutoConfirmEnabled = true;
    std::optional<bool> attendanceEnabled = false;
    std::optional<bool> cctvEnabled = false;
    std::optional<qint64> sellPromotionActivePolicy;
    std::optional<bool> defaultUnitSalesEnabled;
    std::optional<bool> specialPriceManualDiscountDisabled;
    qint64 attributeSelector = 0;
    std::optional<double> voidItemFrequency = 0;

    // The settings of the rows; without rows, a new record. Throws PosError
    // when a row of one of the ten format and EFTPOS codes is missing.
    static AccInformationSetting
    buildAccInformationSetting(const std::optional<QList<AccInformationBrief>> &rows);

    static const RecordSchema<AccInformationSetting> &schema();
};

extern template class RecordSchema<AccInformationSetting>;
