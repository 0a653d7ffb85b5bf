/*
 * Registers what the main frame needs: a permanent TabsController, a HomeController made anew on
 * each call, then the sale hold.
 */
#include "tabs_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/tabs/tabs_controller.h"
#include "modules/sale/home/home_binding.h"
#include "modules/sale/home/home_controller.h"

void TabsBinding::dependencies(BindingScope &scope)
{
    scope.putPermanent<TabsController>([] { return std::make_shared<TabsController>(); });
    scope.put<HomeController>(std::make_shared<HomeController>());
    HomeBinding::putSaleHold(scope);
}
