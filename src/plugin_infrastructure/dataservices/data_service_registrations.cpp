#include "data_service_registrations.h"

#include "dataservices/db_version_data_service.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_dimensions_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_sort_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "dataservices/material_unit_price_data_service.h"
#include "dataservices/product_sales_channel_data_service.h"

const std::vector<DataServiceRegistration> &dataServiceRegistrations()
{
    using R = DataServiceRegistration;
    static const std::vector<DataServiceRegistration> s_registrations{
        R::of<DbVersion, DbVersionDataService>(QStringLiteral("gy_dbversion")),
        R::of<MaterialBrief, MaterialDataService>(QStringLiteral("gy_material")),
        R::of<MaterialDimensionsBrief, MaterialDimensionsDataService>(
            QStringLiteral("gy_material_dimensions")),
        R::of<MaterialInfoBrief, MaterialInfoDataService>(QStringLiteral("gy_materialinfo")),
        R::of<MaterialSortBrief, MaterialSortDataService>(QStringLiteral("gy_materialsort")),
        R::of<MaterialUnitBrief, MaterialUnitDataService>(QStringLiteral("gy_material_unit")),
        R::of<MaterialUnitPriceBrief, MaterialUnitPriceDataService>(
            QStringLiteral("gy_materialunit_price")),
        R::of<DeptProductSalesChannelBrief, ProductSalesChannelDataService>(
            QStringLiteral("gy_dept_product_channel")),
    };
    return s_registrations;
}

void registerTableDataServices(DataServiceManager &manager)
{
    for (const DataServiceRegistration &registration : dataServiceRegistrations())
        registration.registerInto(manager);
}
