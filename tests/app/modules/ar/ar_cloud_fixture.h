#pragma once

#include "app/modules/sale/payment/payment_test_support.h"
#include "app/modules/sale/sales_window_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include "core/user_notice.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/basic/customer_brief.h"
#include "data/infrastructure/cctv_launcher.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "support/task_probe.h"

#include <QLabel>

namespace ar_test {

// An invoice of customer C0005 in department D1, made today.
inline Json invoice(const char *id, const char *code, double amount, double paid, Json extra = Json::object())
{
    Json bill = {{"needBillID", std::stoll(id + 1)},
                 {"clientNeedBillID", id},
                 {"clientArNeedMainID", id},
                 {"needBillCode", code},
                 {"needType", 1},
                 {"billCode", "0210"},
                 {"deptCode", "D1"},
                 {"cusCode", "C0005"},
                 {"cusName", "Harbour Trading"},
                 {"clientCusID", "CC5"},
                 {"billDate", "2024-03-05T09:00:00.000"},
                 {"localBillTime", "2024-03-05T09:00:00.000"},
                 {"billAmount", amount},
                 {"ePayAmount", paid},
                 {"orderDiscount", 0},
                 {"balance", amount - paid},
                 {"referMainCode", "SO-1"},
                 {"items", Json::array({{{"materialCode", "SP1"}, {"quantity", 1}, {"fAmount", amount}}})}};
    bill.update(extra);
    return bill;
}

// A credit note of C0005, made by a refund.
inline Json credit(const char *id, const char *code, double amount)
{
    return invoice(id, code, amount, 0, {{"needType", 3}, {"billCode", "0220"}});
}

inline QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

// A shown window on the shop's database, the cloud and the loyalty backend
// in the simulator; the payment and closing screens are stand-ins that keep
// what they were opened with, and messages are kept, not shown.
class ArCloudFixture : public SalesWindowFixture {
public:
    void SetUp() override
    {
        extraTableDefines.push_back(CustomerBrief::tableDefine());
        SalesWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json::array({Json{{"deptCode", "D1"}}}));
        options().cloudServerAddress = sim().baseUrl();
        options().gantroServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D1");
        options().authSettings.userCode = QStringLiteral("cashier1");
        options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_Refund")};
        storeRows<SettlementBrief>(Json::array({
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 3}},
            {{"ssCode", "CHG"}, {"ssName", "Change"}, {"kind", 1}},
            {{"ssCode", "ACCOUNT"}, {"ssName", "Account"}, {"kind", 6}, {"showOnSelectPanel", true}},
            {{"ssCode", "CN"}, {"ssName", "Credit note"}, {"kind", 8}},
            {{"ssCode", "DEP"}, {"ssName", "Deposit"}, {"kind", 3}, {"linkToDevice", 7}},
            {{"ssCode", "OLD"}, {"ssName", "Old card"}, {"kind", 3}, {"stopFlag", 1}},
        }));
        storeRows<PayConBrief>(Json::array({{{"payConCode", "PC0"}, {"payConName", "Cash sale"}, {"isDefault", true}}}));
        storeRows<CustomerBrief>(Json::array({
            {{"cusCode", "C0005"}, {"clientCusID", "CC5"}, {"cusName", "Harbour Trading"}, {"email", "ap@harbour.test"}},
            {{"cusCode", "M0001"}, {"clientCusID", "CM1"}, {"cusName", "Vera Member"}, {"memberCode", "VIP1"},
             {"customerId", "77"}},
        }));
        UserNotice::bind([this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        });

        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/tabs"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("sales"));
        }));
        for (const Route<PaymentArgs> &route : {AppRoutes::payment, AppRoutes::couponpayment})
            routes.push_back(makeRouteEntry(route, [this, name = QString::fromLatin1(route.name)](const PaymentArgs &args) -> QWidget * {
                opened.append(name);
                paymentArgs = args;
                return new QLabel(name);
            }));
        routes.push_back(makeRouteEntry(AppRoutes::arclose, [this](const ArCloseArgs &args) -> QWidget * {
            closeArgs = args;
            return new QLabel(QStringLiteral("/arclose"));
        }));
        window->navigator()->setRoutes(std::move(routes));
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
    }

    void TearDown() override
    {
        PaymentConfirm::resetOutputs();
        UserNotice::bind({});
        CctvLauncher::setCurrent(nullptr);
        SalesWindowFixture::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<DataSyncMonitorXService>();
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    // The app's own row of that route over a stand-in sales page, without
    // its log-in guard, in place of the stand-ins.
    void useAppRoute(const char *name)
    {
        std::vector<RouteEntry> routes;
        RouteEntry tabs;
        tabs.name = QStringLiteral("/tabs");
        tabs.page = [](const std::any &) { return new QLabel(QStringLiteral("/tabs")); };
        routes.push_back(tabs);
        for (const RouteEntry &entry : AppPages::routes())
            if (entry.name == QLatin1String(name)) {
                routes.push_back(entry);
                routes.back().middlewares.clear();
            }
        window->navigator()->setRoutes(std::move(routes));
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }

    // The app's payment screens, and its rows of these routes, in place of
    // the stand-ins; a confirmed payment opens no drawer, prints nothing and
    // shows no result page.
    void useRealPaymentScreens(QStringList more = {})
    {
        quietPaymentOutputs();
        more << QStringLiteral("/payment") << QStringLiteral("/couponpayment");
        showRoutesOverSales(more);
    }

    ScreenNewWidget *paymentScreen() const { return window->findChild<ScreenNewWidget *>(); }

    // On the shown payment screen: the first cash key that covers due, then
    // confirm. The amount tendered; 0 when the screen or a key is missing.
    double tenderCash(double due)
    {
        if (!waitUntil([this] { return paymentScreen() != nullptr && !AppLoading::isShowing(); })) {
            ADD_FAILURE() << "no payment screen; " << messages.join(u'|').toStdString();
            return 0;
        }
        ScreenNewWidget *screen = paymentScreen();
        QStringList keys;
        AppButton *key = cashKeyCovering(*screen, due, keys);
        if (!key) {
            ADD_FAILURE() << "no cash key for " << due << " among " << keys.join(u',').toStdString();
            return 0;
        }
        const double tendered = key->text().toDouble();
        tap(key);
        AppButton *confirm = screen->confirmButton();
        if (!confirm) {
            ADD_FAILURE() << "no confirm button";
            return 0;
        }
        tap(confirm);
        return tendered;
    }

    // Runs a hand-over until the payment screen opens, leaves it unpaid and
    // answers the route it opened.
    QString payAndLeave(QCoro::Task<> handOver)
    {
        opened.clear();
        TaskProbe<bool> paying(finished(std::move(handOver)));
        return leaveOpened(paying);
    }
    // The same for a hand-over started only here: a task runs at once, and
    // when every read it awaits has answered already it reaches the payment
    // screen before payAndLeave could forget what was opened before.
    QString payAndLeave(const std::function<QCoro::Task<>()> &start)
    {
        opened.clear();
        TaskProbe<bool> paying(finished(start()));
        return leaveOpened(paying);
    }
    QString leaveOpened(TaskProbe<bool> &paying)
    {
        EXPECT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
        goBack();
        EXPECT_TRUE(waitUntil([&paying] { return paying.done(); }));
        return opened.value(0);
    }

    // Back on the top page once the loads running have ended: while the
    // loading overlay is up, back takes only that down.
    void goBack()
    {
        EXPECT_TRUE(waitUntil([] { return !AppLoading::isShowing(); }));
        window->navigator()->back();
        FakeClock::drainEvents();
    }

    static void putCloudBills(Json bills)
    {
        for (Json &bill : bills)
            bill["$dept"] = "D1";
        sim().admin("POST", QStringLiteral("rows/ar-needs"), bills);
    }

    // The terminal's upload of its receivable bills and their payments.
    static ApiResponse<int> pushReceivables()
    {
        return pushTables({ArNeedBillLocal::tableName(), SalesPaymentLocal::tableName()});
    }
    // The terminal's upload of these tables' changed rows, in this order.
    static ApiResponse<int> pushTables(const QStringList &tables)
    {
        if (!ServiceLocator::find<DataSyncMonitorXService>())
            ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
        DataBaseSyncXService sync;
        return awaitTask(sync.pushCustomData(tables));
    }

    // How often the simulator took the local document of that kind (4 a
    // bill, 5 a payment) and key.
    static int received(const char *kind, const QString &key)
    {
        const QString wanted = QString::fromLatin1(kind) + QLatin1Char('|') + key;
        int count = 0;
        for (const Json &taken : sim().admin("GET", QStringLiteral("receipts/datasync/local-datas")))
            if (PosJson::toQString(taken.at("key")) == wanted)
                count += int(taken.at("receipts").get<qint64>());
        return count;
    }

    static Json cloudBill(const char *clientId)
    {
        for (const Json &bill : sim().admin("GET", QStringLiteral("rows/ar-needs")))
            if (bill.value("clientNeedBillID", Json()) == clientId)
                return bill;
        return nullptr;
    }

    // The bodies the simulator was sent on that path, in order.
    static QList<Json> sentBodies(const QString &path)
    {
        QList<Json> bodies;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == path)
                bodies.append(PosJson::parse(PosJson::toQString(entry.at("body")).toUtf8()));
        return bodies;
    }

    QStringList messages;
    QStringList opened;
    PaymentArgs paymentArgs;
    std::optional<ArCloseArgs> closeArgs;
};

} // namespace ar_test
