#include "data_service_registrations.h"

#include "dataservices/db_version_data_service.h"

const std::vector<DataServiceRegistration> &dataServiceRegistrations()
{
    using R = DataServiceRegistration;
    static const std::vector<DataServiceRegistration> s_registrations{
        R::of<DbVersion, DbVersionDataService>(QStringLiteral("gy_dbversion")),
    };
    return s_registrations;
}

void registerTableDataServices(DataServiceManager &manager)
{
    for (const DataServiceRegistration &registration : dataServiceRegistrations())
        registration.registerInto(manager);
}
