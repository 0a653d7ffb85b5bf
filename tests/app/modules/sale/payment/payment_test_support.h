#pragma once

#include "data/basic/settlement_brief.h"
#include "modules/sale/payment/payment_controller.h"

// A payment method of the screen's tests: its code is also its name.
inline SettlementBrief paymentTestMethod(const char *code, qint64 kind, qint64 link = 0)
{
    SettlementBrief m;
    m.ssCode = QString::fromLatin1(code);
    m.ssName = QString::fromLatin1(code);
    m.kind = kind;
    m.linkToDevice = link;
    m.showOnSelectPanel = true;
    return m;
}

// After a save the drawer, the printing and the result page do nothing.
inline void quietPaymentOutputs()
{
    PaymentConfirm::outputs().openDrawer = []() -> QCoro::Task<> { co_return; };
    PaymentConfirm::outputs().autoPrintAllTicket = []() -> QCoro::Task<> { co_return; };
    PaymentConfirm::outputs().showResultPage = []() -> QCoro::Task<> { co_return; };
}
