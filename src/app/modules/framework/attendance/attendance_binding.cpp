/*
 * Registers the attendance screen's two controllers with the given scope as factories, so
 * registering them builds neither controller.
 */
#include "attendance_binding.h"

#include "core/binding_scope.h"
#include "modules/framework/attendance/attendance_controller.h"
#include "modules/framework/login/login_controller.h"

void AttendanceBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<AttendanceController>([] { return std::make_shared<AttendanceController>(); });
    scope.putLazy<LoginController>([] { return std::make_shared<LoginController>(); });
}
