#pragma once

#include "common/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// How a list filter matches a column; absent means exact.
enum class QueryTypes { exact, exactOrEmpty, like, likeLeft, likeRight };

// "QueryTypes." and the member's name.
QString queryTypesText(QueryTypes type);

struct TableColumnDefine {
    QString columnId;
    QString columnType;
    bool isId = false;
    bool isParentId = false;
    double version = 1;
    std::optional<QueryTypes> queryType;
    // Set on a header column of a document row: the name of the column that
    // holds the document's JSON text, whose same-named key this column copies.
    // An upgrade that adds such a column fills it from that text.
    std::optional<QString> jsonCopySource;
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
    // Misspelt under its published name, which the data layer's callers use.
    std::optional<QString> getColumnParanetId() const;

    const TableColumnDefine *findColumn(const QString &columnId) const;
    // Case-insensitive, as SQLite matches names.
    const TableColumnDefine *findColumnIgnoreCase(const QString &columnId) const;
};
