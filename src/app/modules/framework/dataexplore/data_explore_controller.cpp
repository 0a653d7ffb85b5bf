/*
 * Drives a data screen: it loads the tables' version list, starts pulls and pushes, and reloads
 * the product tables under a progress ring. The work runs in coroutines that may outlast the
 * controller, so they hold a weak reference to m_alive and test it after a wait before touching
 * members again. The reload goes through confirmation, a cloud check, clearing and pulling, in
 * that order, and offers a retry after a failure. Progress travels from the pull's callback into
 * m_state.process, which the ring follows.
 */
#include "data_explore_controller.h"

#include "config/config_x_service.h"
#include "core/binding_scope.h"
#include "core/save_guard.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/loading_dialogs.h"

#include "common/service_locator.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "dataservices/explore_data_service.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QPropertyNotifier>

// Shared by pullUnderRing() and runProductPull(), because either may finish first. While done is
// false the result is just a placeholder and must not be read as a failure.
struct DataExploreController::PullOutcome {
    bool done = false;
    ApiResponse<int> result = ApiResponse<int>::failure(QString());
};

DataExploreController::DataExploreController()
    : m_monitor(ServiceLocator::find<DataSyncMonitorXService>())
    , m_sync(ServiceLocator::find<DataBaseSyncXService>())
{
}

DataExploreController::~DataExploreController() = default;

void DataExploreController::onReady()
{
    fetchVersionInfo();
    recountWaitingRows();
    // The second condition keeps a repeated onReady() from registering the notifiers twice, which
    // would load the list twice at the end of a run.
    if (!m_monitor || !m_runEnds.empty())
        return;
    // A run's end writes the tables' marks: "Last Submit" shows the upload
    // that succeeded last, not the one of the screen's opening.
    const auto reloadWhenDone = [this](bool running) {
        if (!running)
            fetchVersionInfo();
    };
    m_runEnds.push_back(m_monitor->bindableIsPushing().addNotifier(
        [this, reloadWhenDone] { reloadWhenDone(m_monitor->isPushing()); }));
    m_runEnds.push_back(m_monitor->bindableIsPulling().addNotifier(
        [this, reloadWhenDone] { reloadWhenDone(m_monitor->isPulling()); }));
}

void DataExploreController::onClose()
{
    // Dropping the notifiers ends the subscriptions and lets a later onReady() register again;
    // invalidating the tickets makes a load still under way discard its answer.
    m_runEnds.clear();
    m_loads.invalidate();
}

QCoro::Task<> DataExploreController::fetchVersionInfo()
{
    const std::weak_ptr<bool> alive = m_alive;
    const LoadGeneration::Ticket ticket = m_loads.next();
    ExploreDataService explorer;
    auto task = explorer.listVersionTableInfoAsync();
    ApiResponse<QList<DbVersion>> answer = co_await task;
    // Of two overlapping loads only the newer may write, even if the older one answers last. The
    // alive test comes first because m_loads is itself a member. A failed answer leaves the
    // previous list in place.
    if (alive.expired() || !m_loads.isCurrent(ticket))
        co_return;
    if (answer.isSuccess() && answer.data)
        m_state.versionList = std::move(*answer.data);
}

QCoro::Task<> DataExploreController::recountWaitingRows()
{
    // The local copy keeps the monitor alive during the wait. No member is used afterwards, so no
    // alive test is needed.
    const std::shared_ptr<DataSyncMonitorXService> monitor = m_monitor;
    if (!monitor)
        co_return;
    auto task = monitor->recountToPushDataRows(DbDataProvider::instance());
    co_await task;
}

QCoro::Task<> DataExploreController::refreshCache()
{
    const std::shared_ptr<DataBaseSyncXService> sync = m_sync;
    if (!sync)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    PullDefaultBasicDataOptions options;
    options.force = true;
    auto task = sync->pullDefaultBasicData(std::move(options));
    // The monitor's flags and times show how it went.
    const ApiResponse<int> pulled = co_await task;
    Q_UNUSED(pulled);
    // A failed run leaves the monitor busy: its reasons are loaded here.
    if (!alive.expired())
        fetchVersionInfo();
}

QCoro::Task<> DataExploreController::submitNow()
{
    // Held locally so that the service outlives the push even if the controller goes away
    // meanwhile. The version list is then reloaded whether the push succeeded or failed.
    const std::shared_ptr<DataBaseSyncXService> sync = m_sync;
    if (!sync)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    // A second press while one runs waits on the tables' own locks, so no
    // row goes up twice.
    auto task = sync->pushDefaultBusinessData(true);
    const ApiResponse<int> pushed = co_await task;
    Q_UNUSED(pushed);
    if (!alive.expired())
        fetchVersionInfo();
}

// From 0.90 a step of 0.05 is stored as 0.95; the next one would reach 1.0 and is dropped, so the
// value waits at 0.95. Only the complete flag sets 1.0, and by direct assignment, which is why
// other methods can compare with exactly 1.0.
void DataExploreController::updateProcess(double step, bool complete)
{
    if (complete) {
        m_state.process = 1.0;
        return;
    }
    const double sum = m_state.process + step;
    // The ring must not show completion before the pull reports it.
    if (NumberCompare::lessThan(sum, 0.99))
        m_state.process = sum;
}

QCoro::Task<bool> DataExploreController::cloudAnswers()
{
    const auto config = ServiceLocator::find<ConfigXService>();
    const QString address = config ? config->cloudServerAddress : QString();
    if (address.isEmpty())
        co_return false;
    RestfulDataProvider cloud(ProviderTypes::cloud);
    const QString url = address + QStringLiteral("/Status/Version");
    auto task = cloud.testConnect(url);
    const RawHttpReply reply = co_await task;
    // A reply without a status counts as 0 and so as unreachable; 204 passes, 302 does not.
    const int status = reply.statusCode.value_or(0);
    co_return status >= 200 && status <= 299;
}

QCoro::Task<> DataExploreController::pullBasicProductDataTask()
{
    // Refuses a second reload while one is running, since two would clear and fill the same tables
    // at once.
    SaveGuard guard(m_reloading);
    if (!guard || !m_sync)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    m_state.process = 0;
    const QString question = Texts::lookup("reload_basic_product_data_confirm");
    const std::optional<bool> confirmed = co_await AppDialog::showConfirmDialog(question);
    // A dialog closed without an answer gives an empty optional, which also differs from true and
    // ends the reload before anything is cleared.
    if (alive.expired() || confirmed != true)
        co_return;
    // Emptied tables are refilled only by the cloud: without it they stay.
    const bool reachable = co_await cloudAnswers();
    if (alive.expired())
        co_return;
    if (!reachable) {
        const QString unreachable = Texts::lookup("reload_basic_product_data_unreachable");
        co_await AppDialog::showMessageDialog(unreachable);
        co_return;
    }
    const std::shared_ptr<DataBaseSyncXService> sync = m_sync;
    auto clear = sync->clearProductDB();
    co_await clear;
    if (alive.expired())
        co_return;
    ConfirmDialogTexts retryTexts;
    retryTexts.confirmText = Texts::lookup("retry");
    retryTexts.cancelText = Texts::lookup("cancel");
    for (;;) {
        const QString failure = co_await pullUnderRing();
        // A null string means there is nothing to ask about: the pull completed, or the ring was
        // closed before the pull ended.
        if (alive.expired() || failure.isNull())
            co_return;
        // The tables already pulled are kept: the next pull takes the rest.
        const std::optional<bool> again =
            co_await AppDialog::showConfirmDialog(failure, retryTexts);
        if (alive.expired() || again != true)
            co_return;
        m_state.process = 0;
    }
}

// Runs one pull attempt and returns its failure text, or a null string. The wait is for the ring
// to close, not for the pull itself; the outcome object tells afterwards how far the pull had
// come.
QCoro::Task<QString> DataExploreController::pullUnderRing()
{
    const std::weak_ptr<bool> alive = m_alive;
    const QString completion = Texts::lookup("reload_basic_product_data_complete");
    auto *ring = new AppCircularProgressDialog(m_state.process, completion);
    const QPointer<AppCircularProgressDialog> ringRef(ring);
    // The notifier lives as long as this coroutine's frame, so the ring is followed until the
    // attempt ends. The QPointer covers a ring deleted earlier.
    const QPropertyNotifier follow = m_state.process.addNotifier([this, ringRef] {
        if (ringRef)
            ringRef->setProgress(m_state.process);
    });
    auto outcome = std::make_shared<PullOutcome>();
    // Started before the ring shows; it takes the ring down when it fails.
    runProductPull(outcome, ringRef);
    emit progressDialogShown(ring);
    auto shown = AppDialog::show(ring);
    co_await shown;
    if (alive.expired() || !outcome->done)
        co_return QString();
    // Success alone is not enough: a pull that answers success without ever reporting completion
    // leaves the progress below 1.0 and is treated as failed, with an empty reason.
    if (outcome->result.isSuccess() && m_state.process == 1.0)
        co_return QString();
    const QString reason = outcome->result.isSuccess() ? QString() : outcome->result.message;
    co_return Texts::lookup(QStringLiteral("reload_basic_product_data_failed"),
                            {{QStringLiteral("message"), reason}});
}

QCoro::Task<> DataExploreController::runProductPull(std::shared_ptr<PullOutcome> outcome,
                                                    QPointer<AppCircularProgressDialog> ring)
{
    const std::weak_ptr<bool> alive = m_alive;
    const std::shared_ptr<DataBaseSyncXService> sync = m_sync;
    // The service may call this after the controller is gone, hence the alive test inside the
    // callback.
    SyncProgress progress = [this, alive](double step, bool complete) {
        if (!alive.expired())
            updateProcess(step, complete);
    };
    auto task = sync->pullOnlyBasicProductData(std::move(progress));
    ApiResponse<int> result = co_await task;
    // Stored before the ring is closed, because closing it resumes pullUnderRing(), which reads
    // both fields. The object is shared, so writing to it needs no alive test.
    outcome->result = std::move(result);
    outcome->done = true;
    if (alive.expired())
        co_return;
    // A completed pull lets the ring close itself after its toast.
    const bool completed = outcome->result.isSuccess() && m_state.process == 1.0;
    if (!completed && ring)
        DialogHandle::of(ring).close();
}

void DataExploreBinding::dependencies(BindingScope &scope)
{
    // The scope receives a factory, so the service lookups in the controller's constructor happen
    // when the factory runs, not at registration.
    scope.putLazy<DataExploreController>([] { return std::make_shared<DataExploreController>(); });
}
