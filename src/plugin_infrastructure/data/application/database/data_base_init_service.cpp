#include "data_base_init_service.h"

#include "common/pos_error.h"
#include "data/common/db_version.h"
#include "provider/db_data_provider.h"

DataBaseInitService::DataBaseInitService(DbDataProvider &db)
    : m_db(db)
{
}

std::vector<TableDefine> DataBaseInitService::ownTableDefines()
{
    return {DbVersion::tableDefine()};
}

QCoro::Task<> DataBaseInitService::initDatabase(bool recreate,
                                                std::vector<TableDefine> tableDefines)
{
    for (const TableDefine &define : ownTableDefines())
        m_db.addDefine(define);
    for (const TableDefine &define : tableDefines)
        m_db.addDefine(define);

    auto open = m_db.openDb();
    co_await open;
    // The provider logs why it could not open; the caller must still learn it.
    if (!m_db.isOpen())
        throw PosError(
            QStringLiteral("the local database %1 could not be opened").arg(m_db.dbName()));

    for (const TableDefine &define : m_db.defines()) {
        auto create = m_db.createTable(define, recreate);
        co_await create;
    }
}
