#pragma once

#include "data/common/record_fields.h"
#include "dataservices/generic_data_provider.h"

#include <optional>

// A small table for the data-service tests: keyed by id and parent id, with
// the upload mark, a flag and a 64-bit number.
class SyncTestRow : public StoredRecord<SyncTestRow> {
public:
    std::optional<QString> id;
    std::optional<QString> parentId;
    std::optional<qint64> syncStatus;
    bool enabled = false;
    std::optional<qint64> amount;

    static SyncTestRow make(const QString &id, const QString &parentId, qint64 syncStatus,
                            qint64 amount = 1);

    static const RecordSchema<SyncTestRow> &schema();
};

extern template class RecordSchema<SyncTestRow>;

// Its data service; tests derive from it to add actions.
class SyncTestRowDataService : public GenericDataProvider<SyncTestRow> {};

inline const QString s_syncTestTable = QStringLiteral("test_sync_row");
