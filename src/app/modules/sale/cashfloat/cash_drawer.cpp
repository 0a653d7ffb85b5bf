/*
 * Opens the cash drawer through the default ticket printer. A press of a bound button runs
 * openWithPermission(), which asks for the right and only then hands over to open(). No state is
 * kept between presses; the dialogs travel along as a shared pointer.
 */
#include "cash_drawer.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/print/print_x_service.h"
#include "startup/infra_global.h"

QCoro::Task<> CashDrawer::open(std::shared_ptr<SalesDialogs> dialogs)
{
    // The caller's dialogs come first, then the registered ones, then the unanswered() stand-by,
    // so the messages below need no null test.
    if (!dialogs)
        dialogs = ServiceLocator::find<SalesDialogs>();
    if (!dialogs)
        dialogs = SalesDialogs::unanswered();
    const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
    if (!printer) {
        co_await dialogs->message(SalesText("should_config_drawer"));
        co_return;
    }
    const PrintResult kicked = co_await printXService().openDrawer(*printer);
    if (!kicked.success)
        co_await dialogs->message(SalesText(kicked.message));
}

void CashDrawer::bindButton(AppButton *button, std::shared_ptr<SalesDialogs> dialogs)
{
    button->setOperateDisabled(
        !infraOptions().authSettings.inPermission(QString::fromLatin1(kRight)));
    button->setOnPressed([dialogs] { GuardedZone::start(openWithPermission(dialogs)); });
}

QCoro::Task<> CashDrawer::openWithPermission(std::shared_ptr<SalesDialogs> dialogs)
{
    // Without the right the press ends here, before any printer is looked up.
    const bool permitted = co_await configXService().checkPermission(QString::fromLatin1(kRight));
    if (!permitted)
        co_return;
    co_await open(std::move(dialogs));
}
