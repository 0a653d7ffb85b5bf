#pragma once

#include "common/json.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "dataservices/data_service_base.h"

#include <QHash>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

// Ties each local table to its data service and its record type. Filled at
// start-up, before the first data-service call; read on the event loop only.
class DataServiceManager {
public:
    template<typename T> using FromJson = std::function<T(const Json &)>;

    // The service name is the table name with every "_" replaced by "-". A
    // later service under the same name replaces the earlier one; the first
    // reader of a record type is kept.
    template<typename T>
    void registerDataService(const QString &tableName, std::shared_ptr<DataServiceBase> service,
                             FromJson<T> reader)
    {
        const QString serviceName = serviceNameOfTable(tableName);
        m_tableDataServiceMap.insert(serviceName, std::move(service));
        m_dataServiceNameMap[typeid(T)] = serviceName;
        _registerFromJson<T>(serviceName, std::move(reader));
    }

    // Nothing for an unknown name.
    std::shared_ptr<DataServiceBase> getRegisteredDataService(const QString &serviceName) const;

    // The empty text when T is not registered.
    template<typename T> QString getRegisteredDataServiceName() const
    {
        return getRegisteredDataServiceName(typeid(T));
    }
    QString getRegisteredDataServiceName(std::type_index recordType) const;

    // Derived back from the service name; the empty text when T is not registered.
    template<typename T> QString getRegisteredDataTableName() const
    {
        return getRegisteredDataTableName(typeid(T));
    }
    QString getRegisteredDataTableName(std::type_index recordType) const;

    // Throws PosError when T has no reader.
    template<typename T> FromJson<T> getRegisteredFromJson() const
    {
        const auto it = m_fromJsonRegistry.find(typeid(T));
        if (it == m_fromJsonRegistry.end())
            throw PosError(QStringLiteral("No fromJson function registered for type ") +
                           ServiceLocator::typeName(typeid(T)));
        return std::any_cast<FromJson<T>>(it->second);
    }

    static QString serviceNameOfTable(const QString &tableName);

private:
    template<typename T> void _registerFromJson(const QString &, FromJson<T> reader)
    {
        m_fromJsonRegistry.try_emplace(typeid(T), std::move(reader));
    }

    QHash<QString, std::shared_ptr<DataServiceBase>> m_tableDataServiceMap;
    std::unordered_map<std::type_index, QString> m_dataServiceNameMap;
    std::unordered_map<std::type_index, std::any> m_fromJsonRegistry;
};
