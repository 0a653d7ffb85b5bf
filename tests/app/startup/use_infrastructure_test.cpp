/*
 * Checks how the infrastructure wiring carries the configuration into the options, the sync lists
 * and the event handlers. The fixture tests fire events on the bus and then look at the options or
 * at the recording configuration. A separate test replaces the reset with a slow one on the fake
 * clock, to count how many resets a burst of changes causes. The last test checks the redaction
 * keys as they stand in the complete program.
 */
#include "app/startup/app_infrastructure_fixture.h"
#include "common/logging/log_redaction.h"
#include "common/clock.h"
#include "data/infrastructure/default_sync_tables.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_menu_item_dto.h"
#include "dataservices/data_service_manager.h"
#include "data/application/data_sync/master_sync_events.h"
#include "event_bus/infrastructure_events.h"
#include "provider/data_header.h"
#include "startup/infra_global.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"

#include <QSet>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
namespace use_infrastructure_test {

using ::testing::Contains;
using ::testing::HasSubstr;

// Keeps the order and any duplicates of the definitions.
QStringList namesOf(const QList<SyncDataDefine> &defines)
{
    QStringList names;
    for (const SyncDataDefine &define : defines)
        names.append(define.tableName);
    return names;
}

class UseInfrastructureTest : public AppInfrastructureFixture {
protected:
    // Fires one option change and waits until one more reset has finished. The count is read
    // before the event, as a reset that ended sooner would otherwise be missed.
    void resetOnce()
    {
        const int before = m_infrastructure->resets().finishedRuns();
        EventBusUtil::fire(InfraOptionRelateChangedEvent());
        ASSERT_TRUE(spinUntil(
            [this, before] { return m_infrastructure->resets().finishedRuns() == before + 1; }));
    }
};

TEST_F(UseInfrastructureTest, RegistersTheMenuTablesTheTokenHookAndTheSyncLists)
{
    EXPECT_TRUE(dataServiceManager().getRegisteredDataService(QStringLiteral("gy-custommenugroup")));
    EXPECT_TRUE(dataServiceManager().getRegisteredDataService(QStringLiteral("gy-custommenuitem")));
    EXPECT_EQ(dataServiceManager().getRegisteredDataTableName<CustomMenuItemDTO>(),
              "gy_custommenuitem");
    EXPECT_TRUE(bool(DataHeader::beforeBuildHeaders));
    // The list has to be set and empty, which is not the same as having no value.
    ASSERT_TRUE(m_options->scheduleTaskSettings.extraTasks.has_value());
    EXPECT_TRUE(m_options->scheduleTaskSettings.extraTasks->empty());

    // The default runs take exactly the listed tables, the menus among them.
    const QStringList pull = DefaultSyncTables::pull();
    const QStringList push = DefaultSyncTables::push();
    EXPECT_EQ(pull.size(), 28);
    // A set drops duplicates, so 28 entries in both the list and the set mean that no table is
    // named twice.
    EXPECT_EQ(QSet<QString>(pull.begin(), pull.end()).size(), 28);
    EXPECT_EQ(push.size(), 13);
    EXPECT_EQ(QSet<QString>(push.begin(), push.end()).size(), 13);
    // Every listed table with a definition runs by default; the others that
    // do are only the engine's always-synced ones.
    const auto expectDefaults = [](const QList<SyncDataDefine> &defaults,
                                   const QList<SyncDataDefine> &listed, const QStringList &names) {
        // Checks both directions: each listed definition is among the defaults, and each default
        // is either listed or marked isDefault. An unset mark counts as false.
        const QStringList defaultNames = namesOf(defaults);
        for (const QString &name : namesOf(listed))
            EXPECT_TRUE(defaultNames.contains(name)) << name.toStdString();
        for (const SyncDataDefine &define : defaults)
            EXPECT_TRUE(names.contains(define.tableName) || define.isDefault.value_or(false))
                << define.tableName.toStdString();
    };
    expectDefaults(m_sync->_listDefaultPullDataDefines(), m_sync->_listPullDataDefines(pull), pull);
    expectDefaults(m_sync->_listDefaultPushDataDefines(), m_sync->_listPushDataDefines(push), push);
    // The menu groups travel both ways, so they must be in the pull and in the push defaults.
    EXPECT_THAT(namesOf(m_sync->_listDefaultPullDataDefines()), Contains("gy_custommenugroup"));
    EXPECT_THAT(namesOf(m_sync->_listDefaultPushDataDefines()), Contains("gy_custommenugroup"));
}

TEST_F(UseInfrastructureTest, AnOptionChangeCopiesTheConfigurationIntoTheOptions)
{
    LogCapture log;
    // A reference, so the assignments below change the configuration itself. The options take
    // these values over at the reset.
    InfraOptionValues &v = m_config->values;
    v.merchantID = QStringLiteral("M-7");
    v.deptCode = QStringLiteral("D002");
    v.deptName = QStringLiteral("Harbour");
    v.branchID = QStringLiteral("B-2");
    v.cloudServerAddress = sim().baseUrl();
    v.serverNodeAddress = QStringLiteral("https://10.0.0.5:19527");
    // A terminal without its own tables: the reset pulls nothing.
    v.providerType = ProviderTypes::remote;
    v.machineID = QStringLiteral("T9");
    v.machineSimpleFlag = QStringLiteral("P");
    v.bindChannels = QStringList{QStringLiteral("CH1"), QStringLiteral("CH2")};
    TicketPrinter printer;
    printer.printerId = QStringLiteral("P1");
    m_config->printer = printer;
    DeptBriefDTO dept;
    dept.deptCode = QStringLiteral("D002");
    m_config->dept = dept;

    resetOnce();

    EXPECT_THAT(log.text(), HasSubstr("InfraOptionRelateChangedEvent received"));
    EXPECT_EQ(m_options->merchantID, "M-7");
    EXPECT_EQ(m_options->deptCode, "D002");
    EXPECT_EQ(m_options->deptName, "Harbour");
    EXPECT_EQ(m_options->branchID, "B-2");
    EXPECT_EQ(m_options->serverNodeAddress, "https://10.0.0.5:19527");
    EXPECT_EQ(m_options->providerType, ProviderTypes::remote);
    EXPECT_EQ(m_options->deviceSettings.machineID, "T9");
    EXPECT_EQ(m_options->deviceSettings.machineSimpleFlag, "P");
    EXPECT_EQ(m_options->deviceSettings.bindChannels, v.bindChannels);
    // The test sets no sales channel, and the bound channels CH1 and CH2 must not turn up here.
    EXPECT_EQ(m_options->deviceSettings.salesChannels, QStringList{"POS-SALE"});
    // The getters read the configuration at the time of each call.
    EXPECT_FALSE(m_options->authSettings.loginCheck());
    m_config->completed = true;
    EXPECT_TRUE(m_options->authSettings.loginCheck());
    EXPECT_FALSE(m_options->parameterSettings.accInformation().has_value());
    m_config->acc = AccInformationSetting();
    EXPECT_TRUE(m_options->parameterSettings.accInformation().has_value());
    // The department comes from a task, so it has to be awaited before its code can be read.
    EXPECT_EQ(awaitTask(m_options->parameterSettings.department())->deptCode, "D002");
    EXPECT_EQ(m_options->printSettings.getMatchinePrinter()->printerId, "P1");
    // Jobs queued for a printer id find the default printer among the printers.
    ASSERT_EQ(m_options->printSettings.printers().size(), 1);
    EXPECT_EQ(m_options->printSettings.getPrinterById(QStringLiteral("P1"))->printerId, "P1");
    // No reset follows: the emptied configuration shows at the next call.
    m_config->printer.reset();
    EXPECT_TRUE(m_options->printSettings.printers().isEmpty());
}

TEST_F(UseInfrastructureTest, SyncEventsUpdateOnlyTheirOwnConfigurationValues)
{
    // No account settings stored: attendance is stored and set as off.
    m_config->attendance = true;
    EventBusUtil::fire(AccInformationSyncEvent());
    // The field is an optional, and an empty one does not equal false. The wait therefore ends
    // when off has really been stored over the true set above.
    ASSERT_TRUE(spinUntil([this] { return m_config->attendance == false; }));
    EXPECT_TRUE(m_config->acc.has_value());

    DeptBriefDTO other;
    other.deptCode = QStringLiteral("D002");
    DeptBriefDTO own;
    own.deptCode = QStringLiteral("D001");
    own.deptName = QStringLiteral("Main street");
    CustomerBrief walkIn;
    walkIn.cusCode = QStringLiteral("C-0001");
    CustomerBrief stranger;
    stranger.cusCode = QStringLiteral("C-0999");

    // One step on a shared configuration: the event to fire, then the department name and customer
    // code expected after it.
    struct Case {
        std::function<void()> fire;
        std::optional<QString> deptName;
        QString customerCode;
    };
    // The rows run in order and build on each other. D002 is another department and leaves the
    // name unset; D001 sets "Main street", which then stays. A customer for SOMEONE changes
    // nothing, the one for POS-DEFAULT-USER stores C-0001, and an empty customer for that user
    // clears the code to "".
    const Case cases[] = {
        {[&] { EventBusUtil::fire(CurrentDeptSyncEvent(other)); }, std::nullopt, "unchanged"},
        {[&] { EventBusUtil::fire(CurrentDeptSyncEvent(own)); }, "Main street", "unchanged"},
        {[&] { EventBusUtil::fire(DefaultCustomerSyncEvent("SOMEONE", stranger)); },
         "Main street", "unchanged"},
        {[&] { EventBusUtil::fire(DefaultCustomerSyncEvent("POS-DEFAULT-USER", walkIn)); },
         "Main street", "C-0001"},
        {[&] { EventBusUtil::fire(DefaultCustomerSyncEvent("POS-DEFAULT-USER", {})); },
         "Main street", ""},
    };
    for (const Case &c : cases) {
        c.fire();
        // Some rows expect no change, so there is no condition to wait for; the pending events are
        // run before the values are compared.
        FakeClock::drainEvents();
        // A missing department and a department without a name both compare as nullopt.
        EXPECT_EQ(m_config->dept ? m_config->dept->deptName : std::nullopt, c.deptName);
        EXPECT_EQ(m_config->defaultCustomerCode, c.customerCode);
    }
}

// The wiring with a reset that takes a while on the fake clock.
class SlowResetInfrastructure : public UseInfrastructure {
public:
    static constexpr qint64 resetMs = 50;

    explicit SlowResetInfrastructure(std::shared_ptr<InfraConfigBridge> config)
        : UseInfrastructure(std::move(config))
    {
        // Subscribes in the constructor, so a test has just to create the object before it fires
        // events.
        _subscribeEvents();
    }

    int completed = 0;
    int running = 0;
    int mostAtOnce = 0;

protected:
    QCoro::Task<> _resetOptions() override
    {
        // The reset counts itself before the maximum is taken. One at a time gives 1; a second
        // that started during the delay would raise it to 2.
        mostAtOnce = std::max(mostAtOnce, ++running);
        co_await clockDelay(resetMs);
        --running;
        ++completed;
    }
};

TEST(UseInfrastructureResetTest, ChangesDuringAResetAreServedByOneMoreResetAfterIt)
{
    // One change comes before the first gap, so a list of n gaps stands for n + 1 changes.
    struct Case {
        QList<qint64> gapsMs; // between the option changes
        int resets;
    };
    // A reset lasts 50 ms. With {10, 10} the changes come at 0, 10 and 20; the first reset runs
    // until 50 and a single one serves both others until 100. With {60, 10} they come at 0, 60 and
    // 70: resets run from 0 to 50 and from 60 to 110, and the change at 70 needs a third.
    const Case cases[] = {
        {{10}, 2},       // two changes 10 ms apart
        {{10, 10}, 2},   // three changes within one reset
        {{60}, 2},       // the second after the first reset ended
        {{60, 10}, 3},
    };
    for (const Case &c : cases) {
        // Clock, options and wiring are made anew for each case, so the counters start at zero.
        // The clock is declared first and so outlives the wiring, whose resets wait on it.
        ScopedFakeClock clock;
        ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        SlowResetInfrastructure wiring(std::make_shared<RecordingStartupConfig>());
        EventBusUtil::fire(InfraOptionRelateChangedEvent());
        FakeClock::drainEvents();
        for (qint64 gap : c.gapsMs) {
            clock->advance(gap);
            EventBusUtil::fire(InfraOptionRelateChangedEvent());
            FakeClock::drainEvents();
        }
        // 500 ms is room for ten resets in a row, while the longest case needs three. A surplus
        // reset would finish as well and show in the count.
        clock->advance(10 * SlowResetInfrastructure::resetMs);
        EXPECT_EQ(wiring.completed, c.resets);
        EXPECT_EQ(wiring.mostAtOnce, 1);
        EXPECT_FALSE(wiring.resets().isRunning());
        // Drops the registered options before the next case puts its own.
        ServiceLocator::reset();
    }
}

} // namespace use_infrastructure_test
} // namespace

namespace {
namespace log_redaction_keys_test {

// In the whole application, records register their secret and personal keys
// while the program's statics are still being made. The built-in keys must
// be whole by then: an empty key matched before every ':' and '=' and masked
// every value of the payment log.
TEST(LogRedactionKeysTest, InTheWholeApplicationNoKeyIsEmptyAndPlainValuesStayReadable)
{
    // Trimmed first, so a key made of spaces counts as empty too.
    for (const QString &key : LogRedaction::secretKeys())
        EXPECT_FALSE(key.trimmed().isEmpty()) << "an empty secret key";
    EXPECT_TRUE(LogRedaction::isSecretKey(LogRedaction::nodeCredentialHeader));
    // The sample has '=' and ':' after quoted names, after a bare word and after a space, with
    // text and number values. None of these names is a secret key, so the text must come back
    // unchanged.
    const QString answer = QStringLiteral(R"(Result={"txnRef":"R-1","status":"APPROVED","amount":12.5}, code : 00)");
    EXPECT_EQ(LogRedaction::redactText(answer), answer);
}

} // namespace log_redaction_keys_test
} // namespace
