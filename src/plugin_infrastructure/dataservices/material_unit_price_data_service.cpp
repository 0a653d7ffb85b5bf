/*
 * Answers a product's prices unit by unit and carries price changes to the cloud and then into the
 * local rows. The read lists the product's units first, then fetches price rows and merges them in
 * memory, a department's price going before the general one. The change goes the other way:
 * nothing local is touched until the cloud has accepted it, then each item updates its row or
 * inserts one under a fresh pid. Both directions rest on the row's deptCode, which tells a
 * department's row from a general one.
 */
#include "material_unit_price_data_service.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "dataservices/material_unit_data_service.h"
#include "provider/restful_data_provider.h"

namespace {

bool isDepartmentRow(const MaterialUnitPriceBrief &row)
{
    // A null deptCode and an empty one both mark the general row.
    return !row.deptCode.value_or(QString()).isEmpty();
}

// The first row of the unit that is (or is not) a department row.
const MaterialUnitPriceBrief *firstRow(const QList<MaterialUnitPriceBrief> &rows,
                                       const QString &unitCode, bool departmentRow)
{
    // The result points into the caller's list, so it holds only while that list lives unchanged.
    for (const MaterialUnitPriceBrief &row : rows)
        if (isDepartmentRow(row) == departmentRow && row.unitCode.value_or(QString()) == unitCode)
            return &row;
    return nullptr;
}

// The department's price unless empty or 0, else the general one, else 0.
double pick(const MaterialUnitPriceBrief *department, const MaterialUnitPriceBrief *general,
            std::optional<double> MaterialUnitPriceBrief::*price)
{
    // A missing row, an unset price and a stored 0 all count as no own price: department 0 with
    // general 12.5 gives 12.5, department 9 with general 12.5 gives 9.
    const double own = department ? (department->*price).value_or(0.0) : 0.0;
    if (own != 0.0)
        return own;
    return general ? (general->*price).value_or(0.0) : 0.0;
}

} // namespace

qint64 MaterialUnitPriceDataService::newPid()
{
    // The factor keeps the low six decimal digits free for the random part, which alone separates
    // two pids made in the same millisecond. Present-day values are near 1.7e18, below the qint64
    // limit of about 9.2e18.
    return Clock::instance().nowMsecsSinceEpoch() * 1000000 +
           static_cast<qint64>(IdGenerator::instance().randomInt(1000000));
}

QCoro::Task<ApiResponse<QList<MaterialUnitPriceBrief>>>
MaterialUnitPriceDataService::queryVariantUnitPrices(MaterialSkuUnitPriceQuery query)
{
    using Answer = ApiResponse<QList<MaterialUnitPriceBrief>>;
    try {
        if (!query.materialCode)
            throw PosError(QStringLiteral("the unit-price query has no materialCode"));
        MaterialUnitDataService unitService;
        auto unitsTask = unitService.listByParentIdAsync(*query.materialCode);
        const ApiResponse<QList<MaterialUnitBrief>> units = co_await unitsTask;
        if (!units.isSuccess() || !units.data)
            co_return Answer::success(QList<MaterialUnitPriceBrief>());

        const QString matInCode = query.matInCode.value_or(QString());
        // The condition on b drops units that have no price row. They still reach the answer,
        // because the entries are built from the unit list and not from these rows.
        QString sql = QStringLiteral("SELECT b.*, a.unitName FROM %1 a LEFT JOIN %2 b ON "
                                     "a.materialCode = b.materialCode AND a.unitCode = b.unitCode "
                                     "WHERE b.materialCode = ?")
                          .arg(MaterialUnitBrief::tableName(), MaterialUnitPriceBrief::tableName());
        SqlArgs args{Json(*query.materialCode)};
        if (!matInCode.isEmpty()) {
            sql += QStringLiteral(" AND b.matInCode = ?");
            args.append(Json(matInCode));
        }
        auto pricesTask = rawQueryListAsync(sql, args);
        const Answer prices = co_await pricesTask;
        // An answer without data counts as no rows, so the units are then listed without prices.
        const QList<MaterialUnitPriceBrief> rows =
            prices.data.value_or(QList<MaterialUnitPriceBrief>());

        QList<MaterialUnitPriceBrief> entries;
        // Without a department in the query the entries' prices are not set at all, even when
        // general rows were found.
        const bool priced = !rows.isEmpty() && !query.deptCode.value_or(QString()).isEmpty();
        for (const MaterialUnitBrief &unit : *units.data) {
            MaterialUnitPriceBrief entry;
            entry.materialCode = unit.materialCode;
            entry.matInCode = query.matInCode;
            entry.unitCode = unit.unitCode;
            entry.unitName = unit.unitName;
            entry.unitRatio = unit.unitRatio;
            if (priced) {
                const QString unitCode = unit.unitCode.value_or(QString());
                const MaterialUnitPriceBrief *general = firstRow(rows, unitCode, false);
                const MaterialUnitPriceBrief *department = firstRow(rows, unitCode, true);
                // Either pointer may be null here; with both null the price becomes 0.
                entry.consultSalePrice =
                    pick(department, general, &MaterialUnitPriceBrief::consultSalePrice);
                entry.wholeSalePrice =
                    pick(department, general, &MaterialUnitPriceBrief::wholeSalePrice);
            }
            entries.append(std::move(entry));
        }
        co_return Answer::success(std::move(entries));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<BooleanResult>>
MaterialUnitPriceDataService::updateMaterialUnitPrice(MaterialPriceChangeRequest request)
{
    using Answer = ApiResponse<BooleanResult>;
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto cloudTask = cloud.addOneAsync<BooleanResult>(
            QStringLiteral("pub/material-price-change"), request, &BooleanResult::fromJson);
        const Answer accepted = co_await cloudTask;
        // A refusal by the cloud ends the change before any local row is read or written.
        if (!accepted.isSuccess())
            co_return Answer::failure(accepted.message);

        // The cloud holds the change from here on, so a failed local write is
        // reported as such instead of passing for success.
        const auto localFailure = [](const QString &message) {
            return Answer::failure(
                QStringLiteral("The cloud holds the price change, the local copy does not: ") +
                message);
        };
        // Items are written one after another, and the first one that fails ends the loop; those
        // before it stay written.
        for (const MaterialUnitPriceRequest &item : request.items) {
            const QString itemVariant = item.matInCode.value_or(QString());
            QueryListArgs args;
            QString where = QStringLiteral("materialCode = ? AND unitCode = ? AND deptCode = ?");
            args.whereArgs = {Json(request.materialCode.value_or(QString())),
                              Json(item.unitCode.value_or(QString())),
                              Json(request.deptCode.value_or(QString()))};
            // The product's own code as variant means the row without one; a
            // new row is stored the same way, so the next change finds it.
            const bool ofVariant =
                !itemVariant.isEmpty() && itemVariant != item.materialCode.value_or(QString());
            // With materialCode M1, a matInCode of M1 or an empty one looks for the NULL row,
            // while M1-2 looks for its own. NULL needs IS NULL, since an SQL comparison with =
            // does not match it.
            if (ofVariant) {
                where += QStringLiteral(" AND matInCode = ?");
                // Appended last because its placeholder is the fourth in the condition.
                args.whereArgs.append(Json(itemVariant));
            } else {
                where += QStringLiteral(" AND matInCode IS NULL");
            }
            args.whereSql = where;
            auto lookupTask = queryListAsync(std::move(args));
            const ApiResponse<QList<MaterialUnitPriceBrief>> found = co_await lookupTask;
            if (!found.isSuccess())
                co_return localFailure(found.message);

            ApiResponse<int> written;
            if (found.data && !found.data->isEmpty()) {
                // Starting from the stored row keeps its other fields, the unit ratio included;
                // only the two prices change.
                MaterialUnitPriceBrief row = found.data->first();
                row.consultSalePrice = item.consultSalePrice;
                row.wholeSalePrice = item.wholeSalePrice;
                // Taken before the row is moved into the update.
                const QString id = QString::number(row.pid.value_or(0));
                auto writeTask = updateAsync(std::move(row), id, QString());
                written = co_await writeTask;
            } else {
                MaterialUnitPriceBrief row;
                row.pid = newPid();
                row.materialCode = request.materialCode;
                row.deptCode = request.deptCode;
                // Otherwise matInCode stays unset, which is what the IS NULL lookup relies on.
                if (ofVariant)
                    row.matInCode = itemVariant;
                row.unitCode = item.unitCode;
                row.consultSalePrice = item.consultSalePrice;
                row.wholeSalePrice = item.wholeSalePrice;
                row.unitRatio = item.unitRatio;
                auto writeTask = addAsync(std::move(row));
                written = co_await writeTask;
            }
            if (!written.isSuccess())
                co_return localFailure(written.message);
        }
        // Reached only when every item was written; a request without items gets here too once the
        // cloud accepts it.
        BooleanResult result;
        result.result = true;
        co_return Answer::success(std::move(result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
