/*
 * Carries the sales screen through its life cycle and routes scans into the order. The constructor
 * places a fresh order model in the locator; the three hooks then start init, ready and close as
 * coroutines that nobody awaits. init fills the shared state from the terminal configuration and
 * starts loading the product area, ready recalls an automatically held order and begins listening
 * for scans, and close holds the open order and undoes the listening. The dialogs and the scale
 * are looked up on first use.
 */
#include "home_controller.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/keyboard_pressed_service.h"
#include "event_bus/infrastructure_events.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/loyalty/stored_value_sale.h"
#include "modules/sale/productselector/sales_product_selector.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"

#include <QCoreApplication>

namespace {

// Keeps the controller alive while a task it started runs on after its
// route has gone.
QCoro::Task<> whileAlive(std::shared_ptr<HomeController> self, QCoro::Task<> task)
{
    // A coroutine's by-value parameters live in its frame, so the controller is owned until the
    // awaited task ends.
    Q_UNUSED(self);
    co_await std::move(task);
}


// Turns a task with an answer into the plain Task that startKeptAlive accepts.
QCoro::Task<> answerIgnored(QCoro::Task<bool> task)
{
    (void)co_await std::move(task);
}

QCoro::Task<> settlePendingStoredValue()
{
    (void)co_await StoredValueSale::settleAll();
}

// The order model reads the terminal's configuration when it is made.
std::shared_ptr<OrderViewModel> newOrderModel()
{
    if (!ServiceLocator::find<ConfigXService>())
        ServiceLocator::putIfAbsent<ConfigXService>(std::make_shared<ConfigXService>());
    return ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
}

} // namespace

HomeController::HomeController(FromLockArgs arguments, QObject *parent)
    : ScreenControllerBase(parent)
    , orderModel(newOrderModel())
    , fromLock(arguments.fromLock)
{
}

HomeController::~HomeController() = default;

SalesDialogs &HomeController::dialogs()
{
    // The order is the one given to setDialogs, then the registered one, then the unanswered
    // fallback. The choice is stored, so dialogs registered after the first call are not picked
    // up.
    if (!m_dialogs)
        m_dialogs = ServiceLocator::find<SalesDialogs>();
    if (!m_dialogs)
        m_dialogs = SalesDialogs::unanswered();
    return *m_dialogs;
}

SalesScale &HomeController::scale()
{
    if (!m_scale)
        m_scale = ServiceLocator::find<SalesScale>();
    if (!m_scale)
        m_scale = std::make_shared<PluginSalesScale>(configXService().pluginScale);
    return *m_scale;
}

void HomeController::update()
{
    emit rebuildRequested();
}

// QCoro tasks run as soon as they are called, so the task passed in has already reached its first
// suspension. weak_from_this gives null rather than throwing when no shared_ptr owns the
// controller; the task then runs on without keeping it alive.
void HomeController::startKeptAlive(QCoro::Task<> task)
{
    GuardedZone::start(whileAlive(weak_from_this().lock(), std::move(task)));
}

void HomeController::onInit()
{
    startKeptAlive(init());
}

void HomeController::onReady()
{
    startKeptAlive(ready());
}

void HomeController::onClose()
{
    startKeptAlive(close());
}

QCoro::Task<> HomeController::init()
{
    // The base version is named explicitly: this class's own onInit would start init again.
    ScreenControllerBase::onInit();
    ConfigXService &config = configXService();
    // The department's details are cached for the scale-label formats.
    GuardedZone::start(config.getDeptInfo());
    state.warehouseCode = config.warehouseCode.value_or(QString());
    state.warehouseName = config.warehouseName.value_or(QString());
    watchConnectivity();
    startKeptAlive(initProductArea());
    startKeptAlive(fetchCustomMenuDesktopInfo());
    state.appName = QCoreApplication::applicationName();
    co_return;
}

QCoro::Task<> HomeController::ready()
{
    ConfigXService &config = configXService();
    GuardedZone::start(config.initEftPosProvider());
    // Stored value paid before the terminal stopped is credited now.
    GuardedZone::start(settlePendingStoredValue());
    co_await orderModel->setDefaultCustomer();
    startKeptAlive(initMemberCodeRule());
    state.productDescIndex = infraOptions().deviceSettings.descriptionIndex;
    state.allowConsolidate = config.allowConsolidate;
    state.orderMarginEnabled = config.orderMarginEnabled;
    state.orderUnitConversionEnabled = config.orderUnitConversionEnabled;
    state.customKeyboardEnabled = config.customKeyboardEnabled;
    // Not awaited, so the recall below does not wait for the product list.
    startKeptAlive(answerIgnored(refreshProducts(true)));
    co_await recallAutoHoldOrder();
    // Sent after the awaited recall, so that the customer display gets the recalled order.
    sendOrderToSecond();
    GuardedZone::start(scale().connect());
    if (scale().isConnected() && recognitionEnabled())
        startRecognition();
    registerScannerListener();
    m_optionSubscription = EventBusUtil::listen<InfraOptionRelateChangedEvent>(
        [this](const InfraOptionRelateChangedEvent &) { startKeptAlive(reloadOnOptionChanged()); });
    co_await config.initEftPosBackupProvider();
}

QCoro::Task<> HomeController::close()
{
    // Closing cannot wait for the cashier: an order that could not be held
    // is kept in the log.
    const bool held = co_await holdSales(2);
    if (!held) {
        const SalesOrderMainDTO unsaved = orderModel->buildSalesOrderMainDTO(0, configXService(), false);
        logE(QStringLiteral("order not held on close: ") + QString::fromStdString(unsaved.toJson().dump()));
    }
    // A timer must never fire into a closed screen.
    m_recognitionStopped = true;
    // Stopping the timers is not enough by itself: a recognition turn still suspended could resume
    // during the disconnect below and arm one again, which the flag set above prevents.
    recognitionPollTimer.stop();
    recognitionResultTimer.stop();
    co_await scale().disconnect();
    if (state.scanSubscription)
        state.scanSubscription->cancel();
    state.scanSubscription.reset();
    fromLock = false;
    ScreenControllerBase::onClose();
}

void HomeController::focusScanInput()
{
    // The pointer turns null when the view deletes its input, so a focus request after that does
    // nothing.
    if (m_scanInput)
        KeyboardPressedService::instance().requestFocus(m_scanInput);
}

void HomeController::requestScannerFocusNode()
{
    focusScanInput();
    emit scannerFocusRequested();
}

void HomeController::registerScannerListener()
{
    // At the start the input takes the focus itself; the views are told
    // only when it comes back after a dialog or a page.
    focusScanInput();
    KeyboardPressedService::instance().startListen();
    // An active earlier subscription is cancelled first, so that one scan cannot run onScanned
    // twice.
    if (state.scanSubscription && !state.scanSubscription->isPaused())
        state.scanSubscription->cancel();
    state.scanSubscription = EventBusUtil::listen<QivScanTextEvent>([this](const QivScanTextEvent &event) {
        if (!event.text.isEmpty())
            startKeptAlive(onScanned(event.text));
    });
}

// Takes the code by value because the task can outlive the scan event. A product match ends the
// scan; otherwise the same code is tried as a customer, after onScanBarCode has released
// orderMutex.
QCoro::Task<> HomeController::onScanned(QString code)
{
    QCoro::Task<bool> scanning = onScanBarCode(code, false);
    const bool taken = co_await std::move(scanning);
    if (taken)
        co_return;
    QCoro::Task<> lookup = showCustomerDetail(code);
    co_await std::move(lookup);
}

