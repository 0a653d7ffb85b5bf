/*
 * Holds the fixed list that ties each served record type to its data service class, and runs
 * through it to fill a DataServiceManager. Building the list creates no service: a row only stores
 * the table name, the two types and a function that makes the service when called.
 * registerTableDataServices calls that function row by row, after which the manager finds a
 * service by its name, and a record's service name and reader by its type. It has to run before
 * the first lookup.
 */
#include "data_service_registrations.h"

#include "dataservices/acc_information_data_service.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/attendance_data_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/channel_payment_activity_data_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"
#include "dataservices/cus_type_data_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/db_version_data_service.h"
#include "dataservices/dept_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/finalise_taking_data_service.h"
#include "dataservices/login_log_data_service.h"
#include "dataservices/material_data_service.h"
#include "dataservices/material_dimensions_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/material_sort_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "dataservices/material_unit_price_data_service.h"
#include "dataservices/pay_con_data_service.h"
#include "dataservices/person_data_service.h"
#include "dataservices/print_log_data_service.h"
#include "dataservices/printer_device_data_service.h"
#include "dataservices/printer_location_category_data_service.h"
#include "dataservices/printer_location_data_service.h"
#include "dataservices/printer_location_product_data_service.h"
#include "dataservices/product_sales_channel_data_service.h"
#include "dataservices/return_reason_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "dataservices/supplier_data_service.h"
#include "dataservices/text_template_data_service.h"
#include "dataservices/ware_house_data_service.h"

// The list is built on the first call and the same object is returned from then on, so a reference
// to it or to a row stays valid until the program's statics are destroyed.
const std::vector<DataServiceRegistration> &dataServiceRegistrations()
{
    using R = DataServiceRegistration;
    // A new row needs a record with tableName() and fromJson, and a service that derives from
    // DataServiceBase and can be made without arguments. Keep record types and table names unique:
    // two rows of one record type would keep the first reader but take the second service name,
    // and two rows of one table would leave only the later service.
    static const std::vector<DataServiceRegistration> s_registrations{
        R::of<DbVersion, DbVersionDataService>(),
        R::of<CustomerBrief, CustomerDataService>(),
        R::of<SupplierBrief, SupplierDataService>(),
        R::of<AccInformationBrief, AccInformationDataService>(),
        R::of<ArNeedBillLocal, ArNeedBillService>(),
        // The payment rows are served by the receivable payment service.
        R::of<SalesPaymentLocal, ArPayActivityService>(),
        R::of<AttendanceBrief, AttendanceDataService>(),
        R::of<CashFloatReq, CashFloatDataService>(),
        R::of<CashDeclarationReq, CashDeclarationDataService>(),
        R::of<ChannelPaymentActivity, ChannelPaymentActivityDataService>(),
        R::of<ChannelPaymentTransaction, ChannelPaymentTransactionDataService>(),
        R::of<CustypeBrief, CusTypeDataService>(),
        R::of<DeptBrief, DeptDataService>(),
        R::of<DeptUserBrief, DeptUserDataService>(),
        R::of<LoginLogBrief, LoginLogDataService>(),
        R::of<MaterialBrief, MaterialDataService>(),
        R::of<MaterialDimensionsBrief, MaterialDimensionsDataService>(),
        R::of<MaterialInfoBrief, MaterialInfoDataService>(),
        R::of<MaterialSortBrief, MaterialSortDataService>(),
        R::of<MaterialUnitBrief, MaterialUnitDataService>(),
        R::of<MaterialUnitPriceBrief, MaterialUnitPriceDataService>(),
        R::of<PayConBrief, PayConDataService>(),
        R::of<PersonBrief, PersonDataService>(),
        R::of<PrintLogBrief, PrintLogDataService>(),
        R::of<DeptProductSalesChannelBrief, ProductSalesChannelDataService>(),
        R::of<ReturnReasonBrief, ReturnReasonDataService>(),
        R::of<SalesOrderLocal, SalesOrderDataService>(),
        R::of<SettlementBrief, SettlementDataService>(),
        R::of<TextTemplateBrief, TextTemplateDataService>(),
        R::of<WareHouseBrief, WareHouseDataService>(),
        R::of<PrinterLocationBrief, PrinterLocationDataService>(),
        R::of<PrinterLocationCategoryBrief, PrinterLocationCategoryDataService>(),
        R::of<PrinterLocationProductBrief, PrinterLocationProductDataService>(),
        R::of<PrinterDeviceBrief, PrinterDeviceDataService>(),
        R::of<FinaliseTakingBillBrief, FinaliseTakingDataService>(),
    };
    return s_registrations;
}

// Makes a new instance of every service on each call, so two managers share none. A second run on
// the same manager swaps in new services while the first run's readers stay.
void registerTableDataServices(DataServiceManager &manager)
{
    for (const DataServiceRegistration &registration : dataServiceRegistrations())
        registration.registerInto(manager);
}
