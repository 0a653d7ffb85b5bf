/*
 * Opens the Consillion payment view or settings dialog in a desktop or phone sized window,
 * captures a picture, and checks that the visible buttons lie inside the window and are tall
 * enough. The JSON builders describe one machine and are parsed by the plug-in's own fromJson
 * functions, so the view gets the same types as in use. The test body registers a LayerHost, opens
 * the screen that the parameter names, captures it and then measures it. The window has to have
 * its final size before a layer is opened, because the layer copies the window's rectangle once.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "vendors/consillion/consillion_settings_dialog.h"
#include "vendors/consillion/views/transaction_view.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace consillion_view_screenshot {

using namespace payment::consillion;

// The application's overlay layer in small: a full-window view covers the
// window, any other entry is a card in the middle of a dimmed window.
class LayerHost final : public payment::PaymentUiHost {
public:
    explicit LayerHost(QWidget *window)
        : m_window(window)
    {
    }
    class Entry final : public payment::PaymentUiEntry {
    public:
        explicit Entry(QWidget *layer)
            : m_layer(layer)
        {
        }
        void close() override
        {
            // A second close does nothing, so finished is emitted once. The flag is cleared before
            // the delete and the signal, so a slot that calls close again or asks isOpen already
            // finds the entry closed.
            if (!m_open)
                return;
            m_open = false;
            // The content is a child of the layer and is deleted with it. If the window has
            // destroyed the layer first, the QPointer is null and the delete has no effect.
            delete m_layer.data();
            emit finished();
        }
        bool isOpen() const override { return m_open; }

    private:
        QPointer<QWidget> m_layer;
        bool m_open = true;
    };

    // Takes ownership of the content by making it a child of the new layer. The page argument is
    // ignored: the layer is laid over m_window whatever page asked for it.
    std::shared_ptr<payment::PaymentUiEntry> openModal(QPointer<QWidget>, QWidget *content) override
    {
        auto *layer = new QWidget(m_window);
        layer->setObjectName(QStringLiteral("layer"));
        layer->setAttribute(Qt::WA_StyledBackground);
        layer->setGeometry(m_window->rect());
        auto *layout = new QVBoxLayout(layer);
        content->setParent(layer);
        // The property is read once, here, so a caller has to set it on the content before calling
        // openModal.
        if (content->property(payment::PaymentUiHost::fullWindowProperty).toBool()) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(content);
        } else {
            // The selector names the layer, so the dim colour does not spread to the card's own
            // widgets, as a bare QWidget rule would.
            layer->setStyleSheet(QStringLiteral("QWidget#layer { background: rgba(0,0,0,90); }"));
            // Qt paints a style sheet background on a custom QWidget subclass only with this
            // attribute set, unless the subclass draws it itself.
            content->setAttribute(Qt::WA_StyledBackground);
            // The rule is built from the content's object name, so the content needs its name
            // before it is opened for the white card to appear.
            content->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border-radius: 8px; }")
                                       .arg(content->objectName()));
            // Leaves 16 pixels on both sides of a narrow window: 390 wide gives min(480, 358) =
            // 358, while 1280 wide gives the full 480.
            content->setMaximumWidth(std::min(480, m_window->width() - 32));
            layout->addWidget(content, 0, Qt::AlignCenter);
        }
        layer->show();
        return std::make_shared<Entry>(layer);
    }
    void showLoading(const QString &) override {}
    void dismissLoading() override {}
    QWidget *overlayParent(QPointer<QWidget> page) override { return page ? page.data() : m_window; }

private:
    // Not owned. The window has to outlive the host, which the test gets by declaring the window
    // first.
    QWidget *m_window;
};

enum class Screen { running, owed, withdrawalFaulted, settings, settingsInvalid };

struct ViewShot {
    ScreenshotShot shot;
    Screen screen;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ViewShot. Without it a failing case would be printed as raw bytes.
void PrintTo(const ViewShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// A machine with notes, coins and a cassette, one stock empty.
Json contentShown()
{
    const auto stock = [](int index, double value, const char *type, qint64 quantity) {
        // The extra braces make the array hold one object with two keys. With one pair fewer it
        // would hold two key and value pairs as separate elements.
        return Json{{"content", Json::array({{{"denomination",
                                               {{"currency", "AUD"}, {"value", value}, {"cashType", type}}},
                                              {"quantity", quantity}}})},
                    {"stockIndex", index}};
    };
    return Json{{"deviceContent", Json::array({stock(1, 5, "banknote", 12), stock(2, 10, "banknote", 8),
                                               stock(3, 20, "banknote", 0), stock(4, 50, "banknote", 3),
                                               stock(5, 100, "banknote", 4), stock(11, 0.5, "coin", 40),
                                               stock(12, 1, "coin", 25), stock(13, 2, "coin", 60)})},
                {"isPartial", false}};
}

Json deviceShown()
{
    // The ids repeat the stockIndex values of contentShown, 1 to 5 for notes and 11 to 13 for
    // coins, so a stock added there needs its state here. The statuses are not derived from the
    // quantities: stock 4 is "full" with 3 notes.
    const auto state = [](int id, const char *status, const char *type) {
        return Json{{"id", id}, {"status", status}, {"stockType", type}, {"cashMediaType", "cash"}};
    };
    const auto module = [](const char *status) {
        return Json{{"errorArea", "none"},     {"deviceErrorCode", "0"},   {"coverOpened", false},
                    {"acceptorOpened", false}, {"cleaningNecessary", false}, {"inTrayStatus", "empty"},
                    {"outTrayStatus", "empty"}, {"status", status}};
    };
    // The lambda returns a fresh object, so the hopper door key is added to the coin module alone.
    Json coins = module("warning");
    coins["hoppersDoorOpened"] = false;
    return Json{{"deviceStatus",
                 {{"globalStatus", "ok"},
                  {"errorCode", 0},
                  {"blockingError", false},
                  {"inspectionRequired", false},
                  {"banknotesModuleStatus", module("ok")},
                  {"coinsModuleStatus", coins},
                  {"stocksStatus", Json::array({state(1, "ok", "recycler"), state(2, "nearEmpty", "recycler"),
                                                state(3, "ok", "recycler"), state(4, "full", "recycler"),
                                                state(5, "ok", "cassette"), state(11, "ok", "hopper"),
                                                state(12, "nearFull", "hopper"), state(13, "full", "hopper")})}}},
                {"operationsAvailability", Json::object()},
                {"resolutionGifURL", ""}};
}

Json alertsShown()
{
    // Quantities carry a sign: the alerts cover two five-dollar notes too few as -2 and three
    // two-dollar coins too many as 3.
    const auto alert = [](double value, const char *type, qint64 quantity) {
        return Json{{"machineId", 1},
                    {"denomination", {{"currency", "AUD"}, {"value", value}, {"cashType", type}}},
                    {"quantity", quantity}};
    };
    return Json::array({alert(5, "banknote", -2), alert(2, "coin", 3), alert(10, "banknote", -1)});
}

// Builds the snapshot by way of the parsed status, so the status word and the display lines come
// from the same JSON. The amounts are not checked against each other here; callers have to pass
// figures that agree.
OperationSnapshot paymentSnapshot(const char *status, const char *phase, double deposited,
                                  double dispensed, double missing, const char *error)
{
    const Json json{{"paymentStatus", phase},
                    {"depositTotal", Json::array({{{"currency", "AUD"}, {"amount", deposited}}})},
                    {"dispenseTotal", Json::array({{{"currency", "AUD"}, {"amount", dispensed}}})},
                    {"missingAmount", {{"currency", "AUD"}, {"amount", missing}}},
                    {"status", status},
                    {"errorDescription", error}};
    OperationSnapshot snapshot;
    snapshot.payment = PaymentOperationStatus::fromJson(json);
    snapshot.status = snapshot.payment->status;
    snapshot.lines = snapshot.payment->getDisplay();
    return snapshot;
}

class ConsillionViewScreenshot : public ::testing::TestWithParam<ViewShot> {};

TEST_P(ConsillionViewScreenshot, TheScreenFitsTheWindow)
{
    const ViewShot &param = GetParam();
    ScopedFakeClock clock;
    QWidget window;
    ScreenshotTool::prepare(&window, param.shot);
    window.resize(param.shot.size);
    LayerHost host(&window);
    // The registered pointer refers to a local object, so it is cleared again at the end of the
    // test.
    payment::setPaymentUiHost(&host);

    std::unique_ptr<ConsillionSettingsDialog> settings;
    std::shared_ptr<payment::PaymentUiEntry> entry;
    QPointer<TransactionView> view;
    const DeviceContentResponse content = DeviceContentResponse::fromJson(contentShown());
    const DeviceStatusResponse device = DeviceStatusResponse::fromJson(deviceShown());
    QList<ContentAlert> alerts;
    for (const Json &alert : alertsShown())
        alerts.append(ContentAlert::fromJson(alert));
    // Opens a transaction view over the full window and keeps a QPointer to it. The settings cases
    // do not come through here, which leaves view null for them.
    const auto openView = [&](bool cancelOffered, double amount) {
        TransactionView::Inputs inputs;
        inputs.cancelOffered = cancelOffered;
        inputs.amount = amount;
        auto *made = new TransactionView(std::move(inputs));
        made->setProperty(payment::PaymentUiHost::fullWindowProperty, true);
        view = made;
        entry = host.openModal(&window, made);
    };
    switch (param.screen) {
    case Screen::running:
        openView(true, 42.5);
        // The figures agree with the amount given to openView: 42.50 less 20 deposited leaves
        // 22.50 missing.
        view->showState(paymentSnapshot("running", "depositRunning", 20, 0, 22.5, "noError"), content,
                        alerts, device);
        break;
    case Screen::owed:
        openView(true, 25);
        // A price of 25 with 50 deposited calls for 25 in change. 20 was dispensed before the
        // command failed, so 5 is still owed to the customer.
        view->showState(paymentSnapshot("faulted", "depositDone", 50, 20, 0, "commandFailed"), content,
                        {}, device);
        break;
    // The braces are required: without them the later case labels would jump past the
    // initialisation of snapshot, which C++ rejects.
    case Screen::withdrawalFaulted: {
        openView(false, 0);
        OperationSnapshot snapshot;
        snapshot.withdrawal = WithdrawOperationStatus::fromJson(
            Json{{"dispenseStatus", "jammed"}, {"status", "faulted"}, {"errorDescription", "partialDispensation"}});
        // Set by hand to the same word as in the JSON above, since this snapshot is not built by
        // paymentSnapshot.
        snapshot.status = "faulted";
        snapshot.lines = snapshot.withdrawal->getDisplay();
        view->showState(snapshot, content, alerts, device);
        break;
    }
    case Screen::settings:
    case Screen::settingsInvalid:
        settings = std::make_unique<ConsillionSettingsDialog>(
            param.screen == Screen::settings ? QStringLiteral("192.168.1.40:8443") : QString(),
            [](const QString &) {});
        settings->open(&window);
        // Saving with the empty address happens before the capture, so the picture shows how the
        // dialog looks after that attempt.
        if (param.screen == Screen::settingsInvalid)
            settings->save();
        break;
    }
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        // isVisibleTo asks whether the button would show if the window did, so hidden buttons are
        // skipped even if the window itself is not on screen.
        if (!button->isVisibleTo(&window))
            continue;
        // The button's corner is mapped to window coordinates first, as its own position is
        // relative to its parent. At a width of 390, a button 200 wide starting at 200 would fail.
        EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())))
            << button->text().toStdString();
        EXPECT_GE(button->height(), 44) << button->text().toStdString();
    }
    if (view) {
        // The owed screen was opened with cancelOffered true and still has to hide Cancel, so the
        // operation's state counts and not just the input.
        EXPECT_EQ(view->cancelShown(), param.screen == Screen::running);
        EXPECT_EQ(view->exitShown(), param.screen != Screen::running);
    }
    // Dropping the entry does not close it. The layer stays a child of the window and goes with
    // it.
    entry.reset();
    payment::setPaymentUiHost(nullptr);
}

const QSize s_desktop(1280, 800);
const QSize s_phone(390, 844);

// The shot name also becomes the test name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Consillion, ConsillionViewScreenshot,
    ::testing::Values(
        ViewShot{{"payment_consillion_running_desktop", s_desktop}, Screen::running},
        ViewShot{{"payment_consillion_running_phone", s_phone}, Screen::running},
        ViewShot{{"payment_consillion_owed_desktop", s_desktop}, Screen::owed},
        ViewShot{{"payment_consillion_owed_phone", s_phone}, Screen::owed},
        ViewShot{{"payment_consillion_withdrawal_faulted_desktop", s_desktop}, Screen::withdrawalFaulted},
        ViewShot{{"payment_consillion_withdrawal_faulted_phone", s_phone}, Screen::withdrawalFaulted},
        ViewShot{{"payment_consillion_settings_desktop", s_desktop}, Screen::settings},
        ViewShot{{"payment_consillion_settings_invalid_phone", s_phone}, Screen::settingsInvalid}),
    [](const ::testing::TestParamInfo<ViewShot> &info) { return info.param.shot.name.toStdString(); });

} // namespace consillion_view_screenshot
} // namespace
