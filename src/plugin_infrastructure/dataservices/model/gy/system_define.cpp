#include "system_define.h"

template class RecordSchema<SystemDefine>;

const RecordSchema<SystemDefine> &SystemDefine::schema()
{
    using F = Fields<SystemDefine>;
    using R = SystemDefine;
    static const RecordSchema<R> s{QStringLiteral("SystemDefine"),
                                   {
                                       F::text("SystemName", &R::systemName),
                                       F::text("Logo", &R::logo),
                                       F::text("RcQrCode", &R::rcQrCode),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_systemDefineSchema = SystemDefine::schema();
} // namespace
