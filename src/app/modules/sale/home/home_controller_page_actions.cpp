/*
 * Opens pages from the sales home screen and takes up their result on return. A long press on a
 * product goes from its attachment to one variant and on to the product's page. The unpaid orders
 * list hands its chosen order to refundViewModel.
 */
#include "home_controller.h"

#include "config/config_x_service.h"
#include "core/await_finished.h"
#include "modules/sale/home/sales_dialogs.h"
#include "routes/app_routes.h"

#include <QPointer>

QCoro::Task<> HomeController::onLongPressProductSelected(std::optional<MaterialInfoBrief> product)
{
    if (!product)
        co_return;
    const std::optional<MaterialAttach> attach =
        co_await fetchProductOne(configXService().deptCode, product->materialCode.value_or(QString()));
    if (!attach)
        co_return;
    const QList<MaterialBrief> variants = attach->getValidMaterial().value_or(QList<MaterialBrief>());
    std::optional<MaterialBrief> variant;
    // A single valid variant needs no question; none or several go to the dialog.
    if (variants.size() == 1)
        variant = variants.first();
    else
        variant = co_await dialogs().selectVariant(*attach, product->getDescription(state.productDescIndex.value()));
    // An empty matInCode ends here too, so the dereference below always has a value.
    if (!variant || variant->matInCode.value_or(QString()).isEmpty())
        co_return;
    co_await openProductInfo(*variant->matInCode, variant->materialCode.value_or(QString()));
}

QCoro::Task<> HomeController::openProductInfo(QString matInCode, QString materialCode)
{
    Navigator *nav = navigator();
    if (!nav)
        co_return;
    ProductInfoArgs arguments;
    arguments.matInCode = std::move(matInCode);
    arguments.materialCode = std::move(materialCode);
    RouteSettings settings;
    settings.name = QString::fromLatin1(AppRoutes::productinfo.name);
    settings.arguments = arguments;
    // The sales screen may close while the product's page is up (a lock
    // clears every page); only a live screen takes the scanner back.
    QPointer<HomeController> self(this);
    (void)co_await awaitFinished(nav->pushNamed(std::move(settings)));
    if (self)
        self->requestScannerFocusNode();
}

QCoro::Task<> HomeController::openUnpaidOrders()
{
    SalesOrderListArgs arguments;
    arguments.onlyUnpid = true;
    // The outer optional and the pointer may both be empty. Either way refundViewModel gets null,
    // which makes it recall the newest automatically held order instead.
    const std::optional<std::shared_ptr<OrderViewModel>> chosen =
        co_await holdAndToNamed(AppRoutes::sales, arguments);
    co_await refundViewModel(chosen.value_or(nullptr));
}
