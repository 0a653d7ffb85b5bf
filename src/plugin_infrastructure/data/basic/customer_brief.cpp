/*
 * Describes how a customer is read from JSON, written to JSON and laid out as a row of
 * gy_customer, and derives display text from the record. The schema ties each key to a member of
 * the class, and its two date fields go through readDate, which checks the text but keeps it as
 * text. The address getters share joinAddress, and resetCustomerLocal uses isMember to decide
 * whether the member code is taken over. The schema is one shared static object, built while the
 * program starts.
 */
#include "customer_brief.h"

#include "utils/time/time_text.h"

#include <initializer_list>

// The header declares this instantiation extern, so other sources that include it rely on the
// members generated here. Removing this line would leave them with unresolved symbols at link
// time.
template class RecordSchema<CustomerBrief>;

// Stops the build, rather than a later database call, when the class no longer meets the
// TableRecord concept.
static_assert(TableRecord<CustomerBrief>);

namespace {

using C = CustomerBrief;

// The first part is taken as it is, and each later part that is neither missing nor empty adds a
// blank and itself. "1 High St", an empty suburb and "3053" give "1 High St 3053", while a missing
// first part followed by "Carlton" gives " Carlton". The list holds pointers so that the optionals
// are not copied; none of them may be null.
QString joinAddress(const std::optional<QString> &first,
                    std::initializer_list<const std::optional<QString> *> rest)
{
    QString text = first.value_or(QString());
    for (const std::optional<QString> *part : rest) {
        // The first test asks whether the optional holds a value, not whether the pointer is set,
        // and it must come before the string is looked at.
        if (*part && !(*part)->isEmpty())
            text += QLatin1Char(' ') + **part;
    }
    return text;
}

// The text as given when it is a date-time; the cloud's empty date is a day of year 1.
std::optional<QString> readDate(const Json &value)
{
    const QString text = RecordFields::readText(value);
    // Empty text counts as no date and leaves here, so it does not end in the mismatch below.
    if (text.isEmpty())
        return std::nullopt;
    // The parsed value serves the checks alone; the caller gets the original text back, so its
    // zone and precision are not rewritten.
    const std::optional<QDateTime> instant = TimeText::tryParse(text, TimeText::Zoneless::Utc);
    if (!instant)
        throw RecordFields::KindMismatch{QStringLiteral("an ISO 8601 date-time"), {}};
    // "0001-01-01T00:00:00" has year 1 and becomes a missing value, while a date in year 2 would
    // be kept.
    if (instant->date().year() <= 1)
        return std::nullopt;
    return text;
}

} // namespace

QString CustomerBrief::getFullMobile() const
{
    // A missing number and an empty one are treated alike, and the test also makes the
    // dereferences below valid. The region gets the same treatment: "61" and "400123" give
    // "61-400123", but an empty region gives "400123" without a leading dash.
    if (!cellTel || cellTel->isEmpty())
        return QString();
    if (!region || region->isEmpty())
        return *cellTel;
    return *region + QLatin1Char('-') + *cellTel;
}

QString CustomerBrief::getDetailAddress() const
{
    // The order of this list is the order on the line: "1 High St", "Carlton", "3053", "VIC" and
    // "Australia" give "1 High St Carlton 3053 VIC Australia".
    return joinAddress(address, {&suburb, &postCode, &state, &country});
}

QString CustomerBrief::getDesDetailAddress() const
{
    return joinAddress(desAddress, {&desSuburb, &desPostCode, &desState, &desCountry});
}

bool CustomerBrief::isMember() const
{
    return memberCode && !memberCode->isEmpty();
}

// Plain assignments copy missing values too, so a field empty in the other record is cleared here.
// The customer type and the member code are the exceptions. Keys and state such as clientCusID,
// cusCode, identityCode, stopFlag and syncStatus keep their values, as do the des fields and the
// person relations. A new editable field has to be added here to be taken over.
void CustomerBrief::resetCustomerLocal(const CustomerBrief &other)
{
    cusName = other.cusName;
    birthday = other.birthday;
    payConCode = other.payConCode;
    contactName = other.contactName;
    cellTel = other.cellTel;
    email = other.email;
    postCode = other.postCode;
    region = other.region;
    telephone = other.telephone;
    fax = other.fax;
    country = other.country;
    state = other.state;
    suburb = other.suburb;
    address = other.address;
    abn = other.abn;
    cusTypeCode = other.cusTypeCode;
    priceID = other.priceID;
    customerId = other.customerId;
    notes = other.notes;
    relationDate = other.relationDate;
    // "03" is the kind the customer editor gives.
    customerType = other.customerType && !other.customerType->isEmpty() ? other.customerType
                                                                        : QStringLiteral("03");
    // A record without a member code leaves the present one standing, so this method can replace a
    // membership but not end it.
    if (other.isMember())
        memberCode = other.memberCode;
}

const RecordSchema<CustomerBrief> &CustomerBrief::schema()
{
    using F = Fields<CustomerBrief>;
    const auto text = [](const char *key, std::optional<QString> C::*member,
                         double columnVersion = 1) {
        return F::text(key, member).column("nvarchar(50)", columnVersion);
    };
    // Same column as a text field, but with a reader that runs the value through readDate. The
    // member pointer is captured by value because the reader is used after this helper has
    // returned.
    const auto date = [](const char *key, std::optional<QString> C::*member,
                         double columnVersion = 1) {
        return F::text(key, member)
            .column("nvarchar(50)", columnVersion)
            .readWith([member](C &c, const Json &value) { c.*member = readDate(value); });
    };
    // A function-local static is built on the first call, so an initialiser in another source file
    // can call schema() without depending on start-up order. The column order is given separately
    // from the field list and differs from it: country stands before state below but after address
    // in the table. The two fields marked notColumn do not appear among the columns.
    static const RecordSchema<CustomerBrief> s{
        QStringLiteral("CustomerBrief"),
        // The four columns of version 1.3 stand in a table of version 1.2 on purpose.
        StoredTable(QStringLiteral("gy_customer"), 1.2)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS ix_customer_cus ON %1 (cusCode, cusName);"))
            .columnsInOrder({"clientCusID",
                             "cusCode",
                             "cusName",
                             "identityCode",
                             "cusTypeCode",
                             "customerType",
                             "cusGrade",
                             "payConCode",
                             "birthday",
                             "stopFlag",
                             "contactName",
                             "region",
                             "cellTel",
                             "email",
                             "postCode",
                             "telephone",
                             "fax",
                             "state",
                             "suburb",
                             "address",
                             "country",
                             "abn",
                             "fictPerson",
                             "workNet",
                             "desContactName",
                             "desRegion",
                             "desMobile",
                             "desPostCode",
                             "desCountry",
                             "desState",
                             "desSuburb",
                             "desAddress",
                             "linkAsDeptCode",
                             "priceID",
                             "promotionPriceIDs",
                             "memberCode",
                             "customerId",
                             "syncStatus",
                             "updateAt",
                             "notes",
                             "relationDate"}),
        {
            text("clientCusID", &C::clientCusID).primaryKey(),
            text("cusCode", &C::cusCode),
            text("cusName", &C::cusName).personalField(),
            text("identityCode", &C::identityCode),
            text("cusTypeCode", &C::cusTypeCode),
            text("customerType", &C::customerType),
            text("cusGrade", &C::cusGrade),
            text("payConCode", &C::payConCode, 1.3),
            date("birthday", &C::birthday).personalField(),
            F::flag("stopFlag", &C::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            text("contactName", &C::contactName).personalField(),
            text("region", &C::region),
            text("cellTel", &C::cellTel).personalField(),
            text("email", &C::email).personalField(),
            text("postCode", &C::postCode),
            text("telephone", &C::telephone).personalField(),
            text("fax", &C::fax).personalField(),
            text("country", &C::country),
            text("state", &C::state),
            text("suburb", &C::suburb),
            text("address", &C::address).personalField(),
            text("abn", &C::abn),
            text("fictPerson", &C::fictPerson),
            text("workNet", &C::workNet),
            text("desContactName", &C::desContactName),
            text("desRegion", &C::desRegion),
            text("desMobile", &C::desMobile),
            text("desPostCode", &C::desPostCode),
            text("desCountry", &C::desCountry),
            text("desState", &C::desState),
            text("desSuburb", &C::desSuburb),
            text("desAddress", &C::desAddress),
            text("linkAsDeptCode", &C::linkAsDeptCode),
            F::integer("priceID", &C::priceID).column("BIGINT"),
            text("memberCode", &C::memberCode),
            text("customerId", &C::customerId),
            F::integer("syncStatus", &C::syncStatus).column("INT"),
            F::text("deptCode", &C::deptCode).readWith([](C &, const Json &) {}).notColumn(),
            text("promotionPriceIDs", &C::promotionPriceIDs, 1.3),
            text("notes", &C::notes, 1.3),
            date("relationDate", &C::relationDate, 1.3),
            F::recordList("customerPersonRelations", &C::customerPersonRelations).notColumn(),
            // The record has no such field: rows it writes leave the column empty.
            F::placeholder("updateAt").column("nvarchar(50)").whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_customerBriefSchema = CustomerBrief::schema();
} // namespace
