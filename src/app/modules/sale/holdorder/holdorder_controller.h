#pragma once

#include "core/screen_controller_base.h"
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
