#pragma once

#include "data/common/record_fields.h"
#include "dataservices/generic_data_provider.h"

#include <optional>

// A small table with a secret column, for the guard of SQL text that comes
// from other terminals.
class SecretTestRow : public StoredRecord<SecretTestRow> {
public:
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> testPin;

    static SecretTestRow make(const QString &id, const QString &name, const QString &pin);

    static const RecordSchema<SecretTestRow> &schema();
};

extern template class RecordSchema<SecretTestRow>;

class SecretTestRowDataService : public GenericDataProvider<SecretTestRow> {};

inline const QString s_secretTestTable = QStringLiteral("test_secret_row");
