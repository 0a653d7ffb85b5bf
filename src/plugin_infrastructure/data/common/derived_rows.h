#pragma once

#include <QString>
#include <QStringList>

// A table whose rows are worked out from the rows of another table (the
// source), each source row giving none or several. The database set-up fills
// it from the stored source rows and keeps it in step with triggers on the
// source, so that no writer of the source can leave it behind.
struct DerivedRows {
    QString tableName;
    QString sourceTable;
    // The source's key, held under the same name by each of its rows here.
    QString sourceKey;
    // The source columns whose change derives a row's rows anew.
    QStringList watchedColumns;
    // INSERT of the rows of the source rows (alias "s") that the condition
    // in "%1" picks.
    QString insertSql;
};
