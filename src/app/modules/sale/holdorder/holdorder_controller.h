#pragma once

#include "core/screen_controller_base.h"
#include "data/business/sales_order_qc.h"
#include "modules/sale/holdorder/holdorder_state.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The held-orders screen: lists this department's held orders (the
// cashier's and the automatic ones) and hands the chosen one back.
class HoldorderController : public ScreenControllerBase {
    Q_OBJECT
public:
    // Prints one held order's ticket: bill number, client order id.
    using HoldPrint = std::function<QCoro::Task<>(QString, QString)>;

    HoldorderController();

    HoldorderState state;

    // The held orders of the terminal's department: 1 the cashier's and the
    // automatic ones, 2 the automatic ones only.
    static SalesOrderQC heldOrderQuery(qint64 holdOrderFlag);

    void onReady() override;
    // A failed or empty query lists nothing, without a message.
    QCoro::Task<> fetchHoldOrdersData();

    void selectRow(int index);
    // The order at the selection; nothing when no listed row is chosen.
    std::optional<SalesOrderMainDTO> chosenOrder() const;

    // Whether the rows offer their ticket; without a print process the
    // screen hides the print button.
    bool canPrint() const { return bool(holdPrint); }
    // The hold ticket on the default printer; the screen stays as it is.
    QCoro::Task<> doHoldPrint(QString billNumber, QString clientOrderMainID);

    // The hold ticket's process unless a test gives another.
    HoldPrint holdPrint;
};
