/*
 * Converts between a stored customer brief, the item shown by the loyalty screens and the request
 * for joining a member. A brief is copied field by field into a CustomerItem, where its birthday
 * text becomes a date-time that parseBirthday later turns back into a plain date. The join request
 * takes its texts straight from the brief instead, with unset ones sent as empty. The walk-in
 * customer is a marker item recognised by one fixed identity code.
 */
#include "customer_item.h"

#include <QDate>

namespace {

// Shared by walkIn and isWalkIn, so the item made by one is recognised by the other.
const QString kWalkInIdentity = QStringLiteral("POS-DEFAULT-USER");

// Tries the stricter formats first and falls back to the date part; unset, empty or unreadable
// text gives no birthday.
std::optional<QDateTime> readBirthday(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QDateTime value = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!value.isValid())
        value = QDateTime::fromString(*text, Qt::ISODate);
    if (!value.isValid()) {
        // A readable date may be followed by text that is no time: "1990-05-17 unknown" fails
        // above, but its first 10 characters give 17 May 1990 at the start of the local day.
        const QDate day = QDate::fromString(text->left(10), Qt::ISODate);
        if (day.isValid())
            value = day.startOfDay();
    }
    if (!value.isValid())
        return std::nullopt;
    return value;
}

} // namespace

CustomerItem CustomerItem::buildBriefToCustomerITem(const CustomerBrief &brief)
{
    // hardwareCode, onlyMember and memberDiscountRate have no source in the brief and stay unset.
    CustomerItem item;
    item.customerCode = brief.cusCode;
    item.customerName = brief.cusName;
    item.region = brief.region;
    item.mobile = brief.cellTel;
    item.fullMobile = brief.getFullMobile();
    item.memberCode = brief.memberCode;
    item.birthday = readBirthday(brief.birthday);
    item.address = brief.address;
    item.postCode = brief.postCode;
    item.abn = brief.abn;
    item.identityCode = brief.identityCode;
    item.contactName = brief.contactName;
    item.suburb = brief.suburb;
    item.state = brief.state;
    item.country = brief.country;
    item.customerId = brief.customerId;
    item.priceID = brief.priceID;
    item.email = brief.email;
    item.clientCusId = brief.clientCusID;
    item.cusTypeCode = brief.cusTypeCode;
    item.notes = brief.notes;
    return item;
}

CustomerItem CustomerItem::walkIn()
{
    CustomerItem item;
    item.identityCode = kWalkInIdentity;
    return item;
}

bool CustomerItem::isWalkIn() const
{
    // An unset identity code compares unequal, so a default-made item is not the walk-in customer.
    return identityCode == kWalkInIdentity;
}

QString CustomerItem::parseBirthday() const
{
    if (!birthday || !birthday->isValid() || birthday->date().year() == 1)
        return QString();
    return birthday->date().toString(QStringLiteral("yyyy-MM-dd"));
}

JoinMemberReq CustomerItem::buildJoinMemberReq(const CustomerBrief &brief, QString verifyCode,
                                               QString branchId, QString hardwareCode,
                                               QString codeType)
{
    JoinMemberReq request;
    request.region = brief.region.value_or(QString());
    request.mobile = brief.cellTel.value_or(QString());
    request.email = brief.email.value_or(QString());
    request.customerName = brief.cusName.value_or(QString());
    request.birthday = brief.birthday.value_or(QString());
    request.verifyCode = std::move(verifyCode);
    request.branchId = std::move(branchId);
    request.hardwareCode = std::move(hardwareCode);
    request.codeType = std::move(codeType);
    return request;
}
