#pragma once

#include "common/json.h"
#include "data/common/record_fields.h"
#include "data/common/record_result.h"

#include <QString>

#include <functional>

// The local document row: a key column, header columns copied from the
// document, `jsonContent` with the whole document as JSON text and a
// `syncStatus` of the row's own. The header columns are the ones whose
// column is marked as a copy of "jsonContent".
namespace DocumentRow {

inline constexpr QLatin1String jsonColumn{"jsonContent"};

// A new row: the header columns from the same-named keys of the document's
// JSON form, `jsonContent` the text of that form. The row's own fields (its
// sync state) stay empty for the caller to set.
template<typename Row, typename Doc> Row fromDocument(const Doc &document)
{
    const Json form = document.toJson();
    Row row = Row::fromJson(RecordFields::pick(form, Row::schema().headerCopyKeys(jsonColumn)));
    row.jsonContent = PosJson::dump(form);
    return row;
}

// The document of a row: its JSON text with the header columns laid over it,
// empty ones included, so that a column changed in place wins. `adjust`
// rewrites the header values whose column form differs from the document's.
// A missing or broken text gives a failure that names the row's key.
template<typename Doc, typename Row>
RecordResult<Doc> toDocument(const Row &row, const std::optional<QString> &key,
                             const std::function<void(Json &)> &adjust = {})
{
    const QString context =
        QStringLiteral("%1 \"%2\"").arg(Row::schema().recordName(), key.value_or(QString()));
    if (!row.jsonContent)
        return RecordResult<Doc>::failure(context + QStringLiteral(": jsonContent is missing"));
    std::optional<Json> document = PosJson::tryParse(row.jsonContent->toUtf8());
    if (!document || !document->is_object())
        return RecordResult<Doc>::failure(context +
                                          QStringLiteral(": jsonContent is not a JSON object"));
    const Json header = row.toJson();
    for (const QString &column : Row::schema().headerCopyKeys(jsonColumn)) {
        const std::string name = column.toStdString();
        (*document)[name] = header.contains(name) ? header[name] : Json(nullptr);
    }
    if (adjust)
        adjust(*document);
    return RecordResult<Doc>::attempt(context, [&] { return Doc::fromJson(*document); });
}

} // namespace DocumentRow
