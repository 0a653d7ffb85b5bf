/*
 * Maps the key of a text template to JSON, with one schema object serving all callers of schema().
 */
#include "text_template_query.h"

template class RecordSchema<TextTemplateQuery>;

const RecordSchema<TextTemplateQuery> &TextTemplateQuery::schema()
{
    using F = Fields<TextTemplateQuery>;
    using Q = TextTemplateQuery;
    // templateType is a plain integer, so it cannot be unset and starts at 0, while identityCode
    // may be empty. fallBackCode has no member to set.
    static const RecordSchema<TextTemplateQuery> s{QStringLiteral("TextTemplateQuery"),
                                                   {
                                                       F::text("identityCode", &Q::identityCode),
                                                       F::placeholder("fallBackCode"),
                                                       F::integer("templateType", &Q::templateType),
                                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_textTemplateQuerySchema = TextTemplateQuery::schema();
} // namespace
