#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The per-table version and synchronisation marks, one row per local table
// (keyed by its name) and one with id "db" for the database as a whole.
class DbVersion : public StoredRecord<DbVersion> {
public:
    std::optional<QString> id;
    std::optional<double> version;
    std::optional<QString> lastEditAt;
    std::optional<QString> lastPullAt;
    std::optional<QString> lastPushAt;
    std::optional<QString> reason;
    // Result pages a pull of the table expects; neither stored nor in JSON.
    int pageCount = 1;

    // "/" when the mark is empty, else the instant in local time as "d/M/yyyy HH:mm:ss".
    QString getLastEditAt() const;
    QString getLastPullAt() const;
    QString getLastPushAt() const;

    static const RecordSchema<DbVersion> &schema();
};

extern template class RecordSchema<DbVersion>;
