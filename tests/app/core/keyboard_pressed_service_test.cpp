#include "core/keyboard_pressed_service.h"

#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"

#include "support/fake_clock.h"
#include "support/key_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace keyboard_pressed_service_test {

using namespace key_steps;

class KeyboardPressedServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        scanInput = new QLineEdit(&window);
        otherField = new QLineEdit(&window);
        layout->addWidget(scanInput);
        layout->addWidget(otherField);
        ASSERT_TRUE(showActive(window));

        service = std::make_unique<KeyboardPressedService>();
        service->requestFocus(scanInput);
        service->startListen();
        m_scans = EventBusUtil::listen<QivScanTextEvent>(
            [this](const QivScanTextEvent &event) { scans.append(event.text); });
    }

    void TearDown() override { service.reset(); }

    void play(const std::vector<Step> &steps, QWidget *target = nullptr)
    {
        playKeys(clock.clock(), steps, &window, target);
    }

    ScopedFakeClock clock;
    QWidget window;
    QLineEdit *scanInput = nullptr;
    QLineEdit *otherField = nullptr;
    std::unique_ptr<KeyboardPressedService> service;
    QStringList scans;

private:
    EventSubscription m_scans;
};

TEST_F(KeyboardPressedServiceTest, turnsKeyBurstsIntoScans)
{
    const BurstCase cases[] = {
        {"quick burst", {'1', Pause{100}, '2', Pause{100}, '3', Pause{100}, enter}, {"123"}},
        {"pause over 300 ms starts a new code", {'1', Pause{400}, '2', enter}, {"2"}},
        {"a pause of exactly 300 ms joins", {'1', Pause{300}, '2', enter}, {"12"}},
        {"enter alone", {enter}, {}},
        {"keypad enter", {'7', Key{Qt::Key_Enter}}, {"7"}},
        {"two codes", {'1', '2', enter, '3', '4', enter}, {"12", "34"}},
        {"left shift", {'1', Key{Qt::Key_Shift, x11LeftShift}, '2', enter}, {"12"}},
        {"right shift", {'1', Key{Qt::Key_Shift, x11RightShift}, '2', enter}, {"12"}},
        {"control keys",
         {'1', Key{Qt::Key_Up}, Key{Qt::Key_Delete}, Key{Qt::Key_Backspace}, Key{Qt::Key_Escape},
          Key{Qt::Key_CapsLock}, Key{Qt::Key_NumLock}, Key{Qt::Key_Control}, Key{Qt::Key_Alt}, '2',
          enter},
         {"12"}},
        {"space", {'1', ' ', '2', enter}, {"12"}},
        {"letters", {'A', 'b', '9', enter}, {"Ab9"}},
    };
    for (const BurstCase &burst : cases) {
        SCOPED_TRACE(burst.name);
        scans.clear();
        // Each case starts after a long quiet spell, as a fresh scan does.
        clock->advance(1'000);
        service->clearText();
        scanInput->setFocus();
        play(burst.steps);
        EXPECT_EQ(scans, burst.codes);
    }
}

TEST_F(KeyboardPressedServiceTest, collectsNothingWhileNotListening)
{
    service->cancelListen();
    play({'1', '2', enter});
    EXPECT_TRUE(scans.isEmpty());

    service->startListen();
    play({'3', enter});
    EXPECT_EQ(scans, QStringList({"3"}));
    EXPECT_EQ(service->listenGeneration(), 2);
}

TEST_F(KeyboardPressedServiceTest, keysCountOnlyWhileTheScanInputHasTheFocus)
{
    otherField->setFocus();
    QTest::keyClicks(otherField, QStringLiteral("42"));
    play({enter}, otherField);
    // The field elsewhere gets its keys as usual and no scan is made.
    EXPECT_EQ(otherField->text(), QStringLiteral("42"));
    // Keys that reach the scan input while it lacks the focus do not count.
    play({'9', enter}, scanInput);
    EXPECT_TRUE(scans.isEmpty());

    scanInput->setFocus();
    play({'5', enter});
    EXPECT_EQ(scans, QStringList({"5"}));
}

TEST_F(KeyboardPressedServiceTest, keysCountOnlyWhileOurWindowIsActive)
{
    QWidget elsewhere;
    ASSERT_TRUE(showActive(elsewhere));

    play({'1', enter}, scanInput);
    EXPECT_TRUE(scans.isEmpty());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    scanInput->setFocus();
    play({'2', enter});
    EXPECT_EQ(scans, QStringList({"2"}));
}

TEST_F(KeyboardPressedServiceTest, aKeyPropagatingToParentsCountsOnce)
{
    service->requestFocus(focusKeyIgnoringWidget(&window));
    play({'8', enter});
    EXPECT_EQ(scans, QStringList({"8"}));
}

TEST_F(KeyboardPressedServiceTest, requestScanFocusChangesNothingWhenTheScanInputHasIt)
{
    ASSERT_TRUE(scanInput->hasFocus());
    const int pending = clock->pendingTimers();
    service->requestScanFocus(otherField);
    EXPECT_TRUE(scanInput->hasFocus());
    EXPECT_EQ(clock->pendingTimers(), pending);
}

TEST_F(KeyboardPressedServiceTest, requestScanFocusTakesTheFocusAndHandsItBack300msLater)
{
    otherField->setFocus();
    ASSERT_TRUE(otherField->hasFocus());
    service->requestScanFocus(otherField);

    EXPECT_FALSE(otherField->hasFocus());
    EXPECT_FALSE(scanInput->hasFocus());
    clock->advance(299);
    EXPECT_FALSE(scanInput->hasFocus());
    clock->advance(1);
    EXPECT_TRUE(scanInput->hasFocus());

    play({'6', enter});
    EXPECT_EQ(scans, QStringList({"6"}));
}

TEST_F(KeyboardPressedServiceTest, aScanInputGoneBeforeTheHandBackIsLeftAlone)
{
    otherField->setFocus();
    service->requestScanFocus(otherField);
    delete scanInput;
    scanInput = nullptr;

    clock->advance(300);
    EXPECT_EQ(service->scanInput(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(KeyboardPressedServiceTest, feedsTheSameCollectionFromKeyMessages)
{
    const auto message = [](const QString &characters, int keyCode) {
        QVariantMap map;
        map.insert(QStringLiteral("characters"), characters);
        map.insert(QStringLiteral("keyCode"), keyCode);
        return map;
    };
    service->receivedPressesEndedMessage(message(QStringLiteral("4"), 52));
    // Absent entries read as "" and 0: nothing to add.
    service->receivedPressesEndedMessage(QVariantMap());
    service->receivedPressesEndedMessage(message(QStringLiteral("Shift Left"), 160));
    service->receivedPressesEndedMessage(message(QStringLiteral("2"), 50));
    service->receivedPressesEndedMessage(message(QString(), 13));
    FakeClock::drainEvents();
    EXPECT_EQ(scans, QStringList({"42"}));
}

TEST(KeyboardPressedServiceKeys, mapsQtKeysToTheTerminalsKeyCodes)
{
    struct Case {
        Qt::Key key;
        quint32 scanCode;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Return, 0, 13},   {Qt::Key_Enter, 0, 13},     {Qt::Key_Shift, 0, 16},
        {Qt::Key_Shift, 50, 160},  {Qt::Key_Shift, 62, 161},   {Qt::Key_CapsLock, 0, 20},
        {Qt::Key_NumLock, 0, 144}, {Qt::Key_5, 14, 53},        {Qt::Key_A, 38, 65},
        {Qt::Key_F1, 67, 0},       {Qt::Key_exclamdown, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.scanCode, 0, 0);
        EXPECT_EQ(KeyboardPressedService::virtualKeyCode(event), c.code);
    }
}

} // namespace keyboard_pressed_service_test
} // namespace
