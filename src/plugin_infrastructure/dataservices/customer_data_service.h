#pragma once

#include "data/basic/customer_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/customer_query.h"
#include "dataservices/model/customer_unique_query.h"

#include <optional>

// A condition text with its bound values; no text selects every row.
struct CustomerCondition {
    std::optional<QString> whereSql;
    SqlArgs whereArgs;
};

// The data service of the customers.
class CustomerDataService : public GenericDataProvider<CustomerBrief> {
public:
    // The first customer matching every field of the query that is not
    // empty; success without data when none does.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomerBrief>>
    queryUniqueCustomer(CustomerUniqueQuery query);
    // The customers whose searched columns contain the text, by name.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomerBrief>>>
    queryCustomers(CustomerQuery query);
    // The customers holding one of the member codes, stopped ones included,
    // in one query whatever the count.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomerBrief>>>
    listCustomersByMemberCodes(QStringList memberCodes);
    // The customers whose name contains the text, by name.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomerBrief>>> listCustomersByName(QString name);
    // Stores the customer as new or merges it into the stored customer it
    // matches, and answers the stored record.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomerBrief>> saveCustomer(CustomerBrief customer);

    // MD5 of the text's UTF-8 bytes, 32 lower-case hexadecimal digits.
    static QString encrypt(const QString &text);

    // The search condition of a query; without any of the three flags set,
    // all three are set on the query first.
    static CustomerCondition customerSearch(CustomerQuery &query);

    // A typed mobile as searches compare it: the digits alone, without
    // blanks, dashes, dots or brackets. A number typed with "+" or "00"
    // before its country code is international and keeps the code; any
    // other loses its leading zeros, so 0412 555 777 and 412555777 agree.
    // Empty digits for a text that is no phone number.
    struct MobileKey {
        QString digits;
        bool international = false;
    };
    static MobileKey mobileKey(const QString &text);
    // Whether the stored region ("+61") and mobile hold the key's digits.
    static bool mobileMatches(const MobileKey &key, const QString &region, const QString &mobile);

protected:
    // Looks the stored customer up by id, then by a mobile or e-mail of a
    // customer not stopped, then by code. A failed look-up answers "1001"
    // and writes nothing: taken for "not found" it would add the customer a
    // second time under a new id.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomerBrief>>
    _insertOrUpdateAsync(CustomerBrief customer);

private:
    // The first row of the condition, or success without data.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomerBrief>> firstOf(CustomerCondition condition);
};
