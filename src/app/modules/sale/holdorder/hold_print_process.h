#pragma once

#include "data/business/sales_order_dto.h"
#include "data/model/print/sales_order_print_model.h"
#include "services/print/model/print_commands.h"
#include "services/print/model/ticket_printer.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SalesDialogs;

// The ticket of a held order, so that it can be found again: its bill
// number as a barcode, the shop, the lines and the totals, printed on the
// default ticket printer through the "pos-hold-ticket" template (type 4).
class HoldPrintProcess {
public:
    static constexpr const char *templateCode = "pos-hold-ticket";
    static constexpr int templateType = 4;

    // The order is found by its client id when given, else by the bill number.
    HoldPrintProcess(QString billNumberCode, std::optional<QString> clientOrderMainID,
                     std::shared_ptr<SalesDialogs> dialogs = nullptr);

    QString billNumberCode;
    std::optional<QString> clientOrderMainID;

    // Prints on the printer given, else on the configured default one. Every
    // failure is shown; the loading overlay always comes down.
    QCoro::Task<> doPrintAction(std::optional<TicketPrinter> printer);
    // No chunks when the order is not found or carries no lines. Fails with
    // the template's or the engine's text.
    QCoro::Task<PrintCommands> buildTemplateTicketContent();
    // None when the order carries no line list.
    QCoro::Task<std::optional<SalesOrderPrintModel>> buildPrintDataModel(SalesOrderMainDTO order);
    // The custom name, when set, replaces the given name; then the model and
    // the colour in parentheses.
    static QString buildMaterialDescription(const SalesOrderItemDTO &line, const std::optional<QString> &name);

    // Built at most once per process.
    const std::optional<SalesOrderPrintModel> &printModel() const { return m_model; }

private:
    SalesDialogs &dialogs();

    std::shared_ptr<SalesDialogs> m_dialogs;
    std::optional<SalesOrderPrintModel> m_model;
    bool m_modelBuilt = false;
};

// Both print buttons of a held order (the question after a manual hold and
// the held-orders row) come here: a new process on the default printer.
QCoro::Task<> doHoldPrint(QString billNumberCode, std::optional<QString> clientOrderMainID,
                          std::shared_ptr<SalesDialogs> dialogs = nullptr);
