#pragma once

#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "modules/ar/aroutstanding/aroutstanding_state.h"
#include "routes/route_arguments.h"
#include "utils/decimal.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Matches the outstanding tender's amount with the customer's open lines:
// credits while the customer pays, invoices when money goes back.
class ArOutstandingController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ShowMessage = std::function<QCoro::Task<>(QString)>;

    ArOutstandingController();
    ~ArOutstandingController() override;

    ArOutstandingState state;
    double toPayAmount = 0;
    std::optional<QString> cusCode;
    // Negative while credits are matched, positive for invoices.
    Decimal matchedAmount;
    bool isPaying = true;
    ShowMessage showMessage;

    void start(ArOutstandingArgs arguments);
    void onReady() override;
    // Each load starts the matching afresh.
    QCoro::Task<> fetchOutstandingList();
    void onItemToggle(int index);
    bool isTicked(int index) const { return state.selectedIndexes.contains(index); }
    // What back hands the payment screen: the ticked lines that match something.
    QList<ArCloseItemDTO> result() const;

private:
    LoadGeneration m_loads;
};
