/*
 * Captures the customer form, the registration and the card change as screenshots in several
 * window sizes, each shot being one parameter of a single test. A run registers the services,
 * prepares the window, opens the scene, lets pending events finish and then takes the picture.
 * Services and the sheet animation are global state, so the end of the test puts them back for
 * whatever runs next.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/phone_input/phone_input.h"
#include "modules/sale/loyalty/customeredit/customer_edit_controller.h"
#include "modules/sale/loyalty/customeredit/customer_edit_page.h"
#include "modules/sale/loyalty/hardwareEdit/hardware_edit_page.h"
#include "modules/sale/loyalty/register/register_controller.h"
#include "modules/sale/loyalty/register/register_page.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace customer_edit_screenshot {

// The first three share the edit page, the next two the registration page, and the last has a page
// of its own. The branches of the test follow this grouping.
enum class Scene { addCustomer, editWithMember, countryPicker, registration, registrationByEmail, cardChange };

// The theme comes last because it has a default, so a shot may leave it out. Only the dark one
// names it.
struct EditShot {
    QString name;
    QSize size;
    Scene scene;
    QString theme = QStringLiteral("blue");
};

// A customer with its contact, address and note fields filled, so the form has real texts to lay
// out. The values are fixed, which keeps the pictures comparable between runs.
CustomerItem customer()
{
    CustomerItem item;
    item.customerCode = QStringLiteral("L2");
    item.identityCode = QStringLiteral("L2");
    item.clientCusId = QStringLiteral("c-2");
    item.customerName = QStringLiteral("Ann Hartley");
    item.region = QStringLiteral("+61");
    item.mobile = QStringLiteral("0412361789");
    item.email = QStringLiteral("ann@demo.invalid");
    item.address = QStringLiteral("12 Harbour Street");
    item.postCode = QStringLiteral("2000");
    item.suburb = QStringLiteral("Sydney");
    item.state = QStringLiteral("NSW");
    item.country = QStringLiteral("Australia");
    item.birthday = QDateTime(QDate(1990, 7, 15), QTime(0, 0));
    item.notes = QStringLiteral("Prefers e-mail receipts");
    return item;
}

class CustomerEditScreenshot : public ::testing::TestWithParam<EditShot> {};

TEST_P(CustomerEditScreenshot, TheFormShowsWholeTextsOnScreen)
{
    const EditShot &shot = GetParam();
    // Declared before the window and so destroyed after it: the fake clock covers the window's
    // whole life.
    ScopedFakeClock clock;
    // Without animation a sheet stands at its final place when the picture is taken. The setting
    // is static and outlives this test, hence the reset to 250 at the end.
    AppDialog::setSheetAnimationMs(0);
    // Both services are in place before the window and its pages are built.
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    auto options = ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    options->authSettings.userFunctions = QStringList{QStringLiteral("Pos_Customer")};

    MainWindow window;
    const ScreenshotShot base{shot.name, shot.size, shot.theme, QStringLiteral("en")};
    ScreenshotTool::prepare(&window, base);
    window.navigator()->setTransitionDuration(0);

    std::shared_ptr<CustomerEditController> controller;
    bool scrolls = false;
    if (shot.scene == Scene::addCustomer || shot.scene == Scene::editWithMember || shot.scene == Scene::countryPicker) {
        controller = std::make_shared<CustomerEditController>();
        CustomerEditArgs args;
        // Adding leaves args.customer null, which is what tells the two uses of the form apart.
        if (shot.scene != Scene::addCustomer)
            args.customer = std::make_shared<const CustomerItem>(customer());
        controller->start(args);
        SellPriceMainBrief trade;
        trade.priceID = 7;
        trade.pricelistName = QStringLiteral("Trade");
        // Set after start and before the page is built, so the page is created with this price
        // list and the member switch already in its state.
        controller->state.priceLists = QList<SellPriceMainBrief>{trade};
        controller->state.registerMember = shot.scene == Scene::editWithMember;
        auto *page = new CustomerEditPage(controller);
        window.navigator()->pushPage(QStringLiteral("/customereidt"), page);
        // The page has to be laid out before the picker opens on top of it.
        FakeClock::drainEvents();
        // Started and not awaited: the picker stays open until somebody chooses, and the picture
        // is needed while it is open. The other show calls are started this way for the same
        // reason.
        if (shot.scene == Scene::countryPicker)
            GuardedZone::start(PhoneInput::pickCountry(CustomerEditController::mobileAvailableCountries()));
        // The form scrolls under the picker as well.
        scrolls = true;
    } else if (shot.scene == Scene::cardChange) {
        GuardedZone::start(HardwareEditPage::show(QStringLiteral("HW-0001"), QStringLiteral("VIP00001")));
    } else {
        GuardedZone::start(RegisterPage::show(customer()));
        FakeClock::drainEvents();
        // The page is created by show, so it can be found in the window only after the events
        // above have run. The drain below then lets it follow the new type.
        if (shot.scene == Scene::registrationByEmail)
            window.findChild<RegisterPage *>()->controller()->state.registerType = QStringLiteral("email");
    }
    FakeClock::drainEvents();

    ScreenshotTool::captureReadable(&window, base, QStringLiteral("loyalty"), scrolls);

    // Overlays are closed and events drained while the services are still registered, so that
    // tasks ending now can still reach them.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<InfrastructureOptions>();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

INSTANTIATE_TEST_SUITE_P(
    CustomerEdit, CustomerEditScreenshot,
    ::testing::Values(
        EditShot{QStringLiteral("loyalty/customer_add"), QSize(1194, 834), Scene::addCustomer},
        EditShot{QStringLiteral("loyalty/customer_edit_member"), QSize(1194, 834), Scene::editWithMember},
        EditShot{QStringLiteral("loyalty/customer_edit_member_dark"), QSize(1194, 834), Scene::editWithMember,
                 QStringLiteral("dark")},
        EditShot{QStringLiteral("loyalty/customer_country_picker"), QSize(1194, 834), Scene::countryPicker},
        EditShot{QStringLiteral("loyalty/register"), QSize(1194, 834), Scene::registration},
        EditShot{QStringLiteral("loyalty/register_email"), QSize(1194, 834), Scene::registrationByEmail},
        EditShot{QStringLiteral("loyalty/card_change"), QSize(1194, 834), Scene::cardChange},
        EditShot{QStringLiteral("loyalty/customer_edit_member_720x1280"), QSize(720, 1280), Scene::editWithMember},
        EditShot{QStringLiteral("loyalty/customer_edit_member_390x844"), QSize(390, 844), Scene::editWithMember},
        EditShot{QStringLiteral("loyalty/customer_country_picker_390x844"), QSize(390, 844), Scene::countryPicker},
        EditShot{QStringLiteral("loyalty/register_720x1280"), QSize(720, 1280), Scene::registration},
        EditShot{QStringLiteral("loyalty/register_390x844"), QSize(390, 844), Scene::registration},
        EditShot{QStringLiteral("loyalty/card_change_390x844"), QSize(390, 844), Scene::cardChange}),
    [](const ::testing::TestParamInfo<EditShot> &info) {
        // Test names may hold only letters, digits and underscores, so "loyalty/register" becomes
        // "loyalty_register". They must also be unique, which the size suffixes ensure for scenes
        // shot more than once.
        QString name = info.param.name;
        return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
    });

} // namespace customer_edit_screenshot
} // namespace
