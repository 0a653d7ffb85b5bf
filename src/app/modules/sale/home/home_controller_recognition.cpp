#include "home_controller.h"

#include "config/config_x_service.h"
#include "modules/sale/holdorder/hold_print_process.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/productselector/sales_product_selector.h"
#include "plugin_recognition.h"
#include "sf_helper.h"
#include "core/guarded_zone.h"

// Produce recognition: while the scale is connected, a new weight on it asks
// the engine which products lie there, and the grid offers them for one tap.
// The loop rests while they are shown.

namespace {

// The product list is back before the next turn can show recognised ones,
// so the slower read never covers them.
QCoro::Task<> refillThenRecognise(HomeController *home)
{
    co_await home->productModel->fillAvailableProducts(std::nullopt, std::nullopt);
    co_await home->doRecognition();
}

} // namespace

SFHelper *HomeController::recognitionEngine() const
{
    if (m_recognitionEngine)
        return m_recognitionEngine.get();
    PluginRecognition *plugin = configXService().pluginRecognition;
    return plugin ? plugin->engine() : nullptr;
}

bool HomeController::recognitionEnabled() const
{
    const PluginRecognition *plugin = configXService().pluginRecognition;
    return plugin && plugin->enabled();
}

void HomeController::startRecognition(bool force)
{
    if (m_recognitionStopped)
        return;
    startKeptAlive(doRecognition(force));
}

QCoro::Task<> HomeController::doRecognition(bool force)
{
    recognitionResultTimer.stop();
    recognitionPollTimer.stop();
    recognitionShowing = false;
    if (m_recognitionStopped)
        co_return;
    if (force) {
        const bool recognized = co_await recognize();
        if (recognized)
            co_return;
    } else {
        if (!scale().isConnected())
            co_return;
        const Decimal asked = co_await scale().askWeightAsync();
        const double weight = asked.toDouble();
        if (m_recognitionStopped)
            co_return;
        if (weight > 0) {
            if (weight != lastWeight) {
                lastWeight = weight;
                const bool recognized = co_await recognize();
                if (recognized)
                    co_return;
            }
        } else {
            lastWeight = 0;
        }
    }
    if (m_recognitionStopped)
        co_return;
    recognitionPollTimer.start(recognitionPollMs, [this] { startRecognition(); });
}

QCoro::Task<bool> HomeController::recognize()
{
    dialogs().showLoading(SalesText("Recognizing..."));
    SFHelper *engine = recognitionEngine();
    // GCC 12 miscompiles a co_await inside a conditional expression.
    Json answer = Json::object();
    if (engine)
        answer = co_await engine->recognize();
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (m_recognitionStopped || !answer.is_object() || data == answer.end()) {
        dialogs().dismissLoading();
        co_return false;
    }
    QStringList codes;
    if (data->is_array()) {
        for (const Json &entry : *data) {
            if (entry.is_object() && entry.contains("code"))
                codes.append(PosJson::toQString(entry.at("code")));
        }
    }
    if (!codes.isEmpty())
        co_await productModel->showAIRecognizedProducts(codes);
    else
        dialogs().snackBar(SalesText("AI"), SalesText("Nothing matched"));
    if (!m_recognitionStopped) {
        recognitionShowing = true;
        recognitionResultTimer.start(recognitionShowMs, [this] { endRecognitionDisplay(); });
    }
    dialogs().dismissLoading();
    co_return true;
}

void HomeController::endRecognitionDisplay()
{
    recognitionResultTimer.stop();
    recognitionShowing = false;
    lastWeight = 0;
    if (m_recognitionStopped)
        return;
    startKeptAlive(refillThenRecognise(this));
}

void HomeController::afterRecognizedPick(const MaterialInfoBrief &product)
{
    if (SFHelper *engine = recognitionEngine()) {
        const Json pick{{"code", product.materialCode.value_or(QString()).toStdString()},
                        {"name", product.materialName.value_or(QString()).trimmed().toStdString()}};
        // The engine learns from the pick; nobody waits for its answer.
        GuardedZone::start([](SFHelper *helper, Json data) -> QCoro::Task<> {
            (void)co_await helper->confirm(std::move(data));
        }(engine, pick));
    }
    recognitionShowing = false;
    recognitionResultTimer.stop();
    startKeptAlive(productModel->fillAvailableProducts(std::nullopt, std::nullopt));
    recognitionPollTimer.stop();
    // The same weight counts as new then.
    recognitionPollTimer.start(recognitionPickRestartMs, [this] {
        lastWeight = 0;
        startRecognition();
    });
}

QCoro::Task<> HomeController::reloadProducts()
{
    (void)co_await refreshProducts();
}

// The hold ticket: after a manual hold the phone layout offers to print it.
void HomeController::offerHoldTicket(QString billNumberCode)
{
    if (!layoutMobile)
        return;
    startKeptAlive(askHoldTicket(std::move(billNumberCode)));
}

QCoro::Task<> HomeController::askHoldTicket(QString billNumberCode)
{
    // Each await on its own statement: GCC 12 mishandles an await nested in
    // a condition whose branch awaits again.
    const SalesText question("need_bill_print_tips");
    const bool print = co_await dialogs().confirm(question);
    if (!print)
        co_return;
    QCoro::Task<> printing = doHoldPrint(billNumberCode, std::nullopt, m_dialogs);
    co_await std::move(printing);
}
