/*
 * Runs the customer edit controller, and in the last test its page, over a local customer table
 * and a simulator that plays the backend. edit() hooks the controller's toast, message and leave
 * callbacks to the fixture's fields, starts it and waits for its lists; a test then sets inputs
 * and state and calls save(), which runs onSave() to its end. What came of it is read from the
 * captured texts and result, from the table through stored(), and from the join requests the
 * simulator received. The callbacks and the notice handler point back into the fixture, so they
 * must not be called after it is gone.
 */
#include "app/modules/sale/loyalty/loyalty_fixture.h"
#include "support/task_probe.h"

#include "core/screen_units.h"
#include "core/user_notice.h"
#include "global_widgets/phone_input/phone_input.h"
#include "modules/sale/loyalty/customeredit/customer_edit_controller.h"
#include "modules/sale/loyalty/customeredit/customer_edit_page.h"

#include "data/basic/custype_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "dataservices/customer_data_service.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace customer_edit_test {

// The edit controller on the shop's customers (see LoyaltyFixture), with two
// price lists (one invalid) and one customer type; its toasts and messages
// are kept, and the cashier holds "Pos_Customer".
class CustomerEditTest : public LoyaltyFixture {
protected:
    void SetUp() override
    {
        LoyaltyFixture::SetUp();
        // List 8 exists in the table but is invalid, so a test can tell "not offered" apart from
        // "not stored".
        storeRows<SellPriceMainBrief>(Json::array({
            {{"priceID", 7}, {"priceCode", "P7"}, {"pricelistName", "Trade"}, {"invalid", false}},
            {{"priceID", 8}, {"priceCode", "P8"}, {"pricelistName", "Old"}, {"invalid", true}},
        }));
        storeRows<CustypeBrief>(Json::array({{{"cusTypeCode", "T1"}, {"cusTypeName", "Retail"}}}));
        // Sets the code the simulator accepts when a member joins; the retry test types this same
        // 246810.
        CloudSimProcess::instance().admin("PATCH", QStringLiteral("rows/loyalty-settings/verifyCode"),
                                          Json{{"value", "246810"}});
        // The whole list is replaced, so this is the only right the cashier holds; a test takes it
        // away by assigning an empty list before it makes its controller.
        options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer")};
        UserNotice::bind([this](QString text) -> QCoro::Task<> {
            notices.append(text);
            co_return;
        });
    }
    void TearDown() override
    {
        // The bound handler holds this fixture's address. It is replaced by an empty one before
        // the fixture is destroyed, or a later notice would append to a list that no longer
        // exists.
        UserNotice::bind({});
        LoyaltyFixture::TearDown();
    }

    // Without an item args.customer stays null and the controller adds a new customer; with one it
    // gets its own constant copy, so the caller's item is not touched. On return the lists are
    // loaded, and choices they no longer offer have already been cleared.
    std::shared_ptr<CustomerEditController> edit(std::optional<CustomerItem> item = std::nullopt)
    {
        auto controller = std::make_shared<CustomerEditController>();
        // The three callbacks are set before start(), so that nothing said while starting or
        // loading is lost. The handlers finish at once, so a save does not wait for somebody to
        // close a message.
        controller->toast = [this](QString text) -> QCoro::Task<> {
            toasts.append(text);
            co_return;
        };
        controller->message = [this](QString text) -> QCoro::Task<> {
            shown.append(text);
            co_return;
        };
        // Only this callback fills result, so an empty result means the controller has not left
        // the form. edit() does not reset it between controllers of one test.
        controller->leave = [this](CustomerBrief saved) { result = std::move(saved); };
        CustomerEditArgs args;
        if (item)
            args.customer = std::make_shared<const CustomerItem>(*item);
        controller->start(args);
        awaitTask(controller->loadLists());
        return controller;
    }
    // Reads the row again through the data service, so a check sees what was written and not what
    // the controller still holds. An unknown id has no data, and value() then throws and fails the
    // test.
    CustomerItem stored(const char *clientCusId)
    {
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> found = awaitTask(customers.getByIdAsync(QString::fromLatin1(clientCusId)));
        return CustomerItem::buildBriefToCustomerITem(found.data.value());
    }
    static QList<CustomerBrief> customersWith(const char *mobile)
    {
        CustomerDataService customers;
        return awaitTask(customers.queryListAsync({.whereArgs = SqlArgs{Json(mobile)}, .whereSql = QStringLiteral("cellTel = ?")}))
            .data.value_or(QList<CustomerBrief>());
    }
    void save(CustomerEditController &controller)
    {
        // The controller is passed as a parameter and not captured: a coroutine keeps its
        // parameters in its own frame, while captures would die with the temporary lambda at the
        // end of this statement. It is passed by reference, so the caller must hold the controller
        // until the save is over.
        TaskProbe<bool> run([](CustomerEditController &c) -> QCoro::Task<bool> {
            co_await c.onSave();
            co_return true;
        }(controller));
        // A failed ASSERT leaves only this helper and not the test, so the tests check result or
        // the captured texts themselves.
        ASSERT_TRUE(waitUntil([&] { return run.done(); }));
    }
    static qsizetype joinsSent() { return bodiesTo("join-members").size(); }

    QStringList toasts;
    QStringList shown;
    QStringList notices;
    std::optional<CustomerBrief> result;
};

// The name is trimmed, and "0412 361 789" is stored as "0412361789": the spaces go, the leading
// zero stays, and "+61" is kept apart in region.
TEST_F(CustomerEditTest, AddStoresTheNationalNumberAndTheCodeWithPlus)
{
    auto controller = edit();
    EXPECT_TRUE(controller->fromAdd);
    EXPECT_EQ(controller->state.region.value(), QStringLiteral("+61"));
    // A list without an id counts as 0, which is neither of the two ids looked for.
    QList<qint64> offered;
    for (const SellPriceMainBrief &list : controller->state.priceLists.value())
        offered.append(list.priceID.value_or(0));
    EXPECT_TRUE(offered.contains(7));
    EXPECT_FALSE(offered.contains(8)) << "the invalid list is not offered";
    controller->inputs.name = QStringLiteral("  Mia Park ");
    controller->state.phoneNumber = PhoneValue{"AU", "+61", "0412 361 789"};
    controller->state.priceID = 7;
    save(*controller);
    // The captured texts are printed on failure, because a refused save tells its reason only
    // there.
    ASSERT_TRUE(result) << toasts.join(',').toStdString() << shown.join(',').toStdString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Save customer successfully")});
    const CustomerItem mia = stored(result->clientCusID->toLatin1().constData());
    EXPECT_EQ(mia.customerName, QStringLiteral("Mia Park"));
    EXPECT_EQ(mia.mobile, QStringLiteral("0412361789"));
    EXPECT_EQ(mia.region, QStringLiteral("+61"));
    EXPECT_EQ(mia.priceID, 7);
    EXPECT_EQ(result->customerType, QStringLiteral("03"));
    EXPECT_EQ(joinsSent(), 0);
}

// List 8 is invalid and type "GONE" is not in the table, so loading the lists sets them to 0 and
// to an empty string. The save then writes the cleared values, so the customer does not keep a
// choice the form could not show.
TEST_F(CustomerEditTest, ChoicesThatAreNoLongerOfferedAreCleared)
{
    CustomerItem ann = stored("c-2");
    ann.priceID = 8;
    ann.cusTypeCode = QStringLiteral("GONE");
    ann.region = QStringLiteral("+61");
    auto controller = edit(ann);
    EXPECT_FALSE(controller->fromAdd);
    EXPECT_EQ(controller->state.priceID.value(), 0);
    EXPECT_EQ(controller->state.cusTypeCode.value(), QString());
    // The stored customer has no country of its own here; "AU" is found from the region "+61".
    EXPECT_EQ(controller->state.phoneNumber.value(), (PhoneValue{"AU", "+61", "0499000111"}));
    save(*controller);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->clientCusID, QStringLiteral("c-2"));
    EXPECT_EQ(result->priceID, 0);
    EXPECT_EQ(result->cusTypeCode, QString());
    EXPECT_EQ(result->region, QStringLiteral("+61"));
}

// Each row breaks one rule and expects exactly one toast, so the checks stop at the first failure.
// The two email rows have no phone and still get as far as the email and code checks: a mobile is
// not asked for when joining by email. A code of one space counts as missing.
TEST_F(CustomerEditTest, ChecksBeforeSaveStopWithTheirToast)
{
    struct Case {
        const char *name;
        std::optional<PhoneValue> phone;
        bool registerMember;
        const char *type;
        const char *email;
        const char *code;
        const char *toast;
    };
    const Case cases[] = {
        {" ", PhoneValue{"AU", "+61", "0412361789"}, false, "mobile", "", "", "Please input customer name"},
        {"Lee", std::nullopt, false, "mobile", "", "", "Mobile is required"},
        {"Lee", PhoneValue{"SG", "+65", "0412361789"}, false, "mobile", "", "", "Please input correct mobile"},
        {"Lee", std::nullopt, true, "email", "", "246810", "Email is required"},
        {"Lee", PhoneValue{"AU", "+61", "0412361789"}, true, "mobile", "", " ", "Code is required"},
        {"Lee", std::nullopt, true, "email", "lee@example.com", "", "Code is required"},
    };
    for (const Case &c : cases) {
        // The list belongs to the fixture and would carry the last case's toast over. result needs
        // no reset, as no case may fill it.
        toasts.clear();
        auto controller = edit();
        controller->inputs.name = QString::fromLatin1(c.name);
        controller->state.phoneNumber = c.phone;
        controller->state.registerMember = c.registerMember;
        controller->state.registerType = QString::fromLatin1(c.type);
        controller->inputs.email = QString::fromLatin1(c.email);
        controller->inputs.verifyCode = QString::fromLatin1(c.code);
        save(*controller);
        EXPECT_EQ(toasts, QStringList{QString::fromLatin1(c.toast)}) << c.name << " " << c.type;
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(joinsSent(), 0);
}

// The member joins at the backend before the customer is written locally, so a local failure
// leaves a join that cannot be taken back. The controller keeps the reply, and a second save must
// use it and not send another join.
TEST_F(CustomerEditTest, ARetriedSaveAfterALocalFailureJoinsOnce)
{
    auto controller = edit();
    controller->inputs.name = QStringLiteral("Ivy Lane");
    controller->state.phoneNumber = PhoneValue{"AU", "+61", "0412 777 001"};
    controller->state.registerMember = true;
    controller->inputs.verifyCode = QStringLiteral(" 246810 ");
    controller->inputs.cardCode = QStringLiteral(" HW-77 ");
    // The trigger makes SQLite refuse the insert with this text, which must reach the cashier's
    // message. By then the join has gone out, hence the count of 1 below.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER refuse_customer BEFORE INSERT ON gy_customer BEGIN SELECT RAISE(ABORT, 'disk is full'); END")));
    save(*controller);
    EXPECT_FALSE(result);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("disk is full"))) << shown.first().toStdString();
    EXPECT_EQ(joinsSent(), 1);

    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER refuse_customer")));
    // It must be the same controller, since the reply to the first join is kept in it.
    save(*controller);
    ASSERT_TRUE(result);
    EXPECT_EQ(joinsSent(), 1) << "the kept reply is used";
    EXPECT_FALSE(result->memberCode.value_or(QString()).isEmpty());
    // The member is read from the simulator's own table to check what was sent: " HW-77 " arrives
    // trimmed and the mobile without spaces.
    const std::optional<Json> member = CloudSimProcess::instance().storedRow(
        QStringLiteral("loyalty-members"), result->memberCode.value_or(QString()), "memberCode");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->at("hardwareCode"), "HW-77");
    EXPECT_EQ(member->at("mobile"), "0412777001");
    EXPECT_EQ(member->at("region"), "+61");
}

// The refusal comes as a notice and not as a toast or message. The row is read again afterwards to
// show that the new name did not get through.
TEST_F(CustomerEditTest, WithoutTheRightNothingIsSaved)
{
    options().authSettings.userFunctions = QStringList{};
    CustomerItem ann = stored("c-2");
    auto controller = edit(ann);
    controller->inputs.name = QStringLiteral("Ann Other");
    save(*controller);
    EXPECT_EQ(notices, QStringList{Texts::lookup(QStringLiteral("no_permission"))});
    EXPECT_FALSE(result);
    EXPECT_EQ(stored("c-2").customerName, QStringLiteral("ann"));
}

// The form as the customer allows it, at desktop and phone sizes.
TEST_F(CustomerEditTest, FormOffersWhatTheCustomerAllows)
{
    struct Case {
        const char *clientCusId;
        QSize size;
        bool phoneShown;
        bool phoneEditable;
        bool memberSection;
    };
    const Case cases[] = {
        {nullptr, {1280, 800}, true, true, true},
        {"c-2", {1280, 800}, true, true, true},
        // The walk-in customer's contacts are read-only, or not shown on a phone.
        {"c-0", {1280, 800}, true, false, false},
        {"c-0", {420, 820}, false, false, false},
        // A member is not offered to join again.
        {"c-1", {420, 820}, true, true, false},
    };
    for (const Case &c : cases) {
        // The size is set before the page is built, so that it is made for the layout under test.
        // The ASSERT below checks that the size took effect: 420 is under 600 and counts as
        // mobile, 1280 does not.
        resize(c.size);
        std::optional<CustomerItem> item;
        if (c.clientCusId)
            item = stored(c.clientCusId);
        auto controller = edit(item);
        auto *page = new CustomerEditPage(controller, window.get());
        page->resize(window->size());
        page->show();
        FakeClock::drainEvents();
        ASSERT_EQ(ScreenUnits::instance()->isMobile(), c.size.width() < 600) << window->size().width();
        const QString label = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.clientCusId ? c.clientCusId : "new")).arg(c.size.width());
        // isVisible() is true only if all the widget's parents are shown too, which is why the
        // page is shown and the events drained first.
        EXPECT_EQ(page->phoneInput()->isVisible(), c.phoneShown) << label.toStdString();
        EXPECT_EQ(page->phoneInput()->numberEdit()->isEnabled(), c.phoneEditable) << label.toStdString();
        auto *section = page->findChild<QWidget *>(QStringLiteral("memberSection"));
        // Where joining is not offered the section is not created at all, so it is looked up by
        // name and may be null.
        EXPECT_EQ(section != nullptr, c.memberSection) << label.toStdString();
        if (section) {
            auto *details = page->findChild<QWidget *>(QStringLiteral("memberDetails"));
            EXPECT_FALSE(details->isVisible());
            // The details follow the state directly; no event loop turn is needed between the two
            // lines.
            controller->state.registerMember = true;
            EXPECT_TRUE(details->isVisible());
        }
        EXPECT_EQ(page->priceListBox()->currentData().toLongLong(), controller->state.priceID.value());
        // The page is a child of the window, which all cases share; left alone it would stay there
        // under the next case's page.
        delete page;
    }
}

} // namespace customer_edit_test
} // namespace
