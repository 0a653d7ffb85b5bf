#include "data_service_registrations.h"

#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "dataservices/cash_float_data_service.h"
#include "dataservices/channel_payment_activity_data_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"
#include "dataservices/db_version_data_service.h"
#include "dataservices/finalise_taking_data_service.h"
#include "dataservices/sales_order_data_service.h"

const std::vector<DataServiceRegistration> &dataServiceRegistrations()
{
    using R = DataServiceRegistration;
    static const std::vector<DataServiceRegistration> s_registrations{
        R::of<DbVersion, DbVersionDataService>(QStringLiteral("gy_dbversion")),
        R::of<ArNeedBillLocal, ArNeedBillService>(QStringLiteral("ar_needbill")),
        // The payment rows are served by the receivable payment service.
        R::of<SalesPaymentLocal, ArPayActivityService>(QStringLiteral("xs_payment_activity")),
        R::of<CashFloatReq, CashFloatDataService>(QStringLiteral("gy_cashfloat")),
        R::of<CashDeclarationReq, CashDeclarationDataService>(QStringLiteral("gy_cashdeclaration")),
        R::of<ChannelPaymentActivity, ChannelPaymentActivityDataService>(
            QStringLiteral("eft_channel_payment_activity")),
        R::of<ChannelPaymentTransaction, ChannelPaymentTransactionDataService>(
            QStringLiteral("eft_channel_payment_transaction")),
        R::of<SalesOrderLocal, SalesOrderDataService>(QStringLiteral("xs_order")),
        R::of<FinaliseTakingBillBrief, FinaliseTakingDataService>(QStringLiteral("ar_takingsbill")),
    };
    return s_registrations;
}

void registerTableDataServices(DataServiceManager &manager)
{
    for (const DataServiceRegistration &registration : dataServiceRegistrations())
        registration.registerInto(manager);
}
