#include "attendance_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/attendance/attendance_controller.h"
#include "modules/framework/login/login_controller.h"

void AttendanceBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<AttendanceController>([] { return std::make_shared<AttendanceController>(); });
    scope.putLazy<LoginController>([] {
        auto controller = std::make_shared<LoginController>();
        // The attendance view from the first listing on.
        controller->state().setUserFilter(1);
        return controller;
    });
}
