#pragma once

#include "modules/framework/dataexplore/data_explore_state.h"

#include "core/load_generation.h"
#include "core/screen_controller_base.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class AppCircularProgressDialog;
class BindingScope;
class DataBaseSyncXService;
class DataSyncMonitorXService;

// The data explorer: the per-table synchronisation marks, the forced pull
// and push, and the product reload with its progress ring.
class DataExploreController : public ScreenControllerBase {
    Q_OBJECT
public:
    DataExploreController();
    ~DataExploreController() override;

    DataExploreState &state() { return m_state; }
    const std::shared_ptr<DataSyncMonitorXService> &monitor() const { return m_monitor; }

    // Loads the marks and counts the waiting rows from the file; the marks
    // load again whenever a pull or push run ends, forced or scheduled.
    void onReady() override;
    void onClose() override;

    // On a successful answer the list becomes its rows; otherwise it stays.
    QCoro::Task<> fetchVersionInfo();
    // The waiting rows as the database counts them, not as events added up.
    QCoro::Task<> recountWaitingRows();
    // "refresh_cache" and "submit_now": forced runs, whatever the pause says.
    QCoro::Task<> refreshCache();
    QCoro::Task<> submitNow();
    // Asks, checks that the cloud answers, empties the product tables and
    // pulls them again under the ring; a failed pull offers to pull again.
    QCoro::Task<> pullBasicProductDataTask();
    // The product pull's progress: steps stop short of 0.99, only the
    // completion reaches 1.
    void updateProcess(double step, bool complete);

    bool isReloading() const { return m_reloading; }

signals:
    // The ring of the running reload, for the views and tests that follow it.
    void progressDialogShown(AppCircularProgressDialog *dialog);

private:
    QCoro::Task<bool> cloudAnswers();
    // One pull under the ring; the failure's message, or a null text when the
    // pull completed (or the ring was taken down from outside).
    QCoro::Task<QString> pullUnderRing();
    struct PullOutcome;
    QCoro::Task<> runProductPull(std::shared_ptr<PullOutcome> outcome,
                                 QPointer<AppCircularProgressDialog> ring);

    DataExploreState m_state;
    std::shared_ptr<DataSyncMonitorXService> m_monitor;
    std::shared_ptr<DataBaseSyncXService> m_sync;
    LoadGeneration m_loads;
    std::vector<QPropertyNotifier> m_runEnds;
    bool m_reloading = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

namespace DataExploreBinding {
void dependencies(BindingScope &scope);
} // namespace DataExploreBinding
