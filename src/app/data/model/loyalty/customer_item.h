#pragma once

#include "data/basic/customer_brief.h"
#include "dataservices/model/loyalty/member_requests.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One customer or member as the loyalty screens list it, and the answer of
// the customer dialogs. A row that is only a cloud member carries
// onlyMember true and no local codes until it is stored.
struct CustomerItem {
    std::optional<QString> customerCode;
    std::optional<QString> customerName;
    std::optional<QString> region;
    std::optional<QString> mobile;
    std::optional<QString> fullMobile;
    std::optional<QString> memberCode;
    std::optional<QDateTime> birthday;
    std::optional<QString> address;
    std::optional<QString> postCode;
    std::optional<QString> abn;
    std::optional<QString> identityCode;
    std::optional<QString> contactName;
    std::optional<QString> suburb;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> customerId;
    std::optional<qint64> priceID;
    std::optional<QString> email;
    std::optional<QString> clientCusId;
    std::optional<QString> cusTypeCode;
    std::optional<QString> notes;
    std::optional<QString> hardwareCode;
    std::optional<bool> onlyMember;
    // Percent; set when a member is chosen.
    std::optional<double> memberDiscountRate;

    // The index bar's section and whether the list heads it here.
    QString indexTag;
    bool showSectionHeader = false;

    static CustomerItem buildBriefToCustomerITem(const CustomerBrief &brief);
    // The walk-in customer as the dialogs answer it.
    static CustomerItem walkIn();
    bool isWalkIn() const;

    // "yyyy-MM-dd"; empty without a birthday or for the year-1 placeholder.
    QString parseBirthday() const;

    static JoinMemberReq buildJoinMemberReq(const CustomerBrief &brief, QString verifyCode,
                                            QString branchId, QString hardwareCode,
                                            QString codeType);
};
