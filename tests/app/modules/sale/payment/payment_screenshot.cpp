/*
 * Renders the payment pages in many sizes, themes and languages, saves a picture of each, and
 * checks that the texts can be read. Every run is one PaymentShot: its scene decides which tenders
 * are made before the page is built and which overlay is opened once the page is shown. The order
 * is therefore fixed: services and settings, payment state, page, overlay, capture, cleanup. A
 * fake clock, disabled animations and fixed amounts keep the pictures the same from run to run.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/payment_widget.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "modules/sale/payment/widgets/virtual_currency_convert.h"
#include "modules/sale/loyalty/depositverify/deposit_verify_page.h"
#include "modules/sale/payment/coupon/coupon_payment_page.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "modules/sale/payment/widgets/cash_keyboard_widget.h"

#include "common/service_locator.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace payment_screenshot {

// firstStep has no branch of its own: it is the prepared page with nothing added. secondStep
// builds on the tenders of the tenders scene, then pays the rest in cash.
enum class Scene { firstStep, tenders, secondStep, convert, resultChange, resultBalance, cashOptions, deposit, giftCard, coupons };

// The name serves twice, as the path of the picture below the screenshot folder and, with its
// slash replaced, as the name of the test.
struct PaymentShot {
    QString name;
    QSize size;
    Scene scene;
    QString theme = QStringLiteral("blue");
    QString language = QStringLiteral("en");
};

SettlementBrief shotMethod(const char *code, const char *name, qint64 kind, qint64 link,
                           double surcharge = 0, double special = 0)
{
    SettlementBrief m;
    m.ssCode = QString::fromLatin1(code);
    m.ssName = QString::fromUtf8(name);
    m.kind = kind;
    m.linkToDevice = link;
    m.showOnSelectPanel = true;
    // A rate of 0 is not stored, so the method keeps its default rate instead of an explicit zero.
    if (surcharge > 0)
        m.surchargeRate = surcharge;
    if (special > 0)
        m.specialChargeRate = special;
    return m;
}

class PaymentScreenshot : public ::testing::TestWithParam<PaymentShot> {};

TEST_P(PaymentScreenshot, ThePageShowsWholeTextsOnScreen)
{
    const PaymentShot &shot = GetParam();
    ScopedFakeClock clock;
    // Applies to the whole process, so the test sets it back to 250 at its end.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    AccInformationSetting settings;
    settings.quickPayAndAutoConfirmEnabled = false;
    settings.paymentTermsEnabled = false;
    settings.shippingLaterEnabled = true;
    configXService().accSettings = settings;
    auto payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
    ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());

    MainWindow window;
    const ScreenshotShot base{shot.name, shot.size, shot.theme, shot.language};
    ScreenshotTool::prepare(&window, base);
    window.navigator()->setTransitionDuration(0);

    // The scenes below pick methods by index: 3 is CARD, 4 is BANK and 7 is GIFT. New entries
    // belong at the end, or those indices must be changed too.
    payment->settlementList = {shotMethod("CASH", "Cash", 3, 0),
                               shotMethod("CHG", "Change", 1, 0),
                               shotMethod("RND", "Rounding", 2, 0),
                               shotMethod("CARD", "Card terminal", 0, 1, 1.5, 1),
                               shotMethod("BANK", "Bank transfer", 0, 0, 2),
                               shotMethod("PTS", "Points", 0, 9),
                               shotMethod("DEP", "Deposit", 0, 7),
                               shotMethod("GIFT", "Gift card", 0, 2),
                               shotMethod("QR", "QR pay", 0, 10),
                               shotMethod("AR", "Credit notes", 8, 0)};
    payment->salesAmount = 123.47;
    payment->cusName = QStringLiteral("Ada Lovelace");
    payment->memberCode = QStringLiteral("M-100");
    payment->refreshBalance();
    auto controller = std::make_shared<PaymentController>();
    controller->onInit();
    ValidCouponDTO member;
    // 1250 points at 100 for 1.00 are worth 12.50. The deposit is in cents, so 2500 is 25.00.
    member.point = 1250;
    member.deposit = 2500;
    member.redeemRule = RedeemRuleDTO{};
    member.redeemRule->basePoint = 100;
    member.redeemRule->redeemAmount = 1;
    member.redeemRule->maxUsePoint = 5000;
    controller->validCoupon = member;
    controller->state.creditNoteRemaining = -35.5;

    // 50 by card and 20 by gift card leave 53.47 of the 123.47, before any card surcharge.
    if (shot.scene == Scene::tenders || shot.scene == Scene::secondStep) {
        TaskProbe<PaymentTender> card(controller->newPayment(payment->settlementList[3], 50));
        TaskProbe<PaymentTender> gift(controller->newPayment(payment->settlementList[7], 20));
        FakeClock::drainEvents();
        // No gift card page runs here, so the tender is marked as settled by hand. This has to
        // follow the drain, which finishes the task, and come before the balance is refreshed.
        gift.value()->isPending = false;
        payment->refreshBalance();
    }
    // 100 of 123.47 is paid, so the result is shown with 23.47 still open.
    if (shot.scene == Scene::resultBalance) {
        TaskProbe<PaymentTender> card(controller->newPayment(payment->settlementList[4], 100));
        FakeClock::drainEvents();
        payment->refreshBalance();
    }
    if (shot.scene == Scene::secondStep || shot.scene == Scene::resultChange) {
        // resultChange has no earlier tender, so the cash must exceed the whole 123.47; for
        // secondStep 60 is enough to cover the rest with change.
        const double tendered = shot.scene == Scene::resultChange ? 130 : 60;
        // The cash is taken before any page exists, so no widget is passed. The amount has to be
        // sufficient, as nobody would answer a dialog here.
        TaskProbe<bool> cash(controller->onCashConfirm(nullptr, tendered, [] {}));
        FakeClock::drainEvents();
    }
    QWidget *page = nullptr;
    // Declared outside the branch so that the coupon controller lives on while its page is shown
    // and captured.
    std::shared_ptr<CouponPaymentController> coupons;
    if (shot.scene == Scene::coupons) {
        ValidCouponDTO answer;
        QList<CouponItem> offered;
        // The third text is long on purpose, to show how a coupon wraps on a narrow screen. The
        // first three characters make distinct IDs: 10%, $20 and 15%.
        for (const char *text : {"10% off the whole order", "$20.00 off orders over $100.00",
                                 "15% off coffee and tea, valid until the end of the month"}) {
            CouponItem item;
            item.couponId = QString::fromUtf8(text).left(3);
            item.couponType = 0;
            item.couponValue = 0.1;
            item.couponAvailableDesc = QString::fromUtf8(text);
            offered << item;
        }
        answer.couponList = offered;
        payment->validCoupon = answer;
        coupons = std::make_shared<CouponPaymentController>(window.navigator());
        coupons->onInit();
        // Choosing the second of three puts a selected coupon between unselected ones in the same
        // picture.
        coupons->onCouponSelected(1, offered[1]);
        page = new CouponPaymentPage(coupons, PaymentArgs{});
    } else {
        page = new PaymentWidget(controller, PaymentArgs{});
    }
    // The page is pushed and settled first, because the overlays below have to open on top of it.
    window.navigator()->pushPage(QStringLiteral("/payment"), page);
    FakeClock::drainEvents();
    if (shot.scene == Scene::convert) {
        VirtualCurrencyConvertSettings convert;
        convert.amount = 12.5;
        convert.payAmount = 123.47;
        convert.rule.baseCurrency = 100;
        convert.rule.redeemAmount = 1;
        convert.rule.maxUseCurrency = 20000;
        // The dialog's task ends only when a user answers, so it is started without waiting for
        // it. The same holds for the other overlays below.
        GuardedZone::start(VirtualCurrencyConvert::show(convert));
        FakeClock::drainEvents();
    }

    if (shot.scene == Scene::resultChange || shot.scene == Scene::resultBalance) {
        // The countdown follows the fake clock, which this test never advances, so the picture
        // does not depend on how fast the run is.
        configXService().lockPrintTimeEnable = true;
        configXService().lockPrintTime = 10;
        GuardedZone::start(PrintInvoiceAfterPaymentWidget::show(*payment, {}, {}));
        FakeClock::drainEvents();
    }
    if (shot.scene == Scene::cashOptions) {
        auto *keys = window.findChild<CashKeyBoardWidget *>();
        ASSERT_TRUE(keys);
        // The last key is the one that opens the further cash options, so its place in the
        // keyboard matters to this scene.
        keys->keys().last()->click();
        FakeClock::drainEvents();
    }
    if (shot.scene == Scene::deposit) {
        GuardedZone::start(DepositVerifyPage::show(QStringLiteral("VIP00001"), 2500));
        FakeClock::drainEvents();
    }
    if (shot.scene == Scene::giftCard) {
        GuardedZone::start(GiftCardSearchWidget::show(20, {}, {}));
        FakeClock::drainEvents();
    }

    // The shot names begin with payment/, so this folder has to exist before the picture is
    // written.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/payment"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());

    // The flag is true when either side is below 600: 390x844 sets it, 720x1280 and 1194x834 do
    // not.
    ScreenshotTool::expectReadable(&window, shot.size.width() < 600 || shot.size.height() < 600);

    // Overlays lie above the page, so they close first. The page also holds the controller, so it
    // is removed and the events drained before the test drops its own reference and unregisters
    // the models.
    window.overlays()->closeAll();
    window.navigator()->removePage(page);
    FakeClock::drainEvents();
    controller.reset();
    ServiceLocator::remove<PaymentViewModel>();
    ServiceLocator::remove<OrderViewModel>();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

INSTANTIATE_TEST_SUITE_P(
    Payment, PaymentScreenshot,
    ::testing::Values(
        PaymentShot{QStringLiteral("payment/step0"), QSize(1194, 834), Scene::firstStep},
        PaymentShot{QStringLiteral("payment/tenders"), QSize(1194, 834), Scene::tenders},
        PaymentShot{QStringLiteral("payment/step1_change"), QSize(1194, 834), Scene::secondStep},
        PaymentShot{QStringLiteral("payment/virtual_currency_convert"), QSize(1194, 834), Scene::convert},
        PaymentShot{QStringLiteral("payment/step0_dark"), QSize(1194, 834), Scene::firstStep,
                    QStringLiteral("dark")},
        PaymentShot{QStringLiteral("payment/step0_zh"), QSize(1194, 834), Scene::firstStep,
                    QStringLiteral("blue"), QStringLiteral("zh")},
        PaymentShot{QStringLiteral("payment/step0_720x1280"), QSize(720, 1280), Scene::firstStep},
        PaymentShot{QStringLiteral("payment/step0_1280x800"), QSize(1280, 800), Scene::firstStep},
        PaymentShot{QStringLiteral("payment/step0_1920x1080"), QSize(1920, 1080), Scene::firstStep},
        PaymentShot{QStringLiteral("payment/tenders_390x844"), QSize(390, 844), Scene::tenders},
        PaymentShot{QStringLiteral("payment/step0_390x844"), QSize(390, 844), Scene::firstStep},
        PaymentShot{QStringLiteral("payment/step1_change_390x844"), QSize(390, 844), Scene::secondStep},
        PaymentShot{QStringLiteral("payment/result_change"), QSize(1194, 834), Scene::resultChange},
        PaymentShot{QStringLiteral("payment/result_balance"), QSize(1194, 834), Scene::resultBalance},
        PaymentShot{QStringLiteral("payment/result_change_1280x800"), QSize(1280, 800), Scene::resultChange},
        PaymentShot{QStringLiteral("payment/result_sheet_720x1280"), QSize(720, 1280), Scene::resultChange},
        PaymentShot{QStringLiteral("payment/result_sheet_390x844"), QSize(390, 844), Scene::resultChange},
        PaymentShot{QStringLiteral("payment/cash_options"), QSize(1194, 834), Scene::cashOptions},
        PaymentShot{QStringLiteral("payment/cash_options_390x844"), QSize(390, 844), Scene::cashOptions},
        PaymentShot{QStringLiteral("payment/deposit_verify"), QSize(1280, 800), Scene::deposit},
        PaymentShot{QStringLiteral("payment/deposit_verify_390x844"), QSize(390, 844), Scene::deposit},
        PaymentShot{QStringLiteral("payment/gift_card"), QSize(1280, 800), Scene::giftCard},
        PaymentShot{QStringLiteral("payment/gift_card_390x844"), QSize(390, 844), Scene::giftCard},
        PaymentShot{QStringLiteral("payment/virtual_currency_convert_390x844"), QSize(390, 844), Scene::convert},
        PaymentShot{QStringLiteral("payment/coupons"), QSize(1194, 834), Scene::coupons},
        PaymentShot{QStringLiteral("payment/coupons_1280x800"), QSize(1280, 800), Scene::coupons},
        PaymentShot{QStringLiteral("payment/coupons_390x844"), QSize(390, 844), Scene::coupons}),
    [](const ::testing::TestParamInfo<PaymentShot> &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so payment/step0
        // becomes payment_step0. Names must also be unique, so each new shot needs its own.
        QString name = info.param.name;
        return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
    });

} // namespace payment_screenshot
} // namespace
