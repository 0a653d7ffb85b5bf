/*
 * Runs the sales screen's button actions on a HomeController whose automatic hold is scripted, and
 * checks the pages, dialogs and session state that follow. The fixture builds that controller and
 * gives it a navigator whose routes log their names. Dialog answers are scripted with
 * dialogs->expect before an action runs, and scriptDone afterwards tells whether the script was
 * used up. Login state, rights, machine and lock flag are shared with the controller, so they are
 * set before acting. A stored cash declaration is the other input: it decides which dialog opening
 * or leaving shows.
 */
#include "modules/sale/cashdeclaration/cash_declaration_controller.h"
#include "support/sales/sales_home_fixture.h"

#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/services/page_service.h"
#include "routes/app_routes.h"
#include "support/event_loop_wait.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace home_actions_test {

// Replaces the whole list of rights rather than adding to it, so grant({}) takes every right away.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = functions;
}

// A controller whose automatic hold answers as told and is counted.
class HoldingHome : public HomeController {
public:
    bool holdAnswer = true;
    // The kinds asked for, in call order; an empty list proves that no hold was tried.
    QList<int> holds;

    // Runs in place of the base hold, so the caller sees just the scripted answer. The kind is
    // recorded first, so a refused hold is counted as well.
    QCoro::Task<bool> holdSales(int kind) override
    {
        holds.append(kind);
        co_return holdAnswer;
    }
};

// The cashier window's routes as plain pages; each page opened records its
// name and the arguments it got.
class RouteRecorder {
public:
    RouteRecorder()
    {
        m_window.resize(800, 600);
        m_pages = new QStackedWidget(&m_window);
        m_pages->resize(800, 600);
        m_overlays = new OverlayLayer(&m_window);
        navigator = new Navigator(m_pages, m_overlays, &m_window);
        navigator->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        for (const char *name : {"/tabs", "/lock", "/login", "/productinfo"}) {
            RouteEntry entry;
            entry.name = QString::fromLatin1(name);
            entry.page = [this, name](const std::any &arguments) {
                opened.append(QString::fromLatin1(name));
                // The pointer form of any_cast gives null instead of throwing, so a page opened
                // without ProductInfoArgs leaves productInfo as it was.
                if (const auto *info = std::any_cast<ProductInfoArgs>(&arguments))
                    productInfo = *info;
                return new QLabel(QString::fromLatin1(name));
            };
            routes.push_back(std::move(entry));
        }
        navigator->setRoutes(std::move(routes));
        // This first opening of /tabs is logged too, so the list is cleared before a test sees it.
        navigator->offAll(AppRoutes::tabs);
        opened.clear();
    }

    Navigator *navigator = nullptr;
    QStringList opened;
    std::optional<ProductInfoArgs> productInfo;

private:
    QWidget m_window;
    QStackedWidget *m_pages = nullptr;
    OverlayLayer *m_overlays = nullptr;
};

class HomeActionsTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        // Replaces the controller from the base set-up with the counting one. The navigator has to
        // be set after this, on the controller the test will use.
        makeHome<HoldingHome>();
        home->setNavigator(routes.navigator);
        // The same machine that storeDeclaration writes by default, so stored rows count as this
        // till's own.
        configXService().machineID = QStringLiteral("POS-1");
        infraOptions().authSettings.logined = true;
        infraOptions().authSettings.userCode = QStringLiteral("U1");
        // The lock flag is static and outlives a test, so it is cleared here and again in
        // TearDown.
        PageService::setScreenLocked(false);
    }
    void TearDown() override
    {
        PageService::setScreenLocked(false);
        SalesHomeFixture::TearDown();
    }

    // The cast is unchecked and holds because SetUp built home as a HoldingHome.
    HoldingHome &holding() { return static_cast<HoldingHome &>(*home); }

    // Stores one row. An opening with status 1 reads as an open till, a closing with 1 or 2 as a
    // closed one, and a closing with 3 as counted but not finished.
    static void storeDeclaration(bool opening, qint64 syncStatus, const char *requestId = "CD-1",
                                 const char *machine = "POS-1")
    {
        storeRows<CashDeclarationReq>(Json::array({{{"requestID", requestId},
                                                    {"deptCode", "D1"},
                                                    {"machineID", machine},
                                                    {"endDateTime", "2024-03-05 10:00:00"},
                                                    {"isOpening", opening},
                                                    {"syncStatus", syncStatus}}}));
    }

    RouteRecorder routes;
};

TEST_F(HomeActionsTest, LockHoldsTheOrderAndShowsTheLockScreenUnlessTheHoldIsRefused)
{
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::lock));
    EXPECT_EQ(holding().holds, QList<int>{2});
    EXPECT_TRUE(PageService::isScreenLocked());
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/lock")});

    // The first lock left the flag set; without this reset the check for an unlocked screen would
    // fail whatever the refusal did.
    PageService::setScreenLocked(false);
    routes.opened.clear();
    holding().holdAnswer = false;
    awaitTask(home->lock());
    EXPECT_FALSE(PageService::isScreenLocked());
    EXPECT_TRUE(routes.opened.isEmpty());
}

TEST_F(HomeActionsTest, TheClosingDeclarationDecidesWhetherLeavingGoesOn)
{
    struct Case {
        const char *name;
        // A declaration stored before: none, or opening / closing with its status.
        std::optional<std::pair<bool, qint64>> latest;
        bool mobile;
        QString dialog;
        int answer;
        bool leaves;
    };
    // Answer 0 cancels, while 1 and 2 let leaving go on. For example {false, 3} is a closing with
    // status 3: the summary opens for CD-1, answer 2 is given, the hold runs and /login opens.
    // With {false, 1} a new declaration is asked for, and answer 0 keeps the cashier.
    const QList<Case> cases = {
        {"cancel keeps the cashier", std::nullopt, false, "closingDeclaration", 0, false},
        {"submitted", std::nullopt, false, "closingDeclaration", 1, true},
        {"left without declaring", std::pair{true, 1}, false, "closingDeclaration", 2, true},
        {"an unfinished closing opens its summary", std::pair{false, 3}, false, "closingSummary", 2, true},
        {"a finished closing asks for a new one", std::pair{false, 1}, false, "closingDeclaration", 0,
         false},
        {"the phone layout asks nothing", std::nullopt, true, QString(), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows outlive a case, so the table is emptied; otherwise a case without a declaration
        // would find an earlier one.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ")
                                              + CashDeclarationReq::tableDefine().tableName));
        if (c.latest)
            storeDeclaration(c.latest->first, c.latest->second);
        home->layoutMobile = c.mobile;
        infraOptions().authSettings.logined = true;
        routes.opened.clear();
        holding().holds.clear();
        if (!c.dialog.isEmpty())
            dialogs->expect(c.dialog, c.answer,
                            c.dialog == QStringLiteral("closingSummary") ? QStringLiteral("CD-1") : QString());
        awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::exit));
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_EQ(dialogs->loadingDepth(), 0);
        // Hold, login page and logout go together. A cancel in the dialog comes before the hold,
        // so none of the three has happened.
        if (c.leaves) {
            EXPECT_EQ(holding().holds, QList<int>{2});
            EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/login")});
            EXPECT_FALSE(infraOptions().authSettings.logined);
        } else {
            EXPECT_TRUE(holding().holds.isEmpty());
            EXPECT_TRUE(routes.opened.isEmpty());
            EXPECT_TRUE(infraOptions().authSettings.logined);
        }
    }
}

TEST_F(HomeActionsTest, ARefusedHoldStopsLeaving)
{
    holding().holdAnswer = false;
    // Answer 2 gets past the dialog, so the refused hold alone keeps the cashier logged in.
    dialogs->expect("closingDeclaration", 2);
    awaitTask(home->exit());
    EXPECT_TRUE(routes.opened.isEmpty());
    EXPECT_TRUE(infraOptions().authSettings.logined);
    EXPECT_EQ(dialogs->loadingDepth(), 0);
}

TEST_F(HomeActionsTest, AnotherTillsDeclarationIsNotThisOnes)
{
    // The other machine's unfinished closing does not open its summary here.
    storeDeclaration(false, 3, "CD-9", "POS-2");
    // The same row on this till would bring up closingSummary, so expecting closingDeclaration
    // shows that rows are told apart by machine.
    dialogs->expect("closingDeclaration", 0);
    EXPECT_FALSE(awaitTask(home->closingCashDeclaration()));
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST_F(HomeActionsTest, TheOpeningDeclarationIsOfferedOnlyWhenTheTillIsClosed)
{
    struct Case {
        const char *name;
        std::optional<std::pair<bool, qint64>> latest;
        bool mobile;
        CashDeclarationPhase phase;
        bool asks;
        // What leaving shows in that phase.
        const char *closing;
    };
    // The offer is made for neverOpened and closed. The phone row is neverOpened too, yet nothing
    // is asked, so the layout is decided apart from the phase.
    const QList<Case> cases = {
        {"no declaration yet", std::nullopt, false, CashDeclarationPhase::neverOpened, true, "closingDeclaration"},
        {"a finished closing", std::pair{false, 1}, false, CashDeclarationPhase::closed, true, "closingDeclaration"},
        {"an uploaded closing", std::pair{false, 2}, false, CashDeclarationPhase::closed, true, "closingDeclaration"},
        {"the till is open", std::pair{true, 1}, false, CashDeclarationPhase::open, false, "closingDeclaration"},
        {"a closing waits to be finished", std::pair{false, 3}, false, CashDeclarationPhase::countedNotFinished,
         false, "closingSummary"},
        {"the phone layout", std::nullopt, true, CashDeclarationPhase::neverOpened, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ")
                                              + CashDeclarationReq::tableDefine().tableName));
        // A copy in memory checks the phase function by itself, while the dialogs below check what
        // the controller reads from the database.
        std::optional<CashDeclarationReq> newest;
        if (c.latest) {
            storeDeclaration(c.latest->first, c.latest->second);
            CashDeclarationReq row;
            row.isOpening = c.latest->first;
            row.syncStatus = c.latest->second;
            newest = row;
        }
        EXPECT_EQ(cashDeclarationPhase(newest), c.phase);
        home->layoutMobile = c.mobile;
        dialogs->clearAsks();
        if (c.asks)
            dialogs->expect("openingDeclaration", {}, QStringLiteral("opening_cash_declaration_control"));
        awaitTask(home->openingCashDeclaration());
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_EQ(dialogs->asks().size(), c.asks ? 1 : 0);
        dialogs->clearAsks();
        if (c.closing)
            dialogs->expect(QString::fromLatin1(c.closing), 0);
        // Answer 0 gives false on the full layout; the phone layout asks nothing and gives true,
        // so the result equals mobile in each case.
        EXPECT_EQ(awaitTask(home->closingCashDeclaration()), c.mobile);
        EXPECT_TRUE(dialogs->scriptDone());
        EXPECT_EQ(dialogs->asks().size(), c.closing ? 1 : 0);
    }
}

TEST_F(HomeActionsTest, TheFirstProductLoadOffersTheOpeningDeclarationUnlessFromTheLock)
{
    home->fromLock = true;
    EXPECT_TRUE(awaitTask(home->refreshProducts(true)));
    // An offer would run on after refreshProducts returns, so events are settled before an empty
    // list counts as proof.
    settle();
    EXPECT_TRUE(dialogs->asks().isEmpty());

    home->fromLock = false;
    dialogs->expect("openingDeclaration");
    EXPECT_TRUE(awaitTask(home->refreshProducts(true)));
    // Started, not awaited: it reads the declarations on its own.
    EXPECT_TRUE(spinUntil([&] { return dialogs->scriptDone(); }));
    // Later reloads ask nothing.
    EXPECT_TRUE(awaitTask(home->refreshProducts(false)));
    settle();
    EXPECT_EQ(dialogs->asks().size(), 1);
}

TEST_F(HomeActionsTest, CashInAndOutNeedsItsRightAndReportsAFormThatFails)
{
    grant({});
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::cashFloat));
    EXPECT_TRUE(dialogs->scriptDone());

    grant({QStringLiteral("Pos_CashFloat")});
    // The refusal message is still in the list, and the check below compares the whole list.
    dialogs->clearAsks();
    dialogs->expect("cashFloat");
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::cashFloat));
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("cashFloat")});

    // With false as the form's answer, the same press has to go on to a second dialog that carries
    // the failure text.
    dialogs->expect("cashFloat", false).expect("message", {}, QStringLiteral("cash float form failed"));
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::cashFloat));
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST_F(HomeActionsTest, TheNoteTakesTheEditedTextAndCancelKeepsIt)
{
    order().remark = QStringLiteral("deliver at 5");
    dialogs->expect("text", QString(QStringLiteral("deliver at 6")), QStringLiteral("order_notes"));
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::orderNotes));
    EXPECT_EQ(order().remark, QStringLiteral("deliver at 6"));

    // An empty answer is a cancel, not an empty note, so the remark edited above has to survive.
    dialogs->expect("text", {}, QStringLiteral("order_notes"));
    awaitTask(home->orderNotes());
    EXPECT_EQ(order().remark, QStringLiteral("deliver at 6"));
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST_F(HomeActionsTest, ProductInfoOpensForTheSelectedLineOnly)
{
    awaitTask(home->onActionButtonPress(HomeController::OrderButtonActions::skuInfo));
    EXPECT_TRUE(routes.opened.isEmpty());

    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    ASSERT_TRUE(scan(QStringLiteral("0930000000035")));
    // Set by hand so that the check does not depend on which line scanning leaves selected.
    order().orderItemSelectedIndex = OrderViewModel::kNoSelection;
    awaitTask(home->showSkuInfo());
    EXPECT_TRUE(routes.opened.isEmpty());

    order().orderItemSelectedIndex = 0;
    // The task is still running while the product page is shown, so it is not awaited here, where
    // nothing would go back. Draining events opens the page, and the task is awaited after back().
    QCoro::Task<> shown = home->showSkuInfo();
    FakeClock::drainEvents();
    ASSERT_EQ(routes.opened, QStringList{QStringLiteral("/productinfo")});
    // Asserted rather than expected, since the next lines dereference the optional. Index 0 is the
    // line scanned first, SP1 with variant SP1-V.
    ASSERT_TRUE(routes.productInfo);
    EXPECT_EQ(routes.productInfo->materialCode, QStringLiteral("SP1"));
    EXPECT_EQ(routes.productInfo->matInCode, QStringLiteral("SP1-V"));
    routes.navigator->back();
    awaitTask(std::move(shown));
}

} // namespace home_actions_test
} // namespace
