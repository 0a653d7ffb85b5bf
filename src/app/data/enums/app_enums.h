#pragma once

#include <QObject>

// The application's small enumerations; their text form is enumText().
namespace AppEnums {
Q_NAMESPACE

enum class ArNeedListShowType { All, CustomerInvoices, CustomerCreditNotes, FromSales };
Q_ENUM_NS(ArNeedListShowType)

enum class ChangeOrderTypeEnum { billPrice, quantity, discountRate, pricing };
Q_ENUM_NS(ChangeOrderTypeEnum)

enum class PaymentFromEnum {
    homePage,
    salesPage,
    arNeedPage,
    arClose,
    depositPage,
    refundPage,
    giftCardPage,
};
Q_ENUM_NS(PaymentFromEnum)

enum class PaymentStepEnum { confirm, coupon };
Q_ENUM_NS(PaymentStepEnum)

enum class PrintContentTypes { printTicket, printGiftTicket, printA4, drawer, printJoblist };
Q_ENUM_NS(PrintContentTypes)
} // namespace AppEnums

using AppEnums::ArNeedListShowType;
using AppEnums::ChangeOrderTypeEnum;
using AppEnums::PaymentFromEnum;
using AppEnums::PaymentStepEnum;
using AppEnums::PrintContentTypes;
