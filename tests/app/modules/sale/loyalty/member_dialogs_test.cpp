/*
 * Drives member registration and the change of a member's card against the cloud simulator. Each
 * run is judged by the texts shown, the request bodies the simulator received and the rows left in
 * the local store and the simulator. Most registrations run on a bare RegisterController whose
 * callbacks append to lists; one goes through the real RegisterPage with typed keys and clicks, as
 * the card change does through HardwareEditPage. The tests lean on SetUp for the customers, the
 * known verification code and the cashier's code and rights.
 */
#include "app/modules/sale/loyalty/loyalty_dialog_fixture.h"
#include "app/modules/sale/loyalty/loyalty_fixture.h"
#include "support/task_probe.h"

#include "core/user_notice.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/phone_input/phone_input.h"
#include "modules/sale/loyalty/hardwareEdit/hardware_edit_page.h"
#include "modules/sale/loyalty/register/register_controller.h"
#include "modules/sale/loyalty/register/register_page.h"

#include "dataservices/customer_data_service.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace member_dialogs_test {

// The registration and card dialogs on the shop's customers (see
// LoyaltyFixture) and two more: Eve with an e-mail only, and Max and his
// father sharing one mobile. The simulator's verification code is 246810.
class MemberDialogsTest : public LoyaltyFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the rows and options below are laid over its state.
        LoyaltyFixture::SetUp();
        // The contact name and abn on c-4 are there to be lost: the e-mail test checks that
        // registration leaves them alone. c-5 and c-6 have the same region and cellTel, so a
        // lookup by mobile cannot tell them apart.
        storeRows<CustomerBrief>(Json::array({
            {{"clientCusID", "c-4"}, {"cusCode", "L4"}, {"cusName", "Eve Mail"}, {"identityCode", "L4"},
             {"email", "eve@example.com"}, {"contactName", "Eve's mum"}, {"abn", "51 824 753 556"},
             {"deptCode", "D1"}},
            {{"clientCusID", "c-5"}, {"cusCode", "L5"}, {"cusName", "Max Young"}, {"identityCode", "L5"},
             {"region", "+61"}, {"cellTel", "0455000111"}, {"deptCode", "D1"}},
            {{"clientCusID", "c-6"}, {"cusCode", "L6"}, {"cusName", "Max Senior"}, {"identityCode", "L6"},
             {"region", "+61"}, {"cellTel", "0455000111"}, {"deptCode", "D1"}},
        }));
        // With the simulator's code set here, a test can type the right code, or a wrong one such
        // as 111111, on purpose.
        CloudSimProcess::instance().admin("PATCH", QStringLiteral("rows/loyalty-settings/verifyCode"),
                                          Json{{"value", "246810"}});
        // The card change sends this code back as operatedBy, which its test checks.
        options().authSettings.userCode = QStringLiteral("cashier1");
        options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer")};
    }

    // Reads the row anew at each call, so a test sees what the controller or page has just
    // written. The result is taken without a check, so the id must already be in the store.
    static CustomerBrief stored(const char *clientCusId)
    {
        CustomerDataService customers;
        return awaitTask(customers.getByIdAsync(QString::fromLatin1(clientCusId))).data.value();
    }
    static CustomerItem item(const char *clientCusId)
    {
        return CustomerItem::buildBriefToCustomerITem(stored(clientCusId));
    }
    // Both callbacks finish at once, so a controller awaiting them does not wait for a click. They
    // capture the fixture, which therefore has to outlive the controller.
    std::shared_ptr<RegisterController> registration(const char *clientCusId)
    {
        auto controller = std::make_shared<RegisterController>(item(clientCusId));
        controller->toast = [this](QString text) -> QCoro::Task<> {
            toasts.append(text);
            co_return;
        };
        controller->message = [this](QString text) -> QCoro::Task<> {
            shown.append(text);
            co_return;
        };
        return controller;
    }
    // Runs the registration to its end. False means that a check or the backend stopped it; the
    // reason is then in toasts or shown.
    bool registerMember(RegisterController &controller)
    {
        return awaitTask(controller.onRegisterMember());
    }
    MessageDialogProbe messages() const { return MessageDialogProbe{*window}; }

    // Toasts and messages are kept apart, and the tests compare whole lists, so one text too many
    // fails as well as a wrong one.
    QStringList toasts;
    QStringList shown;
};

// Registration is tried twice on one controller: first without a code, then with the right one
// padded by spaces, which must still be accepted.
TEST_F(MemberDialogsTest, ByEmailACodeIsSentAndNeededWithoutAMobile)
{
    auto controller = registration("c-4");
    controller->state.registerType = QStringLiteral("email");
    EXPECT_TRUE(controller->sendCodeTapped(false));
    // The tap returns before the request has reached the simulator, so the stored code request can
    // be read only after this wait.
    ASSERT_TRUE(waitUntil([] { return !bodiesTo("verification-code").isEmpty(); }));
    const std::optional<Json> code = CloudSimProcess::instance().storedRow(
        QStringLiteral("loyalty-code-requests"), QStringLiteral("email"), "type");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->at("loginCode"), "eve@example.com");

    EXPECT_FALSE(registerMember(*controller));
    // Comparing the whole list also shows that sending the code raised no toast.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Code is required")});
    controller->verifyCode = QStringLiteral(" 246810 ");
    ASSERT_TRUE(registerMember(*controller)) << shown.join(',').toStdString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Member Registration Success")});

    const QList<Json> joins = bodiesTo("join-members");
    // One join in all: the attempt without a code was stopped on the terminal.
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins.first().at("codeType"), "email");
    const CustomerBrief eve = stored("c-4");
    // Asserted, since the lookup below dereferences memberCode.
    ASSERT_FALSE(eve.memberCode.value_or(QString()).isEmpty());
    const std::optional<Json> member = CloudSimProcess::instance().storedRow(
        QStringLiteral("loyalty-members"), *eve.memberCode, "memberCode");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->at("email"), "eve@example.com");
    // What the customer lacks is held as an empty string, not as null.
    EXPECT_EQ(member->at("hardwareCode"), "");
    EXPECT_EQ(member->at("mobile"), "");
    EXPECT_EQ(eve.customerType, QStringLiteral("03"));
    // What the form does not carry stays as it was.
    EXPECT_EQ(eve.contactName, QStringLiteral("Eve's mum"));
    EXPECT_EQ(eve.abn, QStringLiteral("51 824 753 556"));
}

// Registers the second of the two, c-6, so that an update going to the first customer found by
// mobile would show up on c-5.
TEST_F(MemberDialogsTest, OfTwoCustomersSharingAMobileOnlyTheRegisteredOneJoins)
{
    auto controller = registration("c-6");
    // The row holds just region and number; the country AU in the value was added on the way from
    // the row to the controller's state.
    EXPECT_EQ(controller->state.phoneNumber.value(), (PhoneValue{"AU", "+61", "0455000111"}));
    controller->verifyCode = QStringLiteral("246810");
    ASSERT_TRUE(registerMember(*controller)) << shown.join(',').toStdString();
    EXPECT_FALSE(stored("c-6").memberCode.value_or(QString()).isEmpty());
    EXPECT_EQ(stored("c-5").memberCode.value_or(QString()), QString());
    EXPECT_EQ(stored("c-5").cusName, QStringLiteral("Max Young"));
    const QList<Json> joins = bodiesTo("join-members");
    ASSERT_EQ(joins.size(), 1);
    // The simulator's member is looked up by the code read back from the local row, which ties
    // both sides to the same customer.
    const std::optional<Json> member = CloudSimProcess::instance().storedRow(
        QStringLiteral("loyalty-members"), stored("c-6").memberCode.value_or(QString()),
        "memberCode");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->at("region"), "+61");
    EXPECT_EQ(member->at("mobile"), "0455000111");
    EXPECT_EQ(member->at("customerName"), "Max Senior");
}

// The verification code is right in each case, so the stop must come from the phone or the e-mail.
// Sending the code and registering have to give the same toast, hence two equal entries per case.
TEST_F(MemberDialogsTest, RegistrationChecksStopWithTheirToast)
{
    struct Case {
        const char *clientCusId;
        const char *type;
        std::optional<PhoneValue> phone;
        const char *email;
        const char *toast;
    };
    // The number that is good under +61 is refused under +65, so it is checked against its
    // country. In the last case a single space counts as no e-mail, and the valid phone beside it
    // does not make up for that.
    const Case cases[] = {
        {"c-4", "mobile", std::nullopt, "", "Mobile is required"},
        {"c-5", "mobile", PhoneValue{"SG", "+65", "0455000111"}, "", "Please input correct mobile"},
        {"c-5", "email", PhoneValue{"AU", "+61", "0455000111"}, " ", "Email is required"},
    };
    for (const Case &c : cases) {
        // The list belongs to the fixture and outlives the case's controller, so it is emptied for
        // the exact comparison below.
        toasts.clear();
        auto controller = registration(c.clientCusId);
        controller->state.registerType = QString::fromLatin1(c.type);
        controller->state.phoneNumber = c.phone;
        controller->state.email = QString::fromLatin1(c.email);
        controller->verifyCode = QStringLiteral("246810");
        EXPECT_FALSE(controller->sendCodeTapped(false));
        EXPECT_FALSE(registerMember(*controller));
        EXPECT_EQ(toasts, (QStringList{QString::fromLatin1(c.toast), QString::fromLatin1(c.toast)})) << c.toast;
    }
    // Checked after all the cases: none of the six attempts reached the backend.
    EXPECT_TRUE(bodiesTo("verification-code").isEmpty());
    EXPECT_TRUE(bodiesTo("join-members").isEmpty());
}

TEST_F(MemberDialogsTest, ADoubleOkSendsOneJoinAndAWrongCodeTellsWhy)
{
    // The probe holds the dialog's running task while the test types and clicks; it is done when
    // the dialog has given its answer.
    TaskProbe<std::optional<bool>> opened(RegisterPage::show(item("c-5")));
    ASSERT_TRUE(waitUntil([this] { return find<RegisterPage>(QStringLiteral("RegisterPage")) != nullptr; }));
    RegisterPage *page = find<RegisterPage>(QStringLiteral("RegisterPage"));
    auto *code = page->findChild<AppInputField *>(QStringLiteral("sms_code"));
    auto *ok = page->findChild<AppButton *>(QStringLiteral("ok"));

    QTest::keyClicks(code->edit(), QStringLiteral("111111"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(messages().dismiss(), QStringLiteral("Failed to join membership:The verification code is wrong."));
    EXPECT_FALSE(opened.done());
    // Waits for the failed try to end, so that the next click starts a new one and is not taken
    // for a second click on the old.
    ASSERT_TRUE(waitUntil([page] { return !page->controller()->state.registering.value(); }));

    // Typed keys are added to what the field holds; without this the code would read 111111246810.
    code->edit()->clear();
    QTest::keyClicks(code->edit(), QStringLiteral("246810"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(messages().dismiss(), QStringLiteral("Member Registration Success"));
    ASSERT_TRUE(waitUntil([&] { return opened.done(); }));
    EXPECT_EQ(opened.value(), std::optional<bool>(true));
    // One join for the wrong code and one for the pair of clicks; a third would mean that the
    // second click got through.
    EXPECT_EQ(bodiesTo("join-members").size(), 2);
    EXPECT_FALSE(stored("c-5").memberCode.value_or(QString()).isEmpty());
}

TEST_F(MemberDialogsTest, CardChangeStartsOnTheCardSendsItTrimmedAndARefusalKeepsItOpen)
{
    TaskProbe<std::optional<bool>> opened(HardwareEditPage::show(QStringLiteral("HW-0001"), QStringLiteral("VIP00001")));
    ASSERT_TRUE(waitUntil([this] { return find<HardwareEditPage>(QStringLiteral("HardwareEditPage")) != nullptr; }));
    HardwareEditPage *page = find<HardwareEditPage>(QStringLiteral("HardwareEditPage"));
    EXPECT_EQ(page->codeField()->text(), QStringLiteral("HW-0001"));

    CloudSimProcess &sim = CloudSimProcess::instance();
    // With a count of 1 the first change is answered with a no and the second goes through, so one
    // dialog shows both outcomes.
    sim.admin("POST", QStringLiteral("faults"),
              Json{{"method", "POST"},
                   {"path", "vs/merchant-card/" + sim.merchant().toStdString() + "/hardware-modify"},
                   {"effect", "falseResult"},
                   {"count", 1}});
    page->codeField()->edit()->setText(QStringLiteral("  HW-0099 "));
    QTest::mouseClick(page->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_FALSE(messages().dismiss().isEmpty());
    // An open dialog proves nothing while the request is still running, so the check below waits
    // for it to end.
    ASSERT_TRUE(waitUntil([page] { return !page->modifying(); }));
    EXPECT_FALSE(opened.done()) << "a reply that says no keeps the dialog";
    // Trimming applies to what is sent; the cashier's text stays as typed, spaces included, for
    // the next try.
    EXPECT_EQ(page->codeField()->text(), QStringLiteral("  HW-0099 "));

    QTest::mouseClick(page->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return opened.done(); }));
    EXPECT_EQ(opened.value(), std::optional<bool>(true));
    const QList<Json> sent = bodiesTo("hardware-modify");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().at("operatedBy"), "cashier1");
    // The simulator holds the code without the spaces that are still in the field.
    EXPECT_EQ(
        CloudSimProcess::instance()
            .storedRow(QStringLiteral("loyalty-members"), QStringLiteral("VIP00001"), "memberCode")
            ->at("hardwareCode"),
        "HW-0099");
}

TEST_F(MemberDialogsTest, AnEmptyCardCodeIsNotSent)
{
    TaskProbe<std::optional<bool>> opened(HardwareEditPage::show(QStringLiteral("HW-0001"), QStringLiteral("VIP00001")));
    ASSERT_TRUE(waitUntil([this] { return find<HardwareEditPage>(QStringLiteral("HardwareEditPage")) != nullptr; }));
    HardwareEditPage *page = find<HardwareEditPage>(QStringLiteral("HardwareEditPage"));
    QTest::mouseClick(page->findChild<AppButton *>(QStringLiteral("clean")), Qt::LeftButton);
    EXPECT_EQ(page->codeField()->text(), QString());
    // The handler is called directly and awaited, so the empty request list below is read after it
    // has run to its end.
    awaitTask(page->onHardwareModify());
    EXPECT_TRUE(bodiesTo("hardware-modify").isEmpty());
    // The toast has gone when the cashier leaves.
    clock->advance(10000);
    FakeClock::drainEvents();
    QTest::mouseClick(page->findChild<AppButton *>(QStringLiteral("back")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return opened.done(); }));
    // Leaving by the back button gives no value, where a successful change gives true.
    EXPECT_EQ(opened.value(), std::nullopt);
}

} // namespace member_dialogs_test
} // namespace
