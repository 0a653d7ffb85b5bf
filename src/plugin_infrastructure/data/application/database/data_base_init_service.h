#pragma once

#include "data/common/table_define.h"

#include <qcoro/qcorotask.h>

#include <vector>

class DbDataProvider;

// Opens the local database and makes its tables.
class DataBaseInitService {
public:
    explicit DataBaseInitService(DbDataProvider &db);

    // The definitions of the data layer's own tables.
    static std::vector<TableDefine> ownTableDefines();

    // Registers the given definitions beside the data layer's own, opens the
    // database and creates every registered table that is missing (every
    // one anew with `recreate`). Failures reach the caller.
    QCoro::Task<> initDatabase(bool recreate, std::vector<TableDefine> tableDefines);

private:
    DbDataProvider &m_db;
};
