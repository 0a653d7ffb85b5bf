#include "home_binding.h"

#include "core/binding_scope.h"
#include "data/services/page_service.h"
#include "modules/sale/home/home_controller.h"

namespace {
QCoro::Task<bool> holdRegisteredSale(int kind)
{
    // Kept for the whole hold: the route may close while it runs.
    const std::shared_ptr<HomeController> home = ServiceLocator::find<HomeController>();
    if (!home)
        co_return true;
    co_return co_await home->holdSales(kind);
}
} // namespace

void HomeBinding::putSaleHold(BindingScope &scope)
{
    scope.put<SaleHold>(std::make_shared<SaleHold>(SaleHold{&holdRegisteredSale}));
}
