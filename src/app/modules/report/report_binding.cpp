/*
 * Registers a factory for ReportController with the given scope; no controller is built here.
 */
#include "report_binding.h"

#include "core/binding_scope.h"
#include "modules/report/report_controller.h"

void ReportBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<ReportController>([] { return std::make_shared<ReportController>(); });
}
