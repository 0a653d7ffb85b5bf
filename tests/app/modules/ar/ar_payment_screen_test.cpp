#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/sqlite_cli.h"
#include "support/task_probe.h"

#include "core/overlay_layer.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "dataservices/settlement_data_service.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/aroutstanding/aroutstanding_controller.h"
#include "utils/number_extensions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
namespace ar_payment_screen_test {

using namespace ar_test;

// The receivable screens' payments taken on the app's own payment screen,
// against the simulator and the shop's database.
class ArPaymentScreenTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        useRealPaymentScreens({QStringLiteral("/aroutstanding")});
    }
    void TearDown() override
    {
        list.reset();
        closing.reset();
        ArCloudFixture::TearDown();
        ServiceLocator::remove<DataSyncMonitorXService>();
    }

    QCoro::Task<> keepMessage(QString text)
    {
        messages.append(text);
        co_return;
    }

    ArNeedListController &openList(ArNeedListArgs arguments)
    {
        list = std::make_shared<ArNeedListController>();
        list->navigator = window->navigator();
        list->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
        awaitTask(list->start(std::move(arguments)));
        awaitTask(list->fetchArNeedListData());
        EXPECT_TRUE(waitUntil([this] { return list->state.currentNeed.value().needBillCode.has_value(); }));
        return *list;
    }

    // The invoice codes the closing page of C0005 offers now.
    QStringList closableInvoices()
    {
        closing = std::make_shared<ArCloseController>();
        closing->navigator = window->navigator();
        closing->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
        ArCloseArgs arguments;
        arguments.cusCode = QStringLiteral("C0005");
        arguments.cusName = QStringLiteral("Harbour Trading");
        closing->start(arguments);
        awaitTask(closing->fetchData());
        QStringList codes;
        for (const ArCloseItemDTO &item : closing->closeItems)
            if (item.itemType == ArCloseItemTypes::invoice)
                codes.append(item.needBillCode.value_or(QString()));
        return codes;
    }

    // The payments stored here, as (request id, business type, amount paid).
    QList<std::tuple<QString, qint64, double>> storedPayments() const
    {
        QList<std::tuple<QString, qint64, double>> payments;
        for (const Json &row : sqliteCli(dbFile(), QStringLiteral("SELECT jsonContent FROM ") + SalesPaymentLocal::tableName())) {
            const Json bill = PosJson::parse(QByteArray::fromStdString(row.at("jsonContent").get<std::string>())).at("paymentReq");
            double paid = 0;
            for (const Json &item : bill.value("paymentItems", Json::array()))
                paid += item.value("payAmount", 0.0);
            payments.append({PosJson::toQString(bill.value("requestID", Json())), bill.value("buzType", Json(0)).get<qint64>(), paid});
        }
        return payments;
    }

    // The message dialog on top, confirmed; its text, or nothing when none shows.
    QString confirmMessageDialog()
    {
        QString text;
        const bool shown = waitUntil([this] {
            OverlayEntry *top = window->overlays()->topmost();
            return top && !top->isFinished() && top->objectName() == QStringLiteral("messageDialog");
        });
        if (!shown)
            return text;
        OverlayEntry *top = window->overlays()->topmost();
        if (const auto *label = top->findChild<QLabel *>(QStringLiteral("message")))
            text = label->text();
        tap(top->findChild<AppButton *>(QStringLiteral("confirm")));
        return text;
    }

    std::shared_ptr<ArNeedListController> list;
    std::shared_ptr<ArCloseController> closing;
};

TEST_F(ArPaymentScreenTest, AnInvoicePaidInCashIsSettledInTheListAndAfterThePushLeavesTheClosing)
{
    // An invoice made here and uploaded before: 100.00 with 30.00 paid.
    const Json bill = invoice("L1", "INV-L1", 100, 30);
    putCloudBills(Json::array({bill}));
    ArNeedBillLocal stored = ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill));
    stored.syncStatus = 2;
    ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(stored)), 1);
    ASSERT_EQ(closableInvoices(), QStringList{QStringLiteral("INV-L1")});

    ArNeedListController &bills = openList(ArNeedListArgs{});
    ASSERT_FALSE(bills.state.isFromCloud.value());
    TaskProbe<bool> paying(finished(bills.pressPayment()));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 100.0);
    EXPECT_DOUBLE_EQ(payment->paidAmount.value(), 30.0);
    ASSERT_TRUE(payment->paymentRequestID);
    const QString requestId = *payment->paymentRequestID;
    const double tendered = tenderCash(70);
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();
    EXPECT_EQ(window->navigator()->currentRoute(), QStringLiteral("/tabs"));

    // One booking of the bill's payment, the 70.00 due (and any change).
    const auto booked = storedPayments();
    ASSERT_EQ(booked.size(), 1);
    EXPECT_EQ(std::get<0>(booked.first()), requestId);
    EXPECT_EQ(std::get<1>(booked.first()), 6);
    EXPECT_DOUBLE_EQ(std::get<2>(booked.first()), 70.0) << "tendered " << tendered;
    EXPECT_FALSE(payment->paymentRequestID);
    ASSERT_TRUE(waitUntil([&bills] {
        const QList<ArNeedBillDTO> shown = bills.state.needList.value();
        return shown.size() == 1 && shown.first().isPaid();
    }));

    // The push takes the payment up; the cloud's closing then has nothing of it.
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    for (int run = 0; run < 2; ++run) {
        DataBaseSyncXService sync;
        const ApiResponse<int> pushed =
            awaitTask(sync.pushCustomData({ArNeedBillLocal::tableName(), SalesPaymentLocal::tableName()}));
        ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    }
    EXPECT_TRUE(closableInvoices().isEmpty());
    EXPECT_DOUBLE_EQ(cloudBill("L1").value("ePayAmount", 0.0), 100.0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ArPaymentScreenTest, AConfirmationWhoseAnswerIsLostIsBookedOnceWhenConfirmedAgain)
{
    putCloudBills(Json::array({invoice("X1", "INV-C1", 100, 30)}));
    ArNeedListArgs arguments;
    arguments.showType = ArNeedListShowType::CustomerInvoices;
    arguments.cusCode = QStringLiteral("C0005");
    arguments.clientCusID = QStringLiteral("CC5");
    ArNeedListController &bills = openList(arguments);
    // The cloud books the first payment, but the terminal hears a failure.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "arneed/payment"}, {"effect", "status"}, {"status", 502}, {"commit", true}});
    TaskProbe<bool> paying(finished(bills.pressPayment()));
    tenderCash(70);
    EXPECT_FALSE(confirmMessageDialog().isEmpty());
    ASSERT_TRUE(paymentScreen());
    ASSERT_TRUE(paymentScreen()->confirmButton());
    tap(paymentScreen()->confirmButton());
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();

    const QList<Json> sent = sentBodies(QStringLiteral("/api/arneed/payment"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).at("requestID"), sent.at(1).at("requestID"));
    EXPECT_EQ(sent.at(1).at("buzType"), 6);
    EXPECT_DOUBLE_EQ(cloudBill("X1").value("ePayAmount", 0.0), 100.0);
    ASSERT_TRUE(waitUntil([&bills] {
        const QList<ArNeedBillDTO> shown = bills.state.needList.value();
        return shown.size() == 1 && shown.first().isPaid();
    }));
}

TEST_F(ArPaymentScreenTest, TheOutstandingTenderMatchesTicksOnTheMatchingPageAndPaysWithTheirParts)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-30", -30), credit("X3", "CN-90", -90),
                               credit("X4", "CN-50", -50)}));
    // A sale of 100.00 to C0005, offered cash and the account.
    const std::shared_ptr<PaymentViewModel> payment = ArPaymentHandover::sharedPaymentModel();
    QList<SettlementBrief> methods;
    const ApiResponse<QList<SettlementBrief>> stored = awaitTask(SettlementDataService().queryListAsync());
    ASSERT_TRUE(stored.hasSuccessData());
    for (const SettlementBrief &method : *stored.data)
        if (QStringList{"CASH", "CHG", "ACCOUNT"}.contains(method.ssCode.value_or(QString())))
            methods.append(method);
    ASSERT_EQ(methods.size(), 3);
    awaitTask(payment->initPaymentInfo(methods, {}, false, 0, QStringLiteral("CC5"), 0, 100, QStringLiteral("SO-9"),
                                       QStringLiteral("C0005"), QString(), QStringLiteral("Harbour Trading"),
                                       QStringLiteral("SO-9"), PaymentInfoOptions{}));
    std::optional<SalesPaymentBillReq> saved;
    PaymentArgs arguments;
    arguments.onPaymentConfirm = [&saved](SalesPaymentBillReq request) -> QCoro::Task<ApiResponse<CommonActionResult>> {
        saved = request;
        co_return ApiResponse<CommonActionResult>::success(CommonActionResult());
    };
    TaskProbe<std::optional<NoResult>> paying(window->navigator()->push(AppRoutes::payment, arguments));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
    QWidget *account = nullptr;
    for (QWidget *cell : paymentScreen()->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
        if (cell->property("ssCode").toString() == QStringLiteral("ACCOUNT"))
            account = cell;
    ASSERT_TRUE(account) << paymentScreen()->shownMethodCodes().join(u',').toStdString();
    tap(account);
    ASSERT_TRUE(waitUntil([this] { return window->navigator()->currentRoute() == QStringLiteral("/aroutstanding"); }));
    const auto matching = ServiceLocator::get<ArOutstandingController>();
    matching->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
    ASSERT_TRUE(waitUntil([&matching] { return matching->state.outstandingList.size() == 3; }));

    // The cashier ticks the rows of −30.00, −90.00 and −50.00 in that order.
    auto *table = window->navigator()->currentPage()->findChild<QTableView *>();
    ASSERT_TRUE(table);
    const auto rowOf = [&matching](const char *code) {
        for (int i = 0; i < matching->state.outstandingList.size(); ++i)
            if (matching->state.outstandingList.at(i).needBillCode == QLatin1String(code))
                return i;
        return -1;
    };
    for (const char *code : {"CN-30", "CN-90", "CN-50"}) {
        const QModelIndex cell = table->model()->index(rowOf(code), 1);
        tap(table->viewport(), table->visualRect(cell).center());
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("Matched completed")});
    EXPECT_EQ(matching->state.selectedIndexes.size(), 2);

    tap(window->navigator()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("back")));
    ASSERT_TRUE(waitUntil([this] { return window->navigator()->currentRoute() == QStringLiteral("/payment"); }));
    ASSERT_EQ(payment->paymentActivityList.size(), 1);
    const PaymentTender tender = payment->paymentActivityList.first();
    QStringList parts;
    for (const PaymentActivityDTO &sub : tender->subActivities.value_or(std::vector<PaymentActivityDTO>{}))
        parts.append(sub.referRefundNeedBillCode.value_or(QString()) + QLatin1Char(' ')
                     + NumberRules::decimalTextRounding(JsonNumbers::orZero(sub.payAmount), 2));
    EXPECT_EQ(parts, (QStringList{"CN-30 30.00", "CN-90 70.00"}));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(tender->payAmount), 100.0);

    // Confirmed, the sale is paid with one line per matched credit.
    ASSERT_TRUE(paymentScreen() && paymentScreen()->confirmButton());
    tap(paymentScreen()->confirmButton());
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();
    ASSERT_TRUE(saved && saved->paymentReq);
    QStringList lines;
    for (const PaymentActivityDTO &line : saved->paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{}))
        lines.append(line.ssCode.value_or(QString()) + QLatin1Char(' ') + line.referRefundNeedBillCode.value_or(QString())
                     + QLatin1Char(' ') + NumberRules::decimalTextRounding(JsonNumbers::orZero(line.payAmount), 2));
    EXPECT_EQ(lines, (QStringList{"ACCOUNT CN-30 30.00", "ACCOUNT CN-90 70.00"}));
}

} // namespace ar_payment_screen_test
} // namespace
