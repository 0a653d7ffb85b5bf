#include "ids_request.h"

template class RecordSchema<IdsRequest>;

const RecordSchema<IdsRequest> &IdsRequest::schema()
{
    using F = Fields<IdsRequest>;
    static const RecordSchema<IdsRequest> s{QStringLiteral("IdsRequest"),
                                            {
                                                F::textList("ids", &IdsRequest::ids),
                                                F::text("parentID", &IdsRequest::parentID),
                                            }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_idsRequestSchema = IdsRequest::schema();
} // namespace
