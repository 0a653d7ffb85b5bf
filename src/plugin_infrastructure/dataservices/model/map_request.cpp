#include "map_request.h"

template class RecordSchema<MapRequest>;

const RecordSchema<MapRequest> &MapRequest::schema()
{
    using F = Fields<MapRequest>;
    static const RecordSchema<MapRequest> s{QStringLiteral("MapRequest"),
                                            {
                                                F::text("whereSql", &MapRequest::whereSql),
                                                F::valueList("whereArgs", &MapRequest::whereArgs),
                                                F::object("map", &MapRequest::map),
                                            }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_mapRequestSchema = MapRequest::schema();
} // namespace
