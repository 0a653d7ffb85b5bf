/*
 * Answers lookups by service name and by record type; a miss gives a null pointer or an empty
 * text, not an exception.
 */
#include "data_service_manager.h"

std::shared_ptr<DataServiceBase>
DataServiceManager::getRegisteredDataService(const QString &serviceName) const
{
    return m_tableDataServiceMap.value(serviceName);
}

QString DataServiceManager::getRegisteredDataServiceName(std::type_index recordType) const
{
    const auto it = m_dataServiceNameMap.find(recordType);
    return it == m_dataServiceNameMap.end() ? QString() : it->second;
}

QString DataServiceManager::getRegisteredDataTableName(std::type_index recordType) const
{
    // "dept_user" is kept as "dept-user" and turned back here, which is exact only for table names
    // without a "-".
    QString name = getRegisteredDataServiceName(recordType);
    return name.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString DataServiceManager::serviceNameOfTable(const QString &tableName)
{
    QString name = tableName;
    return name.replace(QLatin1Char('_'), QLatin1Char('-'));
}
