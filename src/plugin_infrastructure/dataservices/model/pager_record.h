#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One page of a paged cloud query. It has no JSON form of its own: it is
// read from the whole reply of the page query.
template<typename T> struct PagerRecord {
    qint64 itemCount = 0;
    qint64 currentPage = 0;
    std::optional<QList<T>> recordList;

    // The reply's "data" object carries the three keys; a reply without data
    // is an empty page.
    static PagerRecord pageFromJson(const Json &reply, RecordReader<T> reader)
    {
        if (!reply.is_object())
            RecordFields::failNotObject(QStringLiteral("PagerRecord"), reply);
        const auto data = reply.find("data");
        if (data == reply.end() || data->is_null())
            return PagerRecord{};
        if (!data->is_object())
            RecordFields::failRead(QStringLiteral("PagerRecord"), QStringLiteral("data"),
                                   QStringLiteral("an object"),
                                   RecordFields::describeFound(*data, false));
        return schema().read(*data, ReadContext::withReader<T>(std::move(reader)));
    }

    static const RecordSchema<PagerRecord> &schema()
    {
        using F = Fields<PagerRecord>;
        static const RecordSchema<PagerRecord> s{
            QStringLiteral("PagerRecord"),
            {
                F::integer("itemCount", &PagerRecord::itemCount),
                F::integer("currentPage", &PagerRecord::currentPage),
                F::recordList("recordList", &PagerRecord::recordList),
            }};
        return s;
    }
};
