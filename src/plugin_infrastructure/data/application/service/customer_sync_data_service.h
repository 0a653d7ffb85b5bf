#pragma once

#include "common/api_response.h"
#include "data/application/service/lenient_list_reader.h"
#include "data/basic/customer_brief.h"
#include "data/basic/customer_person_relation_brief.h"
#include "data/basic/customer_person_relation_search.h"
#include "data/common/latest_search.h"
#include "provider/db_data_provider.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The customers as the cloud holds them, the local look-ups their pull
// needs, and the upload of customers made or edited at the till.
class CustomerSyncDataService {
public:
    explicit CustomerSyncDataService(DbDataProvider &db = DbDataProvider::instance());

    // One page of the customers changed since the search's watermark.
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<CustomerBrief>>>
    cloudListSync(LatestSearch search);

    // The staff relations of the given customers in the department.
    [[nodiscard]] static QCoro::Task<
        ApiResponse<LenientListReader::Result<CustomerPersonRelationBrief>>>
    cloudListSyncCusPersonRelation(CustomerPersonRelationSearch search);

    // The clientCusID of each local customer among the codes, by cusCode.
    [[nodiscard]] QCoro::Task<QHash<QString, QString>> localClientCusIDs(QStringList cusCodes);

    // Customers without clientCusID take the local row's (same cusCode), and
    // only a customer new to the terminal a fresh UUID, so that a pull never
    // adds a second row for one customer.
    [[nodiscard]] QCoro::Task<QList<CustomerBrief>>
    assignClientCusIDs(QList<CustomerBrief> customers);

    // Success with the stored customer, or with no data when there is none.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomerBrief>>
    getCustomerByClientCusID(QString clientCusID);

    // The two defaults of an upload: customerType "03", and a member without
    // a name named by its member code.
    static CustomerBrief withDefaults(CustomerBrief customer);

private:
    DbDataProvider &m_db;
};

// What a document without a customer code needs before its upload: to wait
// (the customer is unknown here or has no code yet), or the customer whose
// code and name it takes. Neither when the document needs no look-up.
struct CustomerForUpload {
    bool wait = false;
    std::optional<CustomerBrief> customer;
};

[[nodiscard]] QCoro::Task<CustomerForUpload> customerForUpload(DbDataProvider &db,
                                                               std::optional<QString> cusCode,
                                                               std::optional<QString> clientCusID);
