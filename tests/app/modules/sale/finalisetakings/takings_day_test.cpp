#include "app/modules/sale/payment/payment_cash_sale_fixture.h"

#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/person_brief.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "common/service_locator.h"
#include "modules/framework/tabs/slider_view.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/finalise_takings_page.h"
#include "modules/sale/finalisetakings/takings_reads.h"
#include "modules/sale/home/sales_dialogs.h"
#include "support/scripted_payment_provider.h"

#include <gtest/gtest.h>

namespace {
namespace takings_day_test {

// A cash sale with change, a card sale and a cash refund made on the real
// payment screen, then the terminal's takings gathered from what they stored.
class TakingsDayTest : public PaymentCashSaleFixture {
public:
    void SetUp() override
    {
        extraTableDefines = {FinaliseTakingBillBrief::tableDefine(), PersonBrief::tableDefine(),
                             DeptUserBrief::tableDefine()};
        PaymentCashSaleFixture::SetUp();
        if (HasFatalFailure())
            return;
        TakingsReads::current() = TakingsReads::defaults();
        // The card goes through the terminal's plug-in, which approves.
        storeRows<SettlementBrief>(Json::array({{{"ssCode", "CARD"},
                                                 {"ssName", "Card"},
                                                 {"kind", 0},
                                                 {"linkToDevice", 1},
                                                 {"showOnSelectPanel", true}}}));
        ConfigXService &config = configXService();
        config.eftPosType = 4;
        config.eftPosProvider = terminal;
    }

    // The cart of these codes settled and its payment screen open (null when it did not open).
    ScreenNewWidget *openPayment(std::initializer_list<const char *> codes)
    {
        for (const char *code : codes)
            EXPECT_TRUE(scan(QString::fromLatin1(code)));
        settle();
        paying = std::make_unique<TaskProbe<bool>>(home->showPayment());
        EXPECT_TRUE(
            waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
        return window->findChild<ScreenNewWidget *>();
    }

    // Three milks and two teas, 14.30, paid with a 20 note.
    void sellInCash()
    {
        ScreenNewWidget *screen = openPayment(
            {"9300000000011", "9300000000011", "9300000000011", "930000000035", "930000000035"});
        ASSERT_TRUE(screen);
        tap(paymentCashKey(screen, QStringLiteral("20")));
        ASSERT_TRUE(screen->confirmButton());
        tap(screen->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; }));
        clock->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return paying->done(); }));
    }

    // Two teas, 4.40, paid in full on the card terminal.
    void sellByCard()
    {
        ScreenNewWidget *screen = openPayment({"930000000035", "930000000035"});
        ASSERT_TRUE(screen);
        QWidget *card = nullptr;
        for (QWidget *cell : screen->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
            if (cell->property("ssCode").toString() == QStringLiteral("CARD"))
                card = cell;
        ASSERT_NE(card, nullptr);
        tap(card);
        ASSERT_TRUE(waitUntil([&] { return terminal->totalCharges() == 1 && screen->confirmButton(); }));
        // Past the tap lock, and the approval's records written.
        clock->advance(1'000);
        flushDatabase();
        tap(screen->confirmButton());
        // The result page waits on the clock before the sale ends: moved on
        // once it shows, never while the sale's own steps still run.
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; }));
        clock->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return paying->done(); }));
    }

    // One milk given back, its money paid out in cash.
    void refundInCash()
    {
        infraOptions().authSettings.userFunctions =
            QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_Refund"),
                        QStringLiteral("Pos_VoidItem")};
        ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
        awaitTask(home->negativeQty());
        ScreenNewWidget *screen = openPayment({});
        ASSERT_TRUE(screen);
        tap(paymentCashKey(screen, QStringLiteral("3.30")));
        ASSERT_TRUE(screen->confirmButton());
        tap(screen->confirmButton());
        ASSERT_TRUE(waitUntil([&] {
            clock->advance(1'000);
            return paying->done();
        }));
    }

    std::unique_ptr<TaskProbe<bool>> paying;
    std::shared_ptr<ScriptedPaymentProvider> terminal = std::make_shared<ScriptedPaymentProvider>();
};

TEST_F(TakingsDayTest, CashWithChangeACardSaleAndACashRefundAreEachTheirLinesTakings)
{
    sellInCash();
    clock->advance(60'000);
    sellByCard();
    clock->advance(60'000);
    refundInCash();
    clock->advance(60'000);

    // The manager opens the takings from the side menu: the page gathers the day.
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("POS_Takings_Edit")};
    showRoutesOverSales({QStringLiteral("/finalisetakings")});
    SliderMenuActions actions;
    actions.hasUnPaidOrder = []() -> QCoro::Task<bool> { co_return false; };
    actions.open = [this](QString route) -> QCoro::Task<> {
        window->navigator()->pushNamed(RouteSettings{route, {}});
        co_return;
    };
    SliderView menu(actions);
    ASSERT_NE(menu.entry(QStringLiteral("finalise_takings")), nullptr);
    menu.entry(QStringLiteral("finalise_takings"))->trigger();
    ASSERT_TRUE(waitUntil([this] { return window->findChild<FinaliseTakingsPage *>() != nullptr; }));
    const auto shown = ServiceLocator::find<FinaliseTakingsController>();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] {
        const FinaliseTakingBillBrief gathered = shown->state.takingBill.value();
        return gathered.items && !gathered.items->isEmpty();
    }));
    EXPECT_EQ(JsonNumbers::orZero(shown->state.takingBill.value().items->at(0).recordedAmount), 11.0);
    auto takings = std::make_shared<FinaliseTakingsController>();
    takings->setDialogs(dialogs);
    awaitTask(takings->fetchTakingItems());
    ASSERT_TRUE(takings->state.gatherFailure.value().isEmpty())
        << takings->state.gatherFailure.value().toStdString();
    const FinaliseTakingBillBrief record = takings->state.takingBill.value();
    ASSERT_TRUE(record.items && record.items->size() == 2);
    const FinaliseTakingBillSubBrief &cash = record.items->at(0);
    EXPECT_EQ(cash.ssCode, QStringLiteral("CASH"));
    // The sale's 14.30 less the 3.30 paid back.
    EXPECT_EQ(JsonNumbers::orZero(cash.recordedAmount), 11.0);
    EXPECT_EQ(JsonNumbers::orZero(cash.paymentCount), 1.0);
    EXPECT_EQ(JsonNumbers::orZero(cash.refundCount), 1.0);
    EXPECT_EQ(JsonNumbers::orZero(cash.refundAmount), -3.3);
    const FinaliseTakingBillSubBrief &card = record.items->at(1);
    EXPECT_EQ(card.ssCode, QStringLiteral("CARD"));
    EXPECT_EQ(JsonNumbers::orZero(card.recordedAmount), 4.4);
    EXPECT_EQ(JsonNumbers::orZero(card.paymentCount), 1.0);
    EXPECT_EQ(record.numberOfSales, 2);
    EXPECT_EQ(JsonNumbers::orZero(record.salesAmount), 18.7);
    EXPECT_EQ(JsonNumbers::orZero(record.totalRecordedAmount), 15.4);
    EXPECT_EQ(record.refundNumber, 1);
    EXPECT_EQ(JsonNumbers::orZero(record.refundAmount), -3.3);
    EXPECT_EQ(record.machineID, QStringLiteral("POS-1"));

    // Counted as recorded, then saved: one row for upload with both lines.
    takings->setCounted(QStringLiteral("CASH"), Decimal(qint64(1100), 2));
    takings->setCounted(QStringLiteral("CARD"), Decimal(qint64(440), 2));
    takings->recalculate();
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"))
        .expect(QStringLiteral("message"), {}, QStringLiteral("save_success"));
    EXPECT_EQ(awaitTask(takings->saveTakingRecord()),
              FinaliseTakingsController::SaveOutcome::close);
    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_takingsbill"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).at("syncStatus"), 1);
    EXPECT_EQ(Json::parse(rows.at(0).at("jsonDetail").get<std::string>()).size(), 2u);

    // The upload sends it once, with its line; a second push sends nothing.
    const QString saved = QString::fromStdString(rows.at(0).at("clientID").get<std::string>());
    const auto uploads = [this, &saved] {
        QList<Json> sent;
        for (const RecordedRequest &request : m_cloud.requests())
            if (request.path.contains(QStringLiteral("artakings/finalise-takings")) &&
                request.body.contains(saved.toUtf8()))
                sent.append(PosJson::parse(request.body));
        return sent;
    };
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    DataBaseSyncXService sync;
    const QStringList takingsTable{FinaliseTakingBillBrief::tableName()};
    const ApiResponse<int> pushed = awaitTask(sync.pushCustomData(takingsTable));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    const QList<Json> sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    const std::string body = sent.at(0).dump();
    EXPECT_NE(body.find("\"items\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"CASH\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"CARD\""), std::string::npos) << body;
    EXPECT_EQ(body.find("jsonDetail\":\""), std::string::npos) << body;
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus FROM ar_takingsbill"))
                  .at(0)
                  .at("syncStatus"),
              2);
    ASSERT_TRUE(awaitTask(sync.pushCustomData(takingsTable)).isSuccess());
    EXPECT_EQ(uploads().size(), 1);

    // The next period holds nothing of that sale.
    awaitTask(takings->fetchTakingItems());
    EXPECT_EQ(takings->state.takingBill.value().numberOfSales, 0);
}

} // namespace takings_day_test
} // namespace
