#include "will_increment_value.h"

template class RecordSchema<WillIncrementValue>;

const RecordSchema<WillIncrementValue> &WillIncrementValue::schema()
{
    using F = Fields<WillIncrementValue>;
    using R = WillIncrementValue;
    static const RecordSchema<WillIncrementValue> s{QStringLiteral("WillIncrementValue"),
                                                    {
                                                        F::number("cashOut", &R::cashOut),
                                                        F::number("cashIn", &R::cashIn),
                                                        F::number("cashReceived", &R::cashReceived),
                                                    }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_willIncrementValueSchema = WillIncrementValue::schema();
} // namespace
