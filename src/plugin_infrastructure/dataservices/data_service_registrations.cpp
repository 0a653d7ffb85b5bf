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

const std::vector<DataServiceRegistration> &dataServiceRegistrations()
{
    using R = DataServiceRegistration;
    static const std::vector<DataServiceRegistration> s_registrations{
        R::of<DbVersion, DbVersionDataService>(QStringLiteral("gy_dbversion")),
        R::of<CustomerBrief, CustomerDataService>(QStringLiteral("gy_customer")),
        R::of<SupplierBrief, SupplierDataService>(QStringLiteral("gy_supplier")),
        R::of<AccInformationBrief, AccInformationDataService>(QStringLiteral("gy_accinformation")),
        R::of<ArNeedBillLocal, ArNeedBillService>(QStringLiteral("ar_needbill")),
        // The payment rows are served by the receivable payment service.
        R::of<SalesPaymentLocal, ArPayActivityService>(QStringLiteral("xs_payment_activity")),
        R::of<AttendanceBrief, AttendanceDataService>(QStringLiteral("gy_attendance")),
        R::of<CashFloatReq, CashFloatDataService>(QStringLiteral("gy_cashfloat")),
        R::of<CashDeclarationReq, CashDeclarationDataService>(QStringLiteral("gy_cashdeclaration")),
        R::of<ChannelPaymentActivity, ChannelPaymentActivityDataService>(
            QStringLiteral("eft_channel_payment_activity")),
        R::of<ChannelPaymentTransaction, ChannelPaymentTransactionDataService>(
            QStringLiteral("eft_channel_payment_transaction")),
        R::of<CustypeBrief, CusTypeDataService>(QStringLiteral("gy_custype")),
        R::of<DeptBrief, DeptDataService>(QStringLiteral("gy_department")),
        R::of<DeptUserBrief, DeptUserDataService>(QStringLiteral("gy_deptuser")),
        R::of<LoginLogBrief, LoginLogDataService>(QStringLiteral("gy_loginlog")),
        R::of<MaterialBrief, MaterialDataService>(QStringLiteral("gy_material")),
        R::of<MaterialDimensionsBrief, MaterialDimensionsDataService>(
            QStringLiteral("gy_material_dimensions")),
        R::of<MaterialInfoBrief, MaterialInfoDataService>(QStringLiteral("gy_materialinfo")),
        R::of<MaterialSortBrief, MaterialSortDataService>(QStringLiteral("gy_materialsort")),
        R::of<MaterialUnitBrief, MaterialUnitDataService>(QStringLiteral("gy_material_unit")),
        R::of<MaterialUnitPriceBrief, MaterialUnitPriceDataService>(
            QStringLiteral("gy_materialunit_price")),
        R::of<PayConBrief, PayConDataService>(QStringLiteral("gy_paycon")),
        R::of<PersonBrief, PersonDataService>(QStringLiteral("gy_person")),
        R::of<PrintLogBrief, PrintLogDataService>(QStringLiteral("gy_printlog")),
        R::of<DeptProductSalesChannelBrief, ProductSalesChannelDataService>(
            QStringLiteral("gy_dept_product_channel")),
        R::of<ReturnReasonBrief, ReturnReasonDataService>(QStringLiteral("gy_return_reason")),
        R::of<SalesOrderLocal, SalesOrderDataService>(QStringLiteral("xs_order")),
        R::of<SettlementBrief, SettlementDataService>(QStringLiteral("gy_settlement")),
        R::of<TextTemplateBrief, TextTemplateDataService>(QStringLiteral("gy_texttemplate")),
        R::of<WareHouseBrief, WareHouseDataService>(QStringLiteral("gy_warehouse")),
        R::of<PrinterLocationBrief, PrinterLocationDataService>(
            QStringLiteral("gy_printer_location")),
        R::of<PrinterLocationCategoryBrief, PrinterLocationCategoryDataService>(
            QStringLiteral("gy_printer_location_category")),
        R::of<PrinterLocationProductBrief, PrinterLocationProductDataService>(
            QStringLiteral("gy_printer_location_product")),
        R::of<PrinterDeviceBrief, PrinterDeviceDataService>(QStringLiteral("gy_printer_device")),
        R::of<FinaliseTakingBillBrief, FinaliseTakingDataService>(QStringLiteral("ar_takingsbill")),
    };
    return s_registrations;
}

void registerTableDataServices(DataServiceManager &manager)
{
    for (const DataServiceRegistration &registration : dataServiceRegistrations())
        registration.registerInto(manager);
}
