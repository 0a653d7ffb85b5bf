/*
 * Connects lower layers to the screens by handing them callbacks, so that they need not include
 * screen code themselves. bindScreenSeams() sets the callbacks, and the payment outlets among them
 * come from channelWindowOutlets().
 */
#include "screen_seams.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/user_notice.h"
#include "data/services/page_service.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/payment/widgets/payment_pending_widget.h"
#include "modules/sale/secondscreen/second_send_service.h"

#include "common/service_locator.h"

ChannelPaymentService::Outlets channelWindowOutlets()
{
    // Starts from the service's own outlets and replaces four; the others keep what the service
    // gave them.
    ChannelPaymentService::Outlets outlets = ChannelPaymentService::ownOutlets();
    outlets.sendPaymentUrl = [](QString link, double amount) {
        SecondPaymentUrlData url;
        url.url = std::move(link);
        url.payAmount = amount;
        SecondSendService::instance().sendOrderPaymentUrl(url);
    };
    outlets.openPendingPage = [](QString link) {
        MainWindow *window = MainWindow::primary();
        // The window is looked up at each call, not when binding; without a window or navigator no
        // page is created.
        if (window && window->navigator())
            window->navigator()->pushPage(PaymentPendingWidget::pageName,
                                          new PaymentPendingWidget(link));
    };
    outlets.showLoading = [] { AppLoading::show(); };
    outlets.dismissLoading = [] { AppLoading::dismiss(); };
    return outlets;
}

void bindScreenSeams()
{
    UserNotice::bind([](QString message) { return AppDialog::showMessageDialog(std::move(message)); });
    QivScaffold::setIdleRestart([] {
        // Looked up on each restart, so binding may come before the page service is registered;
        // until then a press does nothing here.
        if (const auto pages = ServiceLocator::find<PageService>())
            pages->startTimer();
    });
    ChannelPaymentService::setWindowOutlets(channelWindowOutlets());
}
