/*
 * Fetches the daily summary for the chosen filter and fills the salesperson and machine lists.
 * Everything the fetches bring goes into observable properties, which the page watches. Summary
 * fetches carry a ticket, so that an answer overtaken by a newer fetch or by closing is dropped.
 * Each coroutine keeps a guarded pointer to the controller and tests it after a wait before using
 * members.
 */
#include "report_controller.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "dataservices/application/pub_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "data/services/application/sales_report_app_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QPointer>

#include <exception>

namespace {
namespace report_controller {

const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Compares values, not labels: two users with the same name but different codes both stay in the
// list. Case counts.
bool listed(const QList<ReportChoice> &items, const QString &value)
{
    for (const ReportChoice &item : items)
        if (item.value == value)
            return true;
    return false;
}

// Takes its texts by value, because a coroutine may outlive the arguments of its caller. It uses
// no controller member, so it can run after the controller is gone.
QCoro::Task<> showFailure(QString context, QString text)
{
    logE(context, text);
    co_await AppDialog::showMessageDialog(std::move(text));
}

} // namespace report_controller
} // namespace


ReportController::ReportController()
    : print(&printDailyReport)
{
}

void ReportController::onReady()
{
    GuardedZone::start(loadData());
}

// Outdates the running fetch first; from then on that fetch returns early, so its overlay has to
// be taken down here.
void ReportController::onClose()
{
    // The fetch on its way will not take its overlay down any more.
    m_loads.invalidate();
    if (m_fetching)
        AppLoading::dismiss();
    m_fetching = false;
}

// The lists are started without waiting for them and may arrive after the report; the task itself
// ends with the report.
QCoro::Task<> ReportController::loadData()
{
    GuardedZone::start(fillDeptUserList());
    GuardedZone::start(fillMachineIDList());
    co_await fetchDailyReport();
}

// Reads the filter as it stands at the call. The hours run from 00 to 23, so 9:05 in the evening
// is sent as 21:05:00.
DailySummaryQc ReportController::summaryQuery() const
{
    DailySummaryQc query;
    query.deptCode = configXService().deptCode;
    query.machineID = state.machineID.value();
    query.operatorCode = state.operatorCode.value();
    query.startReportDate = state.startDate.value().toString(report_controller::dateFormat);
    query.endReportDate = state.endDate.value().toString(report_controller::dateFormat);
    return query;
}

bool ReportController::isSubCategory() const
{
    return state.categoryMode.value() == QLatin1String(ReportState::productCategory);
}

// Picks one of the two lists the held summary carries; a missing list counts as empty. The count
// is set last, so whoever watches it finds the new categories in place.
void ReportController::showCategories()
{
    const DailySummaryDTO summary = state.dailySummary.value();
    const std::optional<QList<MaterialSorts>> &list =
        isSubCategory() ? summary.materialSorts : summary.rootMaterialSorts;
    state.categories = list.value_or(QList<MaterialSorts>());
    state.categoryCount = int(state.categories.value().size());
}

QCoro::Task<> ReportController::fetchDailyReport()
{
    QPointer<ReportController> self(this);
    // With two quick refreshes the first ticket is outdated by the second, and the first answer
    // returns without touching state or overlay.
    const LoadGeneration::Ticket ticket = m_loads.next();
    AppLoading::show();
    m_fetching = true;
    // QProperty notifies only on a change. Going through 0 lets watchers hear of a new list even
    // if it is as long as the old one.
    state.categoryCount = 0;
    state.paymentCount = 0;
    const DailySummaryQc query = summaryQuery();
    // Carries the error text out of the try block, since co_await is not allowed inside a catch
    // handler.
    QString failure;
    try {
        SalesReportAppService reports;
        const ApiResponse<DailySummaryDTO> answer = co_await reports.cloudGetDailySummary(query);
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        if (!answer.isSuccess()) {
            failure = answer.message;
        } else if (answer.data) {
            state.dailySummary = *answer.data;
            // Has to follow the assignment of dailySummary, from which it reads the lists.
            showCategories();
            state.paymentCount = int(answer.data->payments.value_or(QList<Payments>()).size());
        }
    } catch (const std::exception &error) {
        failure = exceptionText(error);
        logE(QStringLiteral("daily report fetch failed"), error);
    }
    // Tested again because a thrown error skips the check inside the try block.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    // Cleared before the dialog: if the page closes meanwhile, onClose leaves the overlay to this
    // coroutine, which dismisses it without using a member.
    m_fetching = false;
    if (!failure.isEmpty())
        co_await AppDialog::showMessageDialog(failure);
    AppLoading::dismiss();
}

// Publishes the list twice: at once with the placeholder and this terminal's own machine, then
// again with the machines from the answer.
QCoro::Task<> ReportController::fillMachineIDList()
{
    QPointer<ReportController> self(this);
    QList<ReportChoice> items{{Texts::lookup(QStringLiteral("machine_id")), QString()}};
    const QString own = configXService().machineID;
    if (!own.isEmpty())
        items.append({own, own});
    machineItems = items;
    QString failure;
    try {
        MachineQuery query;
        query.deptCode = configXService().deptCode;
        query.deviceType = 1;
        query.pageIndex = 1;
        query.pageItems = 10000;
        PubDataService pub;
        const ApiResponse<PagerRecord<MachineBrief>> answer = co_await pub.cloudListPagerMachine(query);
        if (!self)
            co_return;
        if (answer.isSuccess() && answer.data && answer.data->recordList) {
            for (const MachineBrief &machine : *answer.data->recordList) {
                // A machine without an id becomes an empty text, which equals the placeholder's
                // value, so it is skipped as already listed. The own machine is not added twice
                // for the same reason.
                const QString id = machine.machineID.value_or(QString());
                if (!report_controller::listed(items, id))
                    items.append({id, id});
            }
            const QString web = QStringLiteral("Web");
            if (!report_controller::listed(items, web))
                items.append({web, web});
            machineItems = items;
        } else if (!answer.isSuccess()) {
            failure = answer.message;
        }
        // Back to the placeholder, the entry with the empty value. This runs after a failed answer
        // too, but not after a thrown error.
        state.machineID = QString();
    } catch (const std::exception &error) {
        failure = exceptionText(error);
    }
    if (!failure.isEmpty())
        co_await report_controller::showFailure(QStringLiteral("machine list failed"), failure);
}

// Works like the machine list, with the user's name as label and the code as value. The signed-in
// user comes right after the placeholder, and the choice is reset only on success.
QCoro::Task<> ReportController::fillDeptUserList()
{
    QPointer<ReportController> self(this);
    QList<ReportChoice> items{{Texts::lookup(QStringLiteral("salesperson")), QString()}};
    const InfrastructureAuthSettings &auth = infraOptions().authSettings;
    const QString own = auth.userCode.value_or(QString());
    if (!own.isEmpty())
        items.append({auth.userName.value_or(QString()), own});
    salespersonItems = items;
    QString failure;
    try {
        DeptUserDataService users;
        const ApiResponse<QList<DeptUserBrief>> answer = co_await users.listDeptUsersForPub(configXService().deptCode);
        if (!self)
            co_return;
        if (answer.isSuccess()) {
            for (const DeptUserBrief &user : answer.data.value_or(QList<DeptUserBrief>())) {
                const QString code = user.userCode.value_or(QString());
                if (!report_controller::listed(items, code))
                    items.append({user.userName.value_or(QString()), code});
            }
            salespersonItems = items;
            state.operatorCode = QString();
        } else {
            failure = answer.message;
        }
    } catch (const std::exception &error) {
        failure = exceptionText(error);
    }
    if (!failure.isEmpty())
        co_await report_controller::showFailure(QStringLiteral("salesperson list failed"), failure);
}

void ReportController::switchCategoryData()
{
    // With 8 categories in both views the count would stay 8 and notify no one; by way of 0 it
    // changes twice.
    state.categoryCount = 0;
    showCategories();
}

// The report is taken from the state before the print task starts. An empty function prints
// nothing.
void ReportController::doPrintAction()
{
    if (print)
        GuardedZone::start(print(ReportPrintProcess::of(state)));
}
