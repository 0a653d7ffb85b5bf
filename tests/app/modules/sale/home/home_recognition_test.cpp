#include "support/sales/sales_grid_fixture.h"

#include "common/secret_store.h"
#include "plugin_recognition.h"
#include "sf_helper.h"
#include "support/event_loop_wait.h"
#include "support/recognition_sim/recognition_sim_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
namespace home_recognition_test {

const QString s_token = QStringLiteral("aG9tZS1yZWNvZ25pdGlvbi10ZXN0LXRva2VuLW9ubHktZm9yLXRoZS1zYWxlcy1zY3JlZW4tdGVzdHM=");

// The sales screen over a connected scale that answers scripted weights,
// and the recognition simulator as the engine, naming the shop's products
// (or none) on the fake clock.
class HomeRecognitionTest : public SalesGridFixture {
protected:
    void SetUp() override
    {
        SalesGridFixture::SetUp();
        if (HasFatalFailure())
            return;
        SecretStore::setInstance(std::make_shared<FileSecretStore>(path("secrets.json")));
        SecretStore::instance().write(QStringLiteral("recognition/appAuth"), s_token);
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        QDir().mkpath(path("tmp"));
        configXService().pluginRecognition->settings.enabled = true;
        scale->connected = true;
        home->initLayout(QSize(1194, 834), false);
        ASSERT_TRUE(awaitTask(home->refreshProducts()));
    }
    void TearDown() override
    {
        home.reset();
        FakeClock::drainEvents();
        helper.reset();
        sim.stop();
        SecretStore::setInstance(nullptr);
        qputenv("TMPDIR", m_oldTmp);
        SalesGridFixture::TearDown();
    }

    // The simulator names these codes, in turn, at most five at a time.
    void startEngine(const QStringList &catalogue)
    {
        QFile file(path("catalogue.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonArray::fromStringList(catalogue)).toJson());
        file.close();
        port = sim.start(s_token, {QStringLiteral("--catalogue"), path("catalogue.json")});
        ASSERT_NE(port, 0);
        helper = std::make_shared<SFHelper>(std::make_shared<RunningEngine>(), port, RecognitionTimeouts{0, 0, 0, 0});
        awaitTask(helper->init());
        ASSERT_TRUE(helper->connected());
        home->setRecognitionEngine(helper);
    }

    Json admin(const QByteArray &method, const QString &route, const Json &body = Json())
    {
        return sim.admin(method, route, body);
    }
    // The engine's record of one command: 200 recognise, 201 confirm.
    std::vector<Json> commands(int cmd) { return sim.commands(cmd); }
    int recognitions() { return int(commands(200).size()); }

    // Moves the clock on and waits until the turn it started has ended: the
    // scale was asked that often and the overlay is down.
    void passAndTurn(qint64 ms, int weightsAsked)
    {
        clock.clock().advance(ms);
        EXPECT_TRUE(spinUntil([&] { return scale->asked == weightsAsked && dialogs->loadingDepth() == 0
                                           && (home->recognitionPollTimer.isActive()
                                               || home->recognitionResultTimer.isActive()); }))
            << "scale asked " << scale->asked;
    }

    RecognitionSimProcess sim;
    QByteArray m_oldTmp;
    quint16 port = 0;
    std::shared_ptr<SFHelper> helper;
};

TEST_F(HomeRecognitionTest, ANewWeightIsRecognisedOnceAndAgainAfterTheScaleWasEmptied)
{
    startEngine({QStringLiteral("SP1")});
    // The engine answers without "data": nothing is shown and the loop polls on.
    admin("POST", QStringLiteral("faults"), Json{{"status", 7}});
    scale->weights = {0.5, 0.5, 0.0, 0.5};
    awaitTask(home->doRecognition());
    EXPECT_EQ(scale->asked, 1);
    EXPECT_EQ(recognitions(), 1);
    EXPECT_TRUE(home->recognitionPollTimer.isActive());
    passAndTurn(HomeController::recognitionPollMs, 2);
    EXPECT_EQ(recognitions(), 1);
    passAndTurn(HomeController::recognitionPollMs, 3);
    EXPECT_DOUBLE_EQ(home->lastWeight, 0.0);
    passAndTurn(HomeController::recognitionPollMs, 4);
    EXPECT_EQ(recognitions(), 2);
    EXPECT_FALSE(home->recognitionShowing);
    EXPECT_EQ(dialogs->loadingTexts, (QStringList{QStringLiteral("Recognizing..."), QStringLiteral("Recognizing...")}));
    EXPECT_TRUE(dialogs->snackBars.isEmpty());
    EXPECT_TRUE(home->productModel->materialCodes == std::nullopt || home->productModel->materialCodes->isEmpty());
}

TEST_F(HomeRecognitionTest, TheGridShowsTheNamedProductsRestsAndAPickIsConfirmed)
{
    startEngine({QStringLiteral("SP3"), QStringLiteral("SP1")});
    const QStringList all = gridCodes();
    scale->weights = {0.456};
    awaitTask(home->doRecognition());
    ASSERT_TRUE(home->recognitionShowing);
    QStringList shown = gridCodes();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("SP1"), QStringLiteral("SP3")}));
    // It rests: no poll while the result shows.
    EXPECT_FALSE(home->recognitionPollTimer.isActive());
    clock.clock().advance(HomeController::recognitionShowMs - 1000);
    FakeClock::drainEvents();
    EXPECT_TRUE(home->recognitionShowing);
    EXPECT_EQ(scale->asked, 1);

    // At 20 s the grid goes back and the weight still there counts as new.
    scale->weights = {0.456};
    passAndTurn(1000, 2);
    EXPECT_EQ(recognitions(), 2);
    ASSERT_TRUE(home->recognitionShowing);

    // A tap on a shown product: the line, the pick reported, the grid back,
    // and the loop on again 3 s later.
    const std::optional<MaterialInfoBrief> milk = awaitTask(home->fetchProductByItemCode(QStringLiteral("SP1")));
    ASSERT_TRUE(milk);
    EXPECT_TRUE(awaitTask(home->onProductSelected(milk, QStringLiteral("EA"), QStringLiteral("SP1-V"))));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_FALSE(home->recognitionShowing);
    EXPECT_FALSE(home->recognitionResultTimer.isActive());
    // The product list comes back.
    EXPECT_TRUE(spinUntil([&] { return gridCodes() == all; })) << gridCodes().join(u',').toStdString();
    EXPECT_TRUE(spinUntil([&] { return commands(201).size() == 1; }));
    EXPECT_EQ(commands(201).front().at("data"), (Json{{"code", "SP1"}, {"name", "Milk"}}));
    scale->weights = {0.456};
    clock.clock().advance(HomeController::recognitionPickRestartMs - 1000);
    FakeClock::drainEvents();
    EXPECT_EQ(scale->asked, 2);
    passAndTurn(1000, 3);
    EXPECT_EQ(recognitions(), 3);
    EXPECT_TRUE(home->recognitionShowing);
}

TEST_F(HomeRecognitionTest, AForcedRunNeedsNoScaleAndAnEmptyAnswerSaysNothingMatched)
{
    startEngine({});
    scale->connected = false;
    awaitTask(home->doRecognition(true));
    EXPECT_EQ(scale->asked, 0);
    EXPECT_EQ(recognitions(), 1);
    EXPECT_EQ(dialogs->snackBars, QStringList{QStringLiteral("AI: Nothing matched")});
    // An empty answer still counts: the loop rests for the display's time.
    EXPECT_TRUE(home->recognitionShowing);
    clock.clock().advance(HomeController::recognitionShowMs);
    FakeClock::drainEvents();
    settle();
    // Then no scale: no poll follows.
    EXPECT_FALSE(home->recognitionShowing);
    EXPECT_FALSE(home->recognitionPollTimer.isActive());
    EXPECT_FALSE(home->recognitionResultTimer.isActive());
    EXPECT_EQ(recognitions(), 1);
}

TEST_F(HomeRecognitionTest, CancellingTheOrderEndsTheDisplayAndRestartsAtOnce)
{
    numberOrders();
    startEngine({QStringLiteral("SP1")});
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    scale->weights = {0.5};
    awaitTask(home->doRecognition());
    ASSERT_TRUE(home->recognitionShowing);
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("cancel_sales_message"));
    scale->weights = {0.5};
    EXPECT_TRUE(awaitTask(home->cancelSales()));
    EXPECT_FALSE(home->recognitionShowing);
    // At once, not after the display's time, and the weight still there
    // counts as new again.
    EXPECT_TRUE(spinUntil([&] { return scale->asked == 2 && home->recognitionShowing; }));
    EXPECT_EQ(recognitions(), 2);
}

TEST_F(HomeRecognitionTest, AfterCloseNoTimerFiresAndNothingTouchesTheController)
{
    startEngine({QStringLiteral("SP1")});
    // One screen rests on a shown result, the other polls.
    struct Case {
        const char *name;
        QList<double> weights;
    };
    for (const Case &c : {Case{"showing", {0.5}}, Case{"polling", {0.0}}}) {
        SCOPED_TRACE(c.name);
        makeHome();
        home->setRecognitionEngine(helper);
        scale->asked = 0;
        scale->weights = c.weights;
        awaitTask(home->doRecognition());
        ASSERT_TRUE(home->recognitionPollTimer.isActive() || home->recognitionResultTimer.isActive());
        const int asked = recognitions();
        awaitTask(home->close());
        EXPECT_FALSE(home->recognitionPollTimer.isActive());
        EXPECT_FALSE(home->recognitionResultTimer.isActive());
        scale->weights = {0.7, 0.8};
        clock.clock().advance(HomeController::recognitionShowMs * 2);
        FakeClock::drainEvents();
        EXPECT_EQ(scale->asked, 1);
        EXPECT_EQ(recognitions(), asked);
        // Nor does the grid's button start a turn on the closed screen.
        home->startRecognition(true);
        FakeClock::drainEvents();
        EXPECT_EQ(recognitions(), asked);
    }
}

} // namespace home_recognition_test
} // namespace
