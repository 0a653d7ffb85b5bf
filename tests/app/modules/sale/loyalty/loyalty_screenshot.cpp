/*
 * Takes a picture of the loyalty pages and dialogs for each listed size, theme and language, and
 * checks that their texts can be read. The controllers are filled by hand with fixed customers,
 * members and a gift card, so that a picture does not depend on a backend. One parameterised test
 * builds the customer page for each shot, then adds what the scene asks for: a finger on the
 * letter bar, a member's details, or a dialog on top. After the capture it takes everything down
 * again, since the service locator and the sheet animation are shared by all tests of the process.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/index_list/index_list_view.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"
#include "modules/sale/loyalty/customer/loyalty_index.h"
#include "modules/sale/loyalty/customer/loyalty_page.h"
#include "modules/sale/loyalty/customer/loyalty_screen_widget.h"
#include "modules/sale/loyalty/customer/panel_customer_widget.h"
#include "modules/sale/loyalty/depositverify/deposit_verify_page.h"
#include "modules/sale/loyalty/giftcard/gift_card_info_widget.h"
#include "modules/sale/loyalty/giftcard/gift_card_payment_widget.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"
#include "core/guarded_zone.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/pin_field/pin_field.h"

#include <QDir>

#include <algorithm>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace loyalty_screenshot {

// The gift card and deposit scenes show their dialog over the plain customers' page. memberDetail
// and phoneDetail differ only in whether the detail takes the place of the list.
enum class Scene { customers, members, memberDetail, phoneDetail, giftCardSearch, giftCardInfo, giftCardPay, depositPin };

// The name serves twice, as the path of the picture and, with its slashes replaced, as the name of
// the test. Theme and language come last so that a shot can leave them at their defaults.
struct LoyaltyShot {
    QString name;
    QSize size;
    Scene scene;
    QString theme = QStringLiteral("blue");
    QString language = QStringLiteral("en");
};

CustomerBrief shopCustomer(const char *code, const char *name, const char *mobile, const char *memberCode = "")
{
    CustomerBrief brief;
    brief.cusCode = QString::fromLatin1(code);
    brief.identityCode = brief.cusCode;
    brief.clientCusID = QStringLiteral("c-") + QString::fromLatin1(code);
    brief.cusName = QString::fromUtf8(name);
    brief.region = QStringLiteral("+61");
    brief.cellTel = QString::fromLatin1(mobile);
    // An empty code leaves the field unset instead of storing "", because the members scene takes
    // a set field as the sign of a member.
    if (*memberCode)
        brief.memberCode = QString::fromLatin1(memberCode);
    brief.email = QString::fromLatin1(code).toLower() + QStringLiteral("@demo.invalid");
    brief.birthday = QStringLiteral("1990-07-15T00:00:00");
    brief.address = QStringLiteral("12 Harbour Street, Sydney NSW 2000");
    return brief;
}

// The names are chosen to fill different sections: Chinese characters filed by their sound, "〇",
// an accented first letter and, in the English list, a digit. One English name is long enough to
// strain the width of a row.
QList<CustomerBrief> shopCustomers(bool chinese)
{
    CustomerBrief walkIn = shopCustomer("WALKIN", chinese ? "散客" : "Walk-in customer", "");
    // Replaces the identity code that shopCustomer copied from the customer code, since this value
    // is what marks the walk-in.
    walkIn.identityCode = QStringLiteral("POS-DEFAULT-USER");
    if (chinese)
        return {walkIn,
                shopCustomer("L1", "张三", "0412000001", "VIP00001"),
                shopCustomer("L2", "陳小明", "0412000002"),
                shopCustomer("L3", "李四", "0412000003", "VIP00003"),
                shopCustomer("L4", "王芳", "0412000004"),
                shopCustomer("L5", "〇一", "0412000005"),
                shopCustomer("L6", "Émile Roux", "0412000006"),
                shopCustomer("L7", "安娜", "0412000007")};
    return {walkIn,
            shopCustomer("L1", "Olivia Smith", "0412000001", "VIP00001"),
            shopCustomer("L2", "Noah Brown", "0412000002", "VIP00002"),
            shopCustomer("L3", "Amelia Jones with a rather long family name", "0412000003"),
            shopCustomer("L4", "ann", "0412000004"),
            shopCustomer("L5", "Bea Hart", "0412000005", "VIP00005"),
            shopCustomer("L6", "Cal Ode", "0412000006"),
            shopCustomer("L7", "Émile Roux", "0412000007"),
            shopCustomer("L8", "9lives Cafe", "0412000008"),
            shopCustomer("L9", "Zoe Park", "0412000009", "VIP00009")};
}

// The balance is in cents, so 5025 stands for $50.25, and the discount of 0.1 for 10%. The coupons
// cover both kinds: type 1 with an amount in cents (550 is 5.50) and type 2 with a percentage (15
// is 15%).
MemberDetailDTO account()
{
    MemberDetailDTO member;
    member.memberCode = QStringLiteral("VIP00001");
    member.customerId = QStringLiteral("C1");
    member.hardwareCode = QStringLiteral("HW-0001");
    member.defaultDiscount = 0.1;
    member.balance = 5025;
    member.points = 1200;
    QList<CouponInfoDTO> coupons;
    const struct {
        qint64 type;
        qint64 volume;
        const char *description;
    } offers[] = {{1, 550, "5.50 off orders over 20.00"}, {2, 15, "15 % off coffee and tea"}, {1, 300, "3.00 off"}};
    for (const auto &offer : offers) {
        CouponInfoDTO coupon;
        coupon.couponType = offer.type;
        coupon.discountVolume = offer.volume;
        coupon.couponAvailableDesc = QString::fromUtf8(offer.description);
        coupon.availEndTime = QDateTime(QDate(2027, 3, 31), QTime(23, 59));
        coupons.append(coupon);
    }
    member.couponList = coupons;
    return member;
}

// An inactive card with three movements, shown without asking the backend.
std::shared_ptr<GiftCardController> giftCards()
{
    // Registered in the service locator as well as returned: the search dialog is opened without
    // being handed the controller, while the other two get its pointer.
    auto controller = ServiceLocator::put<GiftCardController>(std::make_shared<GiftCardController>());
    // A message ends at once without showing anything, so no message dialog can cover the picture
    // and a caller that awaits it goes on.
    controller->showMessage = [](QString) -> QCoro::Task<> { co_return; };
    GiftCardInfoDTO card;
    card.cardCode = QStringLiteral("GC-1003");
    // The figures agree with the movements below: the value of 50 less the payments of 12.50 and
    // 7.50 leaves 30, and the sale of 49.90 is the sale price.
    card.cardValue = JsonNumber(50);
    card.cardBalance = JsonNumber(30);
    card.salePrice = JsonNumber(49.9);
    card.expireDate = QDateTime(QDate(2027, 12, 29), QTime(0, 0));
    card.validityTerm = 12;
    card.validityTermType = 2;
    card.state = 0;
    controller->state.cardInfo = card;
    controller->state.currentCardCode = QStringLiteral("GC-1003");
    // More than the balance of 30, so the card cannot cover the whole amount.
    controller->state.amountToPay = 45;
    QList<GiftCardActivityDTO> movements;
    for (const auto &[time, name, amount] : {std::tuple{"2026-12-01 10:15", "Sale", 49.9},
                                             std::tuple{"2026-12-02 12:40", "Payment", -12.5},
                                             std::tuple{"2026-12-20 09:05", "Payment", -7.5}}) {
        GiftCardActivityDTO movement;
        movement.cardCode = QStringLiteral("GC-1003");
        movement.buzTime = QString::fromLatin1(time);
        movement.activityTypeName = QString::fromLatin1(name);
        movement.amount = JsonNumber(amount);
        movements.append(movement);
    }
    controller->state.activityList = movements;
    return controller;
}

class LoyaltyScreenshot : public ::testing::TestWithParam<LoyaltyShot> {};

TEST_P(LoyaltyScreenshot, ThePageShowsWholeTextsOnScreen)
{
    const LoyaltyShot &shot = GetParam();
    // Declared before the window and therefore destroyed after it, so the window never outlives
    // the fake clock.
    ScopedFakeClock clock;
    // Sheets stand in their final place at once and are not captured halfway. The setting is
    // static, which is why the end of the test puts 250 back.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    auto options = ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    options->authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer")};

    MainWindow window;
    const ScreenshotShot base{shot.name, shot.size, shot.theme, shot.language};
    ScreenshotTool::prepare(&window, base);
    window.navigator()->setTransitionDuration(0);

    auto controller = std::make_shared<LoyaltyController>();
    // The shorter side decides, so turning the device changes nothing: 390x844 is a phone, while
    // 720x1280 is not.
    controller->isMobile = [&shot] { return qMin(shot.size.width(), shot.size.height()) < 600; };
    controller->onInit();
    const QList<CustomerBrief> records = shopCustomers(shot.language == QStringLiteral("zh"));
    LoyaltyIndex::GuestEntries entries = LoyaltyIndex::buildFromGuests(records);
    // The controller's lists are set directly, where the screen would otherwise have to load them.
    controller->localCustomerRecords = records;
    controller->localCustomerItems = entries.items;
    controller->state.defaultCustomerItems = entries.walkIns;
    QList<CustomerItem> shown = entries.items;
    if (shot.scene == Scene::members) {
        // The tab and its title are set together, so that the heading matches the list shown.
        controller->tabIndex = LoyaltyController::membersTab;
        controller->state.listTitle = controller->tabs.value(LoyaltyController::membersTab);
        QList<MemberBrief> members;
        for (const CustomerBrief &record : records) {
            // Only customers with a member code become members: in the English list L1, L2, L5 and
            // L9 of the ten.
            if (!record.memberCode)
                continue;
            MemberBrief member;
            member.customerId = record.cusCode;
            member.memberCode = record.memberCode;
            member.alias = record.cusName;
            member.mobile = record.cellTel;
            member.region = record.region;
            members.append(member);
        }
        shown = LoyaltyIndex::buildFromMembers(members, {}, controller->localCustomerItems, {});
    }
    // The items, their count and the rows come from the same list, so that the count on the page
    // agrees with what it shows.
    controller->currentItems = shown;
    controller->state.itemCount = int(shown.size());
    controller->state.customerList = shown;
    if (shot.scene == Scene::memberDetail || shot.scene == Scene::phoneDetail) {
        // The first member listed.
        const auto member = std::find_if(shown.begin(), shown.end(), [](const CustomerItem &item) {
            return !item.memberCode.value_or(QString()).isEmpty();
        });
        // In the English list this is Bea Hart, since the walk-in and the two entries under A have
        // no member code. Without any member it would be the entry behind the walk-in.
        controller->state.currentItem = member != shown.end() ? *member : shown.at(1);
        controller->state.memberInfo = account();
        controller->state.showDetail = true;
        // Set for the phone scene alone, where the detail replaces the list; on the wider sizes
        // both stand side by side.
        controller->state.showCustomerContent = shot.scene == Scene::phoneDetail;
    }
    auto *page = new LoyaltyPage(controller);
    window.navigator()->pushPage(QStringLiteral("/loyalty"), page);
    FakeClock::drainEvents();

    if (shot.scene == Scene::customers || shot.scene == Scene::members) {
        // The finger on a letter of the bar: the letter hint shows.
        // Laid out first, so that the bar has its letters where the finger goes.
        window.resize(shot.size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        FakeClock::drainEvents();
        IndexListView *index = page->screen()->panel()->indexList();
        IndexBar *bar = index->bar();
        // Walks down the bar pixel by pixel to the first one that belongs to "O", and stops at the
        // bottom if there is none.
        int y = 0;
        while (y < bar->height() && bar->letterAt(y) != QStringLiteral("O"))
            ++y;
        // The press lands 4 pixels below the upper edge of the letter. It is not released, because
        // the hint has to be showing when the picture is taken.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, y + 4));
        FakeClock::drainEvents();
        EXPECT_TRUE(index->hint()->isVisible());
    }

    // Stays null in the other scenes. It lives until the end of the test because two of the
    // dialogs hold only its raw pointer.
    std::shared_ptr<GiftCardController> cards;
    if (shot.scene == Scene::giftCardSearch || shot.scene == Scene::giftCardInfo || shot.scene == Scene::giftCardPay) {
        cards = giftCards();
        // Each dialog is started and not awaited: its task would go on until the dialog closes,
        // and the picture is taken while it is open.
        if (shot.scene == Scene::giftCardSearch)
            GuardedZone::start(GiftCardSearchWidget::showForSale());
        else if (shot.scene == Scene::giftCardInfo)
            GuardedZone::start(AppDialog::show(new GiftCardInfoWidget(cards.get())));
        else
            GuardedZone::start(AppDialog::show(new GiftCardPaymentWidget(cards.get())));
        FakeClock::drainEvents();
        // Found in the payment scene only. The amount typed equals the 45 to pay.
        if (auto *pay = window.findChild<GiftCardPaymentWidget *>())
            QTest::keyClicks(pay->amountField()->edit(), QStringLiteral("45"));
    }
    if (shot.scene == Scene::depositPin) {
        GuardedZone::start(DepositVerifyPage::show(QStringLiteral("VIP00001"), 1999));
        // The dialog must be built before its PIN field can be looked up and filled.
        FakeClock::drainEvents();
        window.findChild<PinField *>()->setText(QStringLiteral("1357"));
    }
    if (cards)
        FakeClock::drainEvents();

    // The shot names begin with "loyalty/", so that folder has to exist before the picture is
    // written.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/loyalty"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());
    // Reads the live widgets, so it has to run before the overlays and the page are closed.
    ScreenshotTool::expectReadable(&window, true);

    // The dialogs go first, since they use the gift card controller by raw pointer, then the page,
    // which works on the loyalty controller. Draining the events lets pending deletions happen
    // before that controller is closed and the services are removed.
    window.overlays()->closeAll();
    window.navigator()->removePage(page);
    FakeClock::drainEvents();
    controller->onClose();
    ServiceLocator::remove<GiftCardController>();
    ServiceLocator::remove<InfrastructureOptions>();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

// The lists are shown on wide, upright and phone sizes, and a few scenes again in the dark theme.
// phoneDetail belongs with the 390x844 size, where isMobile is true; the Chinese shot also
// switches the customers to Chinese names.
INSTANTIATE_TEST_SUITE_P(
    Loyalty, LoyaltyScreenshot,
    ::testing::Values(
        LoyaltyShot{QStringLiteral("loyalty/customers"), QSize(1194, 834), Scene::customers},
        LoyaltyShot{QStringLiteral("loyalty/members"), QSize(1194, 834), Scene::members},
        LoyaltyShot{QStringLiteral("loyalty/customers_1280x800"), QSize(1280, 800), Scene::customers},
        LoyaltyShot{QStringLiteral("loyalty/members_1280x800"), QSize(1280, 800), Scene::members},
        LoyaltyShot{QStringLiteral("loyalty/customers_1920x1080"), QSize(1920, 1080), Scene::customers},
        LoyaltyShot{QStringLiteral("loyalty/members_1920x1080"), QSize(1920, 1080), Scene::members},
        LoyaltyShot{QStringLiteral("loyalty/members_390x844"), QSize(390, 844), Scene::members},
        LoyaltyShot{QStringLiteral("loyalty/customers_dark"), QSize(1194, 834), Scene::customers,
                    QStringLiteral("dark")},
        LoyaltyShot{QStringLiteral("loyalty/members_1920x1080_dark"), QSize(1920, 1080), Scene::members,
                    QStringLiteral("dark")},
        LoyaltyShot{QStringLiteral("loyalty/member_detail"), QSize(1194, 834), Scene::memberDetail},
        LoyaltyShot{QStringLiteral("loyalty/member_detail_dark"), QSize(1194, 834), Scene::memberDetail,
                    QStringLiteral("dark")},
        LoyaltyShot{QStringLiteral("loyalty/customers_zh"), QSize(1194, 834), Scene::customers,
                    QStringLiteral("blue"), QStringLiteral("zh")},
        LoyaltyShot{QStringLiteral("loyalty/customers_720x1280"), QSize(720, 1280), Scene::customers},
        LoyaltyShot{QStringLiteral("loyalty/member_detail_720x1280"), QSize(720, 1280), Scene::memberDetail},
        LoyaltyShot{QStringLiteral("loyalty/customers_390x844"), QSize(390, 844), Scene::customers},
        LoyaltyShot{QStringLiteral("loyalty/member_detail_390x844"), QSize(390, 844), Scene::phoneDetail},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_search"), QSize(1194, 834), Scene::giftCardSearch},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_info"), QSize(1194, 834), Scene::giftCardInfo},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_info_dark"), QSize(1194, 834), Scene::giftCardInfo,
                    QStringLiteral("dark")},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_pay"), QSize(1194, 834), Scene::giftCardPay},
        LoyaltyShot{QStringLiteral("loyalty/deposit_pin"), QSize(1194, 834), Scene::depositPin},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_search_720x1280"), QSize(720, 1280), Scene::giftCardSearch},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_info_720x1280"), QSize(720, 1280), Scene::giftCardInfo},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_pay_720x1280"), QSize(720, 1280), Scene::giftCardPay},
        LoyaltyShot{QStringLiteral("loyalty/deposit_pin_720x1280"), QSize(720, 1280), Scene::depositPin},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_info_390x844"), QSize(390, 844), Scene::giftCardInfo},
        LoyaltyShot{QStringLiteral("loyalty/giftcard_pay_390x844"), QSize(390, 844), Scene::giftCardPay}),
    [](const ::testing::TestParamInfo<LoyaltyShot> &info) {
        // GoogleTest allows only letters, digits and underscores here, so
        // "loyalty/members_390x844" becomes "loyalty_members_390x844". The replacement works in
        // place, hence the copy. Names must stay unique within the suite.
        QString name = info.param.name;
        return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
    });

} // namespace loyalty_screenshot
} // namespace
