#include "app_pages.h"

#include "core/binding_scope.h"
#include "core/guarded_zone.h"
#include "common/service_locator.h"
#include "modules/ar/arclose/arclose_binding.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/arclose_page.h"
#include "modules/ar/arclose/history/arclose_history_binding.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "modules/ar/arclose/history/arclose_history_page.h"
#include "modules/ar/aroutstanding/aroutstanding_binding.h"
#include "modules/ar/aroutstanding/aroutstanding_controller.h"
#include "modules/ar/aroutstanding/aroutstanding_page.h"
#include "modules/ar/arneed/arneed_list_binding.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/arneed_list_page.h"
#include "modules/framework/about/about_controller.h"
#include "modules/framework/about/about_page.h"
#include "modules/ar/arrefund/arrefund_binding.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "modules/ar/arrefund/arrefund_page.h"
#include "modules/framework/attendance/attendance_binding.h"
#include "modules/framework/attendance/attendance_page.h"
#include "modules/framework/configuration/configuration_binding.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/configuration_page.h"
#include "modules/framework/custom_table/custom_table_binding.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "modules/framework/custom_table/custom_table_page.h"
#include "modules/framework/dataexplore/data_explore_controller.h"
#include "modules/framework/dataexplore/data_explore_page.h"
#include "modules/framework/initial/initial_binding.h"
#include "modules/framework/initial/initial_controller.h"
#include "modules/framework/initial/initial_page.h"
#include "modules/framework/lock/lock_binding.h"
#include "modules/framework/lock/lock_controller.h"
#include "modules/framework/lock/lock_page.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/login/login_binding.h"
#include "modules/framework/login/login_page.h"
#include "modules/framework/switchuser/switchuser_binding.h"
#include "modules/framework/switchuser/switchuser_controller.h"
#include "modules/framework/switchuser/switchuser_page.h"
#include "modules/framework/tabs/tabs_binding.h"
#include "modules/framework/tabs/tabs_controller.h"
#include "modules/framework/tabs/tabs_page.h"
#include "modules/framework/weblink/weblink_controller.h"
#include "modules/framework/weblink/weblink_page.h"
#include "modules/product/productinfo/productinfo_binding.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/product/productinfo/productinfo_page.h"
#include "modules/framework/whatsnew/whatsnew_controller.h"
#include "modules/framework/whatsnew/whatsnew_page.h"
#include "modules/product/productsku/productsku_binding.h"
#include "modules/product/productsku/productsku_controller.h"
#include "modules/product/productsku/productsku_page.h"
#include "modules/report/report_binding.h"
#include "modules/report/report_controller.h"
#include "modules/report/report_page.h"
#include "modules/sale/finalisetakings/finalise_takings_binding.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/finalise_takings_page.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_binding.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_page.h"
#include "modules/framework/joblistprinter/joblistprinter_controller.h"
#include "modules/framework/joblistprinter/joblistprinter_page.h"
#include "modules/framework/print/print_controller.h"
#include "modules/framework/print/print_page.h"
#include "modules/framework/printer/printer_controller.h"
#include "modules/framework/printer/printer_page.h"
#include "modules/sale/holdorder/holdorder_binding.h"
#include "modules/sale/holdorder/holdorder_controller.h"
#include "modules/sale/holdorder/holdorder_page.h"
#include "modules/sale/home/home_binding.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/loyalty/customer/loyalty_binding.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"
#include "modules/sale/loyalty/customer/loyalty_page.h"
#include "modules/sale/loyalty/customeredit/customer_edit_binding.h"
#include "modules/sale/loyalty/customeredit/customer_edit_controller.h"
#include "modules/sale/loyalty/customeredit/customer_edit_page.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/recharge/recharge_binding.h"
#include "modules/sale/loyalty/recharge/recharge_controller.h"
#include "modules/sale/loyalty/recharge/recharge_page.h"
#include "modules/sale/payment/coupon/coupon_payment_page.h"
#include "modules/sale/laybyorder/unpaid_sale_order_binding.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/laybyorder/unpaid_sale_order_page.h"
#include "modules/sale/salesorder/sales_order_binding.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/sales_order_page.h"
#include "modules/sale/payment/payment_binding.h"
#include "modules/sale/payment/payment_widget.h"
#include "modules/sale/secondscreen/second_screen_page.h"
#include "modules/sale/secondscreen/secondscreen_binding.h"
#include "modules/setting/setting_controller.h"
#include "modules/setting/setting_page.h"
#include "routes/app_routes.h"
#include "routes/router_auth.h"
#include "config/shell_settings.h"

#include <memory>

namespace {

using Guards = std::vector<std::shared_ptr<RouteMiddleware>>;

// Each guarded row has a guard of its own.
Guards guarded(QString functionCode = {})
{
    return {std::make_shared<RouteAuthMiddleware>(std::move(functionCode))};
}

// Signed out, the configuration opens only to set the terminal up, or after
// the verification dialog accepted a user.
Guards configurationGuard()
{
    return {std::make_shared<RouteAuthMiddleware>(QString(), [](const RouteSettings &requested) {
        if (!ShellSettings::current().isConfigured())
            return true;
        const auto *args = std::any_cast<ConfigurationArgs>(&requested.arguments);
        return args && args->verifiedUser.has_value();
    })};
}

void homeBinding(BindingScope &scope)
{
    scope.putLazy<HomeController>([] { return std::make_shared<HomeController>(); });
    HomeBinding::putSaleHold(scope);
}

RouteEntry loginEntry()
{
    return makeRouteEntry(
        AppRoutes::login,
        [](const NoArguments &) -> QWidget * {
            LoginPage::installCreatePinPad();
            return new LoginPage(ServiceLocator::find<LoginController>().get());
        },
        {&LoginBinding::dependencies}, {}, RouteTransition::fromLeft);
}

RouteEntry initialEntry()
{
    return makeRouteEntry(
        AppRoutes::initial,
        [](const FromLockArgs &args) -> QWidget * {
            auto controller = ServiceLocator::find<InitialController>();
            if (controller)
                controller->fromLock = args.fromLock;
            return new InitialPage(controller.get());
        },
        {&InitialBinding::dependencies});
}

// The grid is built before the controller's first listing, so that one
// already lists every person for attendance.
RouteEntry attendanceEntry()
{
    return makeRouteEntry(
        AppRoutes::attendance,
        [](const NoArguments &) -> QWidget * {
            return new AttendancePage(ServiceLocator::find<LoginController>().get());
        },
        {&AttendanceBinding::dependencies});
}

RouteEntry lockEntry()
{
    return makeRouteEntry(
        AppRoutes::lock,
        [](const NoArguments &) -> QWidget * {
            return new LockPage(ServiceLocator::find<LockController>().get());
        },
        {&LockBinding::dependencies}, {}, RouteTransition::fromTop);
}

RouteEntry switchuserEntry()
{
    return makeRouteEntry(
        AppRoutes::switchuser,
        [](const FromLockArgs &args) -> QWidget * {
            ServiceLocator::find<SwitchuserController>();
            return new SwitchuserPage(ServiceLocator::find<LoginController>().get(),
                                      args.fromLock);
        },
        {&SwitchuserBinding::dependencies});
}

RouteEntry tabsEntry()
{
    return makeRouteEntry(
        AppRoutes::tabs,
        [](const FromLockArgs &) -> QWidget * {
            HomePage::installAsSalesTab();
            return new TabsPage(ServiceLocator::find<TabsController>().get());
        },
        {&TabsBinding::dependencies}, guarded());
}

RouteEntry paymentEntry()
{
    return makeRouteEntry(
        AppRoutes::payment,
        [](const PaymentArgs &args) -> QWidget * {
            return new PaymentWidget(ServiceLocator::find<PaymentController>(), args);
        },
        {&PaymentBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry couponPaymentEntry()
{
    return makeRouteEntry(
        AppRoutes::couponpayment,
        [](const PaymentArgs &args) -> QWidget * {
            return new CouponPaymentPage(ServiceLocator::find<CouponPaymentController>(), args);
        },
        {&CouponPaymentBinding::dependencies, &PaymentBinding::dependencies}, guarded());
}

RouteEntry holdorderEntry()
{
    return makeRouteEntry(
        AppRoutes::holdorder,
        [](const NoArguments &) -> QWidget * { return new HoldorderPage(ServiceLocator::find<HoldorderController>()); },
        {&HoldorderBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry configurationEntry()
{
    return makeRouteEntry(
        AppRoutes::configuration,
        [](const ConfigurationArgs &args) -> QWidget * {
            auto controller = ServiceLocator::find<ConfigurationController>();
            controller->setFromLogin(args.fromLogin);
            controller->setVerifiedUser(args.verifiedUser);
            return new ConfigurationPage(controller);
        },
        {&ConfigurationBinding::dependencies}, configurationGuard(), RouteTransition::fromRight);
}

RouteEntry customTableEntry()
{
    return makeRouteEntry(
        AppRoutes::customTable,
        [](const NoArguments &) -> QWidget * {
            return new CustomTablePage(ServiceLocator::find<CustomTableController>());
        },
        {&CustomTableBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry reportEntry()
{
    return makeRouteEntry(
        AppRoutes::report,
        [](const NoArguments &) -> QWidget * { return new ReportPage(ServiceLocator::find<ReportController>()); },
        {&ReportBinding::dependencies}, guarded(QStringLiteral("Pos_DailyReportView")));
}

RouteEntry productskuEntry()
{
    return makeRouteEntry(
        AppRoutes::productsku,
        [](const NoArguments &) -> QWidget * { return new ProductSkuPage(ServiceLocator::find<ProductSkuController>()); },
        {&ProductSkuBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry productinfoEntry()
{
    return makeRouteEntry(
        AppRoutes::productinfo,
        [](const ProductInfoArgs &args) -> QWidget * {
            std::shared_ptr<ProductInfoController> controller = ServiceLocator::find<ProductInfoController>();
            controller->setArguments(args);
            return new ProductInfoPage(controller);
        },
        {&ProductInfoBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry salesOrderEntry()
{
    return makeRouteEntry(
        AppRoutes::sales,
        [](const SalesOrderListArgs &args) -> QWidget * {
            auto controller = ServiceLocator::find<SalesOrderController>();
            controller->setOnlyUnpaid(args.onlyUnpid);
            return new SalesOrderPage(controller);
        },
        {&SalesOrderBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry downPaymentOrderEntry()
{
    return makeRouteEntry(
        AppRoutes::downpaymentorder,
        [](const NoArguments &) -> QWidget * {
            return new UnPaidSaleOrderPage(ServiceLocator::find<UnPaidSaleOrderController>());
        },
        {&UnPaidSaleOrderBinding::dependencies}, guarded());
}

// The phone's order page shows the selection of "/sales".
RouteEntry orderDetailEntry()
{
    return makeRouteEntry(
        AppRoutes::order,
        [](const NoArguments &) -> QWidget * {
            auto controller = ServiceLocator::find<SalesOrderController>();
            if (!controller)
                controller = std::make_shared<SalesOrderController>();
            return new SalesOrderDetailPage(controller);
        },
        {}, guarded(), RouteTransition::fromRight);
}

RouteEntry finaliseTakingsEntry()
{
    return makeRouteEntry(
        AppRoutes::finalisetakings,
        [](const NoArguments &) -> QWidget * {
            return new FinaliseTakingsPage(ServiceLocator::find<FinaliseTakingsController>());
        },
        {&FinaliseTakingsBinding::dependencies}, guarded(QStringLiteral("POS_Takings_Edit")));
}

RouteEntry finaliseHistoryEntry()
{
    return makeRouteEntry(
        AppRoutes::finalisehistory,
        [](const FinaliseHistoryArgs &args) -> QWidget * {
            auto controller = ServiceLocator::find<FinaliseTakingsHistoryController>();
            if (controller && args.selectClientID)
                controller->selectClientID = *args.selectClientID;
            return new FinaliseTakingsHistoryPage(controller);
        },
        {&FinaliseTakingsHistoryBinding::dependencies}, guarded(QStringLiteral("POS_TakingsHistory")));
}

RouteEntry weblinkEntry()
{
    return makeRouteEntry(
        AppRoutes::weblink,
        [](const WeblinkArgs &args) -> QWidget * {
            return new WeblinkPage(ServiceLocator::find<WeblinkController>(), args);
        },
        {&WeblinkBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry printerEntry()
{
    return makeRouteEntry(
        AppRoutes::printer,
        [](const PrinterArgs &args) -> QWidget * {
            return new PrinterPage(ServiceLocator::find<PrinterController>(), args);
        },
        {&PrinterBinding::dependencies}, guarded(), RouteTransition::fade);
}

RouteEntry joblistprinterEntry()
{
    return makeRouteEntry(
        AppRoutes::joblistprinter,
        [](const NoArguments &) -> QWidget * {
            return new JoblistprinterPage(ServiceLocator::find<JoblistprinterController>());
        },
        {&JoblistprinterBinding::dependencies}, guarded(), RouteTransition::fade);
}

RouteEntry printEntry()
{
    return makeRouteEntry(
        AppRoutes::print,
        [](const PrintArgs &args) -> QWidget * {
            return new PrintPage(ServiceLocator::find<PrintController>(), args);
        },
        {&PrintBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry dataexploreEntry()
{
    return makeRouteEntry(
        AppRoutes::dataexplore,
        [](const NoArguments &) -> QWidget * {
            return new DataExplorePage(ServiceLocator::find<DataExploreController>());
        },
        {&DataExploreBinding::dependencies}, guarded(), RouteTransition::fade);
}

RouteEntry aboutEntry()
{
    return makeRouteEntry(
        AppRoutes::about,
        [](const NoArguments &) -> QWidget * { return new AboutPage(ServiceLocator::find<AboutController>()); },
        {&AboutBinding::dependencies}, guarded(), RouteTransition::fade);
}

RouteEntry whatsnewEntry()
{
    return makeRouteEntry(
        AppRoutes::whatsnew,
        [](const NoArguments &) -> QWidget * {
            return new WhatsnewPage(ServiceLocator::find<WhatsnewController>());
        },
        {&WhatsnewBinding::dependencies}, guarded(), RouteTransition::fade);
}

RouteEntry settingEntry()
{
    return makeRouteEntry(
        AppRoutes::setting,
        [](const NoArguments &) -> QWidget * { return new SettingPage(ServiceLocator::find<SettingController>()); },
        {&SettingBinding::dependencies}, guarded(), RouteTransition::fade);
}

// The member is taken before the page first shows; a paid top-up still
// pending is offered again once the offers have loaded.
RouteEntry rechargeEntry()
{
    return makeRouteEntry(
        AppRoutes::recharge,
        [](const RechargeArgs &args) -> QWidget * {
            std::shared_ptr<RechargeController> controller = ServiceLocator::find<RechargeController>();
            const CustomerItem member = args.customer ? *args.customer : CustomerItem();
            LoyaltyTasks::startHeld(controller, controller->start(member));
            return new RechargePage(controller);
        },
        {&RechargeBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry loyaltyEntry()
{
    return makeRouteEntry(
        AppRoutes::loyalty,
        [](const LoyaltyArgs &args) -> QWidget * {
            auto controller = ServiceLocator::find<LoyaltyController>();
            controller->forSelect = args.forSelect;
            return new LoyaltyPage(controller);
        },
        {&LoyaltyBinding::dependencies}, guarded());
}

// The form shows at once; its two lists fill in as they arrive.
RouteEntry customerEditEntry()
{
    return makeRouteEntry(
        AppRoutes::customereidt,
        [](const CustomerEditArgs &args) -> QWidget * {
            auto controller = ServiceLocator::find<CustomerEditController>();
            controller->start(args);
            LoyaltyTasks::startHeld(controller, controller->loadLists());
            return new CustomerEditPage(controller);
        },
        {&CustomerEditBinding::dependencies}, guarded(QStringLiteral("Pos_Customer")), RouteTransition::fromRight);
}

// The controller reads its arguments before the page first shows it.
RouteEntry arneedEntry()
{
    return makeRouteEntry(
        AppRoutes::arneed,
        [](const ArNeedListArgs &args) -> QWidget * {
            std::shared_ptr<ArNeedListController> controller = ServiceLocator::find<ArNeedListController>();
            GuardedZone::start(controller->start(args));
            return new ArNeedListPage(controller);
        },
        {&ArNeedListBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry arrefundEntry()
{
    return makeRouteEntry(
        AppRoutes::arrefund,
        [](const ArRefundArgs &args) -> QWidget * {
            std::shared_ptr<ArRefundController> controller = ServiceLocator::find<ArRefundController>();
            controller->start(args);
            return new ArRefundPage(controller);
        },
        {&ArRefundBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry arcloseEntry()
{
    return makeRouteEntry(
        AppRoutes::arclose,
        [](const ArCloseArgs &args) -> QWidget * {
            std::shared_ptr<ArCloseController> controller = ServiceLocator::find<ArCloseController>();
            controller->start(args);
            return new ArClosePage(controller);
        },
        {&ArCloseBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry arcloseHistoryEntry()
{
    return makeRouteEntry(
        AppRoutes::arclosehistory,
        [](const ArCloseHistoryArgs &args) -> QWidget * {
            std::shared_ptr<ArCloseHistoryController> controller = ServiceLocator::find<ArCloseHistoryController>();
            controller->start(args);
            return new ArCloseHistoryPage(controller);
        },
        {&ArCloseHistoryBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry aroutstandingEntry()
{
    return makeRouteEntry(
        AppRoutes::aroutstanding,
        [](const ArOutstandingArgs &args) -> QWidget * {
            std::shared_ptr<ArOutstandingController> controller = ServiceLocator::find<ArOutstandingController>();
            controller->start(args);
            return new ArOutstandingPage(controller);
        },
        {&ArOutstandingBinding::dependencies}, guarded(), RouteTransition::fromRight);
}

RouteEntry secondScreenEntry(const Route<> &route, RouteTransition transition)
{
    return makeRouteEntry(
        route, [](const NoArguments &) -> QWidget * { return new SecondScreenPage; },
        {&SecondscreenBinding::dependencies}, {}, transition);
}

std::vector<RouteEntry> buildRoutes()
{
    using namespace AppRoutes;
    using T = RouteTransition;
    std::vector<RouteEntry> rows;
    rows.push_back(loginEntry());
    rows.push_back(initialEntry());
    rows.push_back(lockEntry());
    rows.push_back(configurationEntry());
    rows.push_back(makeRouteEntry(
        home,
        [](const NoArguments &) -> QWidget * {
            HomePage::registerDialogs();
            return new HomePage(ServiceLocator::find<HomeController>());
        },
        {&homeBinding}, guarded(), T::fade));
    rows.push_back(settingEntry());
    rows.push_back(tabsEntry());
    rows.push_back(aroutstandingEntry());
    rows.push_back(reportEntry());
    rows.push_back(productskuEntry());
    rows.push_back(productinfoEntry());
    rows.push_back(downPaymentOrderEntry());
    rows.push_back(arneedEntry());
    rows.push_back(salesOrderEntry());
    rows.push_back(orderDetailEntry());
    rows.push_back(arrefundEntry());
    rows.push_back(arcloseEntry());
    rows.push_back(holdorderEntry());
    rows.push_back(weblinkEntry());
    rows.push_back(paymentEntry());
    rows.push_back(printEntry());
    rows.push_back(aboutEntry());
    rows.push_back(whatsnewEntry());
    rows.push_back(printerEntry());
    rows.push_back(switchuserEntry());
    rows.push_back(loyaltyEntry());
    rows.push_back(customerEditEntry());
    rows.push_back(rechargeEntry());
    rows.push_back(couponPaymentEntry());
    rows.push_back(secondScreenEntry(secondscreen, T::fromTop));
    rows.back().middlewares = guarded();
    rows.push_back(dataexploreEntry());
    // A PIN is asked for each clock-in action.
    rows.push_back(attendanceEntry());
    rows.push_back(finaliseTakingsEntry());
    rows.push_back(finaliseHistoryEntry());
    rows.push_back(joblistprinterEntry());
    rows.push_back(customTableEntry());
    rows.push_back(arcloseHistoryEntry());
    return rows;
}

} // namespace

const std::vector<RouteEntry> &AppPages::routes()
{
    static const std::vector<RouteEntry> table = buildRoutes();
    return table;
}

const std::vector<RouteEntry> &AppPages::secondRoutes()
{
    static const std::vector<RouteEntry> table = {
        secondScreenEntry(AppRoutes::presentation, RouteTransition::fade)};
    return table;
}
