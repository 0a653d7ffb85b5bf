#pragma once

#include "data/common/record_fields.h"

#include <type_traits>

// Reads and writes lists of records (or of texts).
struct ListJson {
    // The list under "data" (how a list reply reaches its reader): texts kept
    // as they are, anything else read element by element, each an object.
    template<typename T> static QList<T> fromJson(const Json &json, const RecordReader<T> &reader)
    {
        if (!json.is_object())
            RecordFields::failNotObject(QStringLiteral("ListJson"), json);
        const auto data = json.find("data");
        const Json &list = data == json.end() ? Json() : *data;
        try {
            if constexpr (std::is_same_v<T, QString>) {
                return RecordFields::readTextList(list);
            } else {
                RecordFields::requireObjectList(list);
                return fromJsonList<T>(list, reader);
            }
        } catch (const RecordFields::KindMismatch &mismatch) {
            RecordFields::failRead(
                QStringLiteral("ListJson"), QStringLiteral("data"), mismatch.expected,
                mismatch.found.isEmpty() ? RecordFields::describeFound(list, false)
                                         : mismatch.found);
        }
    }

    template<typename T>
    static QList<T> fromJsonList(const Json &list, const RecordReader<T> &reader)
    {
        if (!list.is_array())
            RecordFields::failRead(QStringLiteral("ListJson"), QStringLiteral("list"),
                                   QStringLiteral("a list"),
                                   RecordFields::describeFound(list, false));
        QList<T> records;
        records.reserve(qsizetype(list.size()));
        for (const Json &element : list)
            records.append(reader(element));
        return records;
    }

    template<typename T> static Json toJson(const QList<T> &records)
    {
        Json array = Json::array();
        for (const T &record : records) {
            if constexpr (std::is_same_v<T, QString>)
                array.push_back(Json(record));
            else
                array.push_back(record.toJson());
        }
        return array;
    }
};
