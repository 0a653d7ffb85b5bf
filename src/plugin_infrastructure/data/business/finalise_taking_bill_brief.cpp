#include "finalise_taking_bill_brief.h"

#include "utils/decimal.h"

template class RecordSchema<FinaliseTakingBillSubBrief>;
template class RecordSchema<FinaliseTakingBillBrief>;

namespace {

QString recordName()
{
    return QStringLiteral("FinaliseTakingBillBrief");
}

QList<FinaliseTakingBillSubBrief> decodeDetail(const QString &detail)
{
    const std::optional<Json> parsed = PosJson::tryParse(detail.toUtf8());
    if (!parsed)
        RecordFields::failRead(recordName(), QStringLiteral("jsonDetail"),
                               QStringLiteral("a JSON list as text"),
                               QStringLiteral("a text that is no JSON"));
    try {
        QList<FinaliseTakingBillSubBrief> lines;
        for (const Json &line : RecordFields::requireObjectList(*parsed))
            lines.append(FinaliseTakingBillSubBrief::fromJson(line));
        return lines;
    } catch (const RecordFields::KindMismatch &mismatch) {
        RecordFields::failRead(recordName(), QStringLiteral("jsonDetail"),
                               QStringLiteral("a JSON list of objects as text"),
                               mismatch.found.isEmpty() ? PosJson::kindName(*parsed)
                                                        : mismatch.found);
    } catch (const PosError &nested) {
        RecordFields::failNested(recordName(), QStringLiteral("jsonDetail"), nested.message());
    }
}

Json linesJson(const QList<FinaliseTakingBillSubBrief> &lines)
{
    Json array = Json::array();
    for (const FinaliseTakingBillSubBrief &line : lines)
        array.push_back(line.toJson());
    return array;
}

} // namespace

const RecordSchema<FinaliseTakingBillSubBrief> &FinaliseTakingBillSubBrief::schema()
{
    using R = FinaliseTakingBillSubBrief;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("FinaliseTakingBillSubBrief"),
                                   {
                                       F::number("detailSubId", &R::detailSubId),
                                       F::text("clientID", &R::clientID),
                                       F::text("ssCode", &R::ssCode),
                                       F::text("ssName", &R::ssName),
                                       F::number("countedAmount", &R::countedAmount),
                                       F::number("recordedAmount", &R::recordedAmount),
                                       F::number("fullRecordedAmount", &R::fullRecordedAmount),
                                       F::number("differenceAmount", &R::differenceAmount),
                                       F::number("paymentCount", &R::paymentCount),
                                       F::number("refundCount", &R::refundCount),
                                       F::number("refundAmount", &R::refundAmount),
                                       F::text("createAt", &R::createAt),
                                       F::text("createBy", &R::createBy),
                                   }};
    return s;
}

void FinaliseTakingBillBrief::reCalTotal()
{
    // Summed as decimals: 0.1 and 0.2 make 0.3, not 0.30000000000000004.
    Decimal total;
    for (const FinaliseTakingBillSubBrief &line : items.value_or(QList<FinaliseTakingBillSubBrief>())) {
        if (line.countedAmount)
            total += line.countedAmount->isInteger() ? Decimal(line.countedAmount->integer())
                                                     : Decimal::fromDouble(line.countedAmount->toDouble());
    }
    totalCountedAmount = total.toDouble();
}

const RecordSchema<FinaliseTakingBillBrief> &FinaliseTakingBillBrief::schema()
{
    using R = FinaliseTakingBillBrief;
    using F = Fields<R>;
    static const RecordSchema<R> s = [] {
        RecordSchema<R> schema{
            recordName(),
            StoredTable(QStringLiteral("ar_takingsbill"), 1)
                .indexes(QStringLiteral(
                    "CREATE INDEX IF NOT EXISTS ix_TakingRecordBrief_clientID ON %1 "
                    "(clientID);"
                    "CREATE INDEX IF NOT EXISTS ix_TakingRecordBrief_machineID ON %1 "
                    "(machineID);"))
                .columnsInOrder({"clientID",
                                 "takingID",
                                 "localStartTime",
                                 "localEndTime",
                                 "utcStartTime",
                                 "utcEndTime",
                                 "totalCountedAmount",
                                 "totalRecordedAmount",
                                 "numberOfSales",
                                 "refundNumber",
                                 "refundItemNumber",
                                 "refundAmount",
                                 "salesAmount",
                                 "salesAverage",
                                 "gst",
                                 "discountAmount",
                                 "totalSumAmount",
                                 "localBillTime",
                                 "machineID",
                                 "jsonDetail",
                                 "createAt",
                                 "createBy",
                                 "syncStatus"}),
            {
                F::text("clientID", &R::clientID).column("nvarchar(50)").primaryKey(),
                F::text("localStartTime", &R::localStartTime).column("nvarchar(50)"),
                F::text("localEndTime", &R::localEndTime).column("nvarchar(50)"),
                // Checked as texts and dropped; never written, so the columns stay NULL.
                F::droppedText("utcStartTime").column("nvarchar(50)"),
                F::droppedText("utcEndTime").column("nvarchar(50)"),
                F::number("totalCountedAmount", &R::totalCountedAmount).column("DOUBLE"),
                F::number("totalRecordedAmount", &R::totalRecordedAmount).column("DOUBLE"),
                F::integer("numberOfSales", &R::numberOfSales).column("INT"),
                F::integer("refundNumber", &R::refundNumber).column("INT"),
                F::integer("refundItemNumber", &R::refundItemNumber).column("INT"),
                F::number("refundAmount", &R::refundAmount).column("DOUBLE"),
                F::number("discountAmount", &R::discountAmount).column("DOUBLE", 1.1),
                F::number("salesAmount", &R::salesAmount).column("DOUBLE"),
                F::number("salesAverage", &R::salesAverage).column("DOUBLE"),
                F::number("gst", &R::gst).column("DOUBLE"),
                F::text("createAt", &R::createAt).column("nvarchar(50)"),
                F::text("createBy", &R::createBy).column("nvarchar(50)"),
                F::text("createByName", &R::createByName).notColumn(),
                F::text("localBillTime", &R::localBillTime).column("nvarchar(50)"),
                F::text("machineID", &R::machineID).column("nvarchar(50)"),
                F::number("totalSumAmount", &R::totalSumAmount).column("DOUBLE"),
                F::text("jsonDetail", &R::jsonDetail).column("TEXT"),
                F::recordList("items", &R::items)
                    .notColumn()
                    .whenPresent()
                    .writeWith([](const R &record) -> Json {
                        // The stored text wins over the lines held in memory, and
                        // the record keeps the lines it wrote; the takings data
                        // service sets jsonDetail only when it stores a row.
                        if (record.jsonDetail && !record.jsonDetail->isEmpty())
                            record.items = decodeDetail(*record.jsonDetail);
                        return record.items ? linesJson(*record.items) : Json(nullptr);
                    }),
                F::integer("syncStatus", &R::syncStatus).column("INT"),
                // No field holds it: rows written through the record leave it NULL.
                F::columnOnly("takingID").column("BIGINT"),
            }};
        // Lines given as a list win and become the stored text; otherwise a
        // stored text becomes the lines and is not kept.
        schema.afterRead = [](R &record, const Json &) {
            if (record.items) {
                record.jsonDetail = PosJson::dump(linesJson(*record.items));
            } else if (record.jsonDetail && !record.jsonDetail->isEmpty()) {
                record.items = decodeDetail(*record.jsonDetail);
                record.jsonDetail.reset();
            } else {
                record.jsonDetail.reset();
            }
        };
        return schema;
    }();
    return s;
}

namespace {
[[maybe_unused]] const auto &s_takingLineSchema = FinaliseTakingBillSubBrief::schema();
[[maybe_unused]] const auto &s_takingSchema = FinaliseTakingBillBrief::schema();
} // namespace
