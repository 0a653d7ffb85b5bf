#pragma once

#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/model/report/daily_summary.h"
#include "modules/report/report_print_process.h"
#include "modules/report/report_state.h"

#include <QList>
#include <QProperty>

#include <qcoro/qcorotask.h>

#include <functional>

// The daily sales report of the terminal's department: the filter lists,
// the summary from the cloud and the category view of the summary held.
class ReportController : public ScreenControllerBase {
    Q_OBJECT
public:
    // Prints the state as it is now; the controller does not wait for it.
    using Print = std::function<QCoro::Task<>(ReportPrintProcess::Report)>;

    ReportController();

    ReportState state;
    QProperty<QList<ReportChoice>> machineItems;
    QProperty<QList<ReportChoice>> salespersonItems;

    void onReady() override;
    void onClose() override;

    QCoro::Task<> loadData();
    // Only the newest fetch's answer is shown, and the overlay stays up
    // until it ends.
    QCoro::Task<> fetchDailyReport();
    bool isSubCategory() const;
    QCoro::Task<> fillMachineIDList();
    QCoro::Task<> fillDeptUserList();
    // Works on the summary held; fetches nothing.
    void switchCategoryData();
    void doPrintAction();

    // The query of the current filter.
    DailySummaryQc summaryQuery() const;

    // The ticket's process unless a test gives another.
    Print print;

private:
    void showCategories();

    LoadGeneration m_loads;
    // The overlay of a fetch is up.
    bool m_fetching = false;
};
