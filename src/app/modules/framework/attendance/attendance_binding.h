#pragma once

class BindingScope;

namespace AttendanceBinding {
// A login controller of its own, apart from the one of "/login".
void dependencies(BindingScope &scope);
} // namespace AttendanceBinding
