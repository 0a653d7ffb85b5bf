#pragma once

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "data/basic/settlement_brief.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/payment/payment_controller.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"

#include <memory>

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

// The first of the screen's cash keys whose amount covers due, or null;
// the keys' texts are added to keys.
inline AppButton *cashKeyCovering(const QWidget &screen, double due, QStringList &keys)
{
    AppButton *key = nullptr;
    for (AppButton *each : screen.findChildren<AppButton *>(QStringLiteral("cashKey"))) {
        keys << each->text();
        bool number = false;
        const double value = each->text().toDouble(&number);
        if (!key && number && value >= due)
            key = each;
    }
    return key;
}

// After a save the drawer, the printing and the result page do nothing.
inline void quietPaymentOutputs()
{
    PaymentConfirm::outputs().openDrawer = []() -> QCoro::Task<> { co_return; };
    PaymentConfirm::outputs().autoPrintAllTicket = []() -> QCoro::Task<> { co_return; };
    PaymentConfirm::outputs().showResultPage = []() -> QCoro::Task<> { co_return; };
}

// Receipts in command mode, printed after each save, the result page held
// for 10 s, and the default printer a network one reached on port through
// access: the print service registered for the screen.
inline std::shared_ptr<PrintXService> usePaymentReceiptPrinter(ConfigXService &config, quint16 port,
                                                               PrinterAccess &access)
{
    config.printMode = PrintTicketMode::command;
    config.autoPrintTicket = true;
    config.lockPrintTimeEnable = true;
    config.lockPrintTime = 10;
    std::shared_ptr<PrintXService> print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
    print->setPrinterAccess(&access);
    print->setTransportSettings({port, {}});
    TicketPrinter receipt;
    receipt.address = QStringLiteral("127.0.0.1");
    receipt.typePrinter = ExtraPrinterType::network;
    receipt.mode = PrinterModeTypes::ESC;
    config.defaultPrinter = receipt;
    return print;
}

// The quick cash key of that amount on the screen, or null.
inline AppButton *paymentCashKey(QWidget *screen, const QString &amount)
{
    for (AppButton *key : screen->findChildren<AppButton *>(QStringLiteral("cashKey")))
        if (key->text() == amount)
            return key;
    return nullptr;
}
