#pragma once

#include "common/json.h"
#include "sim_store.h"

#include <QString>
#include <QStringList>

#include <vector>

// One stored collection: how a row's wire JSON gives its indexed columns.
struct Collection {
    QString name;
    // Joined by "|" into the row key.
    QStringList keyFields;
    QString deptField;
    // The record's own change-time field, stamped on every write.
    QString stampField = QStringLiteral("updateAt");
    QString billDateField;
    QString relationField;
    bool hasChannel = false;
};

enum class ResourceKind {
    listQuery,     // POST res/query-list: watermark, paging, department, channel
    relationQuery, // POST res/query-list: rows whose relation is among the body's list
    getAll,        // GET res: the department's rows
    upload,        // POST res: one document per client key, one receipt per post
};

// One row of the resource table; adding a resource is adding a row.
struct Resource {
    ResourceKind kind = ResourceKind::listQuery;
    QString path; // below "/api/", without "/query-list"
    QString collection;
    DeptRule deptRule = DeptRule::none;
    bool billDateFilter = false;
    bool channelFilter = false;
    // Whole lists: rows whose "isDeleted" is true or 1 are left out.
    bool leavesOutDeleted = false;
    QString relationBodyKey;     // relation queries
    QStringList uploadKeyFields; // uploads: the client key
    // Uploads: the answer is the stored record (else a BooleanResult true),
    // and this field is given a value by the cloud once and then kept.
    bool answersRecord = false;
    QString assignedField;
};

namespace ResourceTable {

// Stamps the row's change field with nowMs, fills the indexed columns from
// the collection's fields and stores it; dept, when given, wins over the
// row's own department field. Answers the row as stored.
Json storeRow(SimStore &store, const Collection &collection, Json row, qint64 nowMs,
              const QString &dept = QString());
// A key or relation value as text: numbers by their decimal form.
QString keyText(const Json &value);

const std::vector<Collection> &collections();
const Collection *collection(const QString &name);
const std::vector<Resource> &resources();

} // namespace ResourceTable
