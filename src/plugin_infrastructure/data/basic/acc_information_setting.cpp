#include "acc_information_setting.h"

#include <cmath>

template class RecordSchema<AccInformationSetting>;

namespace {

using A = AccInformationSetting;

std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

struct IntegerItem {
    QLatin1String code;
    std::optional<qint64> A::*field;
};

struct FlagItem {
    QLatin1String code;
    std::optional<bool> A::*field;
};

// Each must have its row; the build fails at the first one missing.
const IntegerItem s_requiredItems[] = {
    {QLatin1String("QtyFormat"), &A::qtyFormat},
    {QLatin1String("PriceFormat"), &A::priceFormat},
    {QLatin1String("MoneyFormat"), &A::moneyFormat},
    {QLatin1String("DateFormat"), &A::dateFormat},
    {QLatin1String("DateTimeFormat"), &A::dateTimeFormat},
    {QLatin1String("Currency"), &A::currency},
    {QLatin1String("CurrencyFormat"), &A::currencyFormat},
    {QLatin1String("EFTPOSNotPrintCustomerCopy"), &A::eFTPOSNotPrintCustomerCopy},
    {QLatin1String("EFTPOSMerchantReceipt"), &A::eFTPOSMerchantReceipt},
    {QLatin1String("EFTPOSDeclinedPrint"), &A::eFTPOSDeclinedPrint},
};

// On exactly when the value is 1; a missing row counts as "0".
const FlagItem s_flagItems[] = {
    {QLatin1String("GyItemName1Enabled"), &A::gyItemName1Enabled},
    {QLatin1String("GyItemName2Enabled"), &A::gyItemName2Enabled},
    {QLatin1String("GyItemName3Enabled"), &A::gyItemName3Enabled},
    {QLatin1String("GyItemName4Enabled"), &A::gyItemName4Enabled},
    {QLatin1String("AttendanceEnabled"), &A::attendanceEnabled},
    {QLatin1String("SpecialPriceManualDiscountDisabled"), &A::specialPriceManualDiscountDisabled},
    {QLatin1String("PrintPointsOnReceipt"), &A::printPointsOnReceipt},
    {QLatin1String("PrintGiftReceipt"), &A::printGiftReceipt},
    {QLatin1String("PrintJobList"), &A::printJobList},
    {QLatin1String("ShippingLaterEnabled"), &A::shippingLaterEnabled},
    {QLatin1String("PaymentTermsEnabled"), &A::paymentTermsEnabled},
    {QLatin1String("PrintCompanyLogo"), &A::printCompanyLogo},
    {QLatin1String("PrintQRCode"), &A::printQRCode},
    {QLatin1String("OnlyOutboundSerialEntry"), &A::onlyOutboundSerialEntry},
    {QLatin1String("CCTVEnabled"), &A::cctvEnabled},
    {QLatin1String("DefaultUnitSalesEnabled"), &A::defaultUnitSalesEnabled},
};

} // namespace

AccInformationSetting AccInformationSetting::buildAccInformationSetting(
    const std::optional<QList<AccInformationBrief>> &rows)
{
    AccInformationSetting setting;
    if (!rows)
        return setting;

    // The first row of a code wins; later duplicates are ignored.
    const auto rowOf = [&rows](QLatin1String code) -> const AccInformationBrief * {
        for (const AccInformationBrief &row : *rows) {
            if (row.itemCode && *row.itemCode == code)
                return &row;
        }
        return nullptr;
    };
    // A missing row and a row without a value take the code's default.
    const auto textOf = [&rowOf](QLatin1String code, const QString &fallback) {
        const AccInformationBrief *row = rowOf(code);
        return row && row->itemValue ? *row->itemValue : fallback;
    };

    for (const IntegerItem &item : s_requiredItems) {
        const AccInformationBrief *row = rowOf(item.code);
        if (!row)
            throw PosError(QStringLiteral("The account setting %1 is missing.").arg(item.code));
        setting.*item.field = parseInteger(row->itemValue.value_or(QStringLiteral("0")));
    }
    for (const FlagItem &item : s_flagItems)
        setting.*item.field = parseInteger(textOf(item.code, QStringLiteral("0"))) == qint64(1);

    setting.quickPayAndAutoConfirmEnabled =
        parseInteger(textOf(QLatin1String("QuickPayAndAutoConfirmEnabled"), QStringLiteral("1"))) ==
        qint64(1);
    setting.paymentSpecialChargeName =
        textOf(QLatin1String("PaymentSpecialChargeName"), QStringLiteral("Special Charge"));
    const std::optional<qint64> policy =
        parseInteger(textOf(QLatin1String("SellPromotionActivePolicy"), QStringLiteral("0")));
    setting.sellPromotionActivePolicy = !policy || *policy < 1 ? 1 : *policy;
    setting.syncDaysOfDataToPos =
        parseInteger(textOf(QLatin1String("SyncDaysOfDataToPos"), QStringLiteral("60")));
    setting.voidItemFrequency =
        parseNumber(textOf(QLatin1String("VoidItemFrequency"), QStringLiteral("0")));
    setting.attributeSelector =
        parseInteger(textOf(QLatin1String("AttributeSelector"), QStringLiteral("0"))).value_or(0);

    // At least one name slot is always on.
    if (!*setting.gyItemName1Enabled && !*setting.gyItemName2Enabled &&
        !*setting.gyItemName3Enabled && !*setting.gyItemName4Enabled)
        setting.gyItemName1Enabled = true;
    return setting;
}

const RecordSchema<AccInformationSetting> &AccInformationSetting::schema()
{
    using F = Fields<AccInformationSetting>;
    const auto flag = [](const char *key, std::optional<bool> A::*member) {
        return F::triState(key, member, FlagRead::booleanOnly, FlagWrite::trueFalse);
    };
    static const RecordSchema<AccInformationSetting> s{
        QStringLiteral("AccInformationSetting"),
        {
            F::integer("qtyFormat", &A::qtyFormat),
            F::integer("priceFormat", &A::priceFormat),
            F::integer("moneyFormat", &A::moneyFormat),
            F::integer("dateFormat", &A::dateFormat),
            F::integer("dateTimeFormat", &A::dateTimeFormat),
            F::integer("currency", &A::currency),
            F::integer("currencyFormat", &A::currencyFormat),
            F::integer("eFTPOSNotPrintCustomerCopy", &A::eFTPOSNotPrintCustomerCopy),
            F::integer("eFTPOSMerchantReceipt", &A::eFTPOSMerchantReceipt),
            F::integer("eFTPOSDeclinedPrint", &A::eFTPOSDeclinedPrint),
            flag("gyItemName1Enabled", &A::gyItemName1Enabled),
            flag("gyItemName2Enabled", &A::gyItemName2Enabled),
            flag("gyItemName3Enabled", &A::gyItemName3Enabled),
            flag("gyItemName4Enabled", &A::gyItemName4Enabled),
            flag("printPointsOnReceipt", &A::printPointsOnReceipt),
            flag("printGiftReceipt", &A::printGiftReceipt),
            flag("printJobList", &A::printJobList),
            flag("shippingLaterEnabled", &A::shippingLaterEnabled),
            flag("paymentTermsEnabled", &A::paymentTermsEnabled),
            flag("printCompanyLogo", &A::printCompanyLogo),
            flag("printQRCode", &A::printQRCode),
            flag("attendanceEnabled", &A::attendanceEnabled),
            flag("onlyOutboundSerialEntry", &A::onlyOutboundSerialEntry),
            F::integer("syncDaysOfDataToPos", &A::syncDaysOfDataToPos),
            F::text("paymentSpecialChargeName", &A::paymentSpecialChargeName),
            F::flag("quickPayAndAutoConfirmEnabled", &A::quickPayAndAutoConfirmEnabled,
                    FlagRead::booleanOnly, FlagWrite::trueFalse)
                .requiredKey(),
            flag("cctvEnabled", &A::cctvEnabled),
            F::integer("sellPromotionActivePolicy", &A::sellPromotionActivePolicy),
            flag("defaultUnitSalesEnabled", &A::defaultUnitSalesEnabled),
            flag("specialPriceManualDiscountDisabled", &A::specialPriceManualDiscountDisabled),
            F::integer("attributeSelector", &A::attributeSelector),
            F::number("voidItemFrequency", &A::voidItemFrequency).clearWith([](A &a) {
                a.voidItemFrequency = 0;
            }),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_accInformationSettingSchema = AccInformationSetting::schema();
} // namespace
