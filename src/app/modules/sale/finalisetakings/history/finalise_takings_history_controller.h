#pragma once

#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/basic/supplier_brief.h"
#include "data/model/gy/cash_print_models.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_state.h"
#include "services/print/model/print_commands.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SalesDialogs;

// The finalised takings of a range of days, by operator and machine, with a
// summary over the listed records and the takings ticket of the selection.
class FinaliseTakingsHistoryController : public ScreenControllerBase {
    Q_OBJECT
public:
    // The clientID that marks the location summary.
    static constexpr const char *summaryMarker = "LocationSummary";

    FinaliseTakingsHistoryState state;
    // The record to select once loaded; the route may give one.
    QString selectClientID = QString::fromLatin1(summaryMarker);
    // Copied into the state after every load; rebuilt only while their
    // filter is empty, so the other entries stay selectable.
    QList<TakingsChoice> operatorChoices;
    QList<TakingsChoice> machineChoices;

    void onReady() override;
    void onClose() override;

    // The records of the current filters. Only the newest of overlapping
    // loads is applied; a failed or empty one keeps choices and selection.
    QCoro::Task<> fetchRecordList();
    // The summary of two or more records into the state (an empty record
    // for fewer); selects it while nothing is selected.
    void calLocationSummary(const QList<FinaliseTakingBillBrief> &records);
    static bool isSummary(const FinaliseTakingBillBrief &record);

    void selectRecord(const FinaliseTakingBillBrief &record);
    // The summary, or an empty record when there is none.
    void selectSummary();

    static constexpr const char *templateCode = "pos-takings-ticket";
    static constexpr int templateType = 4;

    // The ticket of the selection on the default printer; a second press
    // prints a second ticket. The state is never changed.
    QCoro::Task<> doPrintAction();
    // The department's company: looked up while none is kept.
    QCoro::Task<> ensureSupplier();
    std::optional<SupplierBrief> supplier;
    // The model of the latest print.
    std::optional<SalesHistoryPrintModel> printModel;

    // The template's data: totals and sales keys always, the item lists
    // only for a record with items.
    static SalesHistoryPrintModel buildPrintDataModel(const FinaliseTakingBillBrief &record,
                                                      const std::optional<SupplierBrief> &supplier);
    // The stored template over the model, else the built-in layout.
    static QCoro::Task<PrintCommands> buildTicketContent(FinaliseTakingBillBrief record,
                                                         std::optional<SupplierBrief> supplier);
    // The built-in 80 mm layout; the summary has no Time block.
    static QByteArray builtInTicket(const FinaliseTakingBillBrief &record,
                                    const std::optional<SupplierBrief> &supplier);

    void setDialogs(std::shared_ptr<SalesDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    std::shared_ptr<SalesDialogs> dialogs() const;

private:
    LoadGeneration m_loads;
    std::shared_ptr<SalesDialogs> m_dialogs;
};
