/*
 * Gives the data layer short accessors to its shared objects. Four go through lazyService, which
 * caches the located service until the locator's generation changes; the database provider is a
 * singleton of its own and needs no registration.
 */
#include "infra_global.h"

#include "config/infrastructure_options.h"
#include "dataservices/data_service_manager.h"
#include "provider/db_data_provider.h"
#include "services/print/print_x_service.h"
#include "services/print_job/print_job_x_service.h"

InfrastructureOptions &infraOptions()
{
    return infra_global_detail::lazyService<InfrastructureOptions>();
}

DataServiceManager &dataServiceManager()
{
    return infra_global_detail::lazyService<DataServiceManager>();
}

PrintXService &printXService()
{
    return infra_global_detail::lazyService<PrintXService>();
}

PrintJobXService &printJobXService()
{
    return infra_global_detail::lazyService<PrintJobXService>();
}

DbDataProvider &dbDataProvider()
{
    return DbDataProvider::instance();
}
