#pragma once

#include "dataservices/data_service_manager.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class DataServiceManager;

// One table the data layer serves: its name, its record type and the class
// of its data service.
struct DataServiceRegistration {
    QString tableName;
    std::type_index recordType;
    std::type_index serviceType;
    // Registers a new service instance with the record's reader.
    std::function<void(DataServiceManager &)> registerInto;

    // The table is the record's own.
    template<typename Record, typename Service> static DataServiceRegistration of()
    {
        const QString tableName = Record::tableName();
        return DataServiceRegistration{
            tableName, typeid(Record), typeid(Service), [tableName](DataServiceManager &manager) {
                manager.registerDataService<Record>(tableName, std::make_shared<Service>(),
                                                    &Record::fromJson);
            }};
    }
};

// The data layer's table services in the order they are registered. Each
// table's row joins the list at its place once its record and service exist.
const std::vector<DataServiceRegistration> &dataServiceRegistrations();

// Registers every row of the list, in order.
void registerTableDataServices(DataServiceManager &manager);
