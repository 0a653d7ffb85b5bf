#include "dept_user_pin.h"

template class RecordSchema<DeptUserPin>;

const RecordSchema<DeptUserPin> &DeptUserPin::schema()
{
    using F = Fields<DeptUserPin>;
    using P = DeptUserPin;
    static const RecordSchema<DeptUserPin> s{QStringLiteral("DeptUserPin"),
                                             {
                                                 F::text("userCode", &P::userCode),
                                                 F::text("password", &P::password).secretField(),
                                                 F::text("deptCode", &P::deptCode),
                                             }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_deptUserPinSchema = DeptUserPin::schema();
} // namespace
