#pragma once

#include "common/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// How a list filter matches a column; absent means exact.
enum class QueryTypes { exact, exactOrEmpty, like, likeLeft, likeRight };

struct TableColumnDefine {
    QString columnId;
    QString columnType;
    bool isId = false;
    bool isParentId = false;
    double version = 1;
    std::optional<QueryTypes> queryType;
};

struct TableDefine {
    QString entityKey;
    QString tableName;
    double version = 1.0;
    std::optional<QString> attachSql;
    std::vector<TableColumnDefine> columns;
    std::optional<QString> defaultOrderBy;

    QString generateCreateSql() const;
    // Throws PosError when no column is the identifier.
    QString getColumnId() const;
    // The design's spelling is kept.
    std::optional<QString> getColumnParanetId() const;

    const TableColumnDefine *findColumn(const QString &columnId) const;
    // Case-insensitive, as SQLite matches names.
    const TableColumnDefine *findColumnIgnoreCase(const QString &columnId) const;
};
