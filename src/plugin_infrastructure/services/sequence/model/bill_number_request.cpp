#include "bill_number_request.h"

#include "utils/time/time_text.h"

template class RecordSchema<BillNumberRequest>;

namespace {

// As held: a local time without a zone, a UTC time with "Z".
Json writeBillDate(const BillNumberRequest &request)
{
    if (!request.billDate)
        return nullptr;
    const QDateTime &date = *request.billDate;
    if (date.timeSpec() == Qt::LocalTime)
        return TimeText::localText(date);
    if (date.timeSpec() == Qt::UTC)
        return TimeText::utcText(date);
    return date.toString(Qt::ISODateWithMs);
}

void readBillDate(BillNumberRequest &request, const Json &value)
{
    if (!value.is_string())
        throw RecordFields::KindMismatch{QStringLiteral("a text"), {}};
    // A time with a zone is taken on this terminal's calendar.
    request.billDate =
        TimeText::parse(RecordFields::readText(value), TimeText::Zoneless::Local).toLocalTime();
}

} // namespace

const RecordSchema<BillNumberRequest> &BillNumberRequest::schema()
{
    using F = Fields<BillNumberRequest>;
    static const RecordSchema<BillNumberRequest> s{
        QStringLiteral("BillNumberRequest"),
        {
            F::text("billCode", &BillNumberRequest::billCode),
            F::custom("billDate", readBillDate, writeBillDate,
                      [](BillNumberRequest &r) { r.billDate.reset(); }),
            F::text("deptCode", &BillNumberRequest::deptCode),
            F::text("machineSimpleFlag", &BillNumberRequest::machineSimpleFlag),
            // Only the number 1 takes a number; true does not.
            F::flag("option", &BillNumberRequest::option, FlagRead::oneOnly, FlagWrite::oneZero),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_billNumberRequestSchema = BillNumberRequest::schema();
} // namespace
