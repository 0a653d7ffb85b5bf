#pragma once

#include "data/basic/customer_person_relation_brief.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// A customer of the merchant as stored locally.
class CustomerBrief : public StoredRecord<CustomerBrief> {
public:
    std::optional<QString> clientCusID;
    std::optional<QString> cusCode;
    std::optional<QString> cusName;
    // "POS-DEFAULT-USER" for the walk-in customer.
    std::optional<QString> identityCode;
    std::optional<QString> cusTypeCode;
    std::optional<QString> customerType;
    std::optional<QString> cusGrade;
    std::optional<QString> payConCode;
    // ISO 8601 text as given; a date of year 1 reads as empty.
    std::optional<QString> birthday;
    bool stopFlag = false;
    std::optional<QString> contactName;
    // Dialling region of the mobile number.
    std::optional<QString> region;
    std::optional<QString> cellTel;
    std::optional<QString> email;
    std::optional<QString> postCode;
    std::optional<QString> telephone;
    std::optional<QString> fax;
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> suburb;
    std::optional<QString> address;
    std::optional<QString> abn;
    std::optional<QString> fictPerson;
    std::optional<QString> workNet;
    std::optional<QString> desContactName;
    std::optional<QString> desRegion;
    std::optional<QString> desMobile;
    std::optional<QString> desPostCode;
    std::optional<QString> desCountry;
    std::optional<QString> desState;
    std::optional<QString> desSuburb;
    std::optional<QString> desAddress;
    std::optional<QString> linkAsDeptCode;
    std::optional<qint64> priceID;
    // Not empty for a member of the member service.
    std::optional<QString> memberCode;
    std::optional<QString> customerId;
    qint64 syncStatus = 0;
    // Written in the JSON form only; never read and never stored.
    std::optional<QString> deptCode;
    std::optional<QString> promotionPriceIDs;
    std::optional<QString> notes;
    // ISO 8601 text as given; a date of year 1 reads as empty.
    std::optional<QString> relationDate;
    // Delivered with the customer; not stored.
    QList<CustomerPersonRelationBrief> customerPersonRelations;

    // region-cellTel, cellTel alone without a region, empty without cellTel.
    QString getFullMobile() const;
    // The address on one line; parts are not trimmed, and an empty first
    // part leaves the blank before the next one.
    QString getDetailAddress() const;
    QString getDesDetailAddress() const;
    bool isMember() const;
    // Takes over the editable fields of another record of the same customer.
    void resetCustomerLocal(const CustomerBrief &other);

    static const RecordSchema<CustomerBrief> &schema();
};

extern template class RecordSchema<CustomerBrief>;
