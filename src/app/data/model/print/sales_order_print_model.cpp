#include "sales_order_print_model.h"

#include "data/model/print/print_model_fields.h"

#include <algorithm>

template class RecordSchema<StockSerialSubPrintModel>;
template class RecordSchema<SalesOrderItemPrintModel>;
template class RecordSchema<SalesOrderPrintModel>;

const RecordSchema<StockSerialSubPrintModel> &StockSerialSubPrintModel::schema()
{
    using F = Fields<StockSerialSubPrintModel>;
    using R = StockSerialSubPrintModel;
    static const RecordSchema<StockSerialSubPrintModel> s{
        QStringLiteral("StockSerialSubPrintModel"),
        {
            F::text("serialNumber", &R::serialNumber),
            F::text("serialNumberQuantity", &R::serialNumberQuantity),
        }};
    return s;
}

QString SalesOrderItemPrintModel::desc() const
{
    QString text = materialDescription.value_or(QString());
    if (weightChanged)
        text.prepend(QLatin1Char('#'));
    if (!subModel.value_or(QString()).isEmpty())
        text += QLatin1Char(' ') + *subModel;
    return text.isEmpty() ? QStringLiteral("--") : text;
}

QString SalesOrderItemPrintModel::pricePrint() const
{
    const QString line = quantity.value_or(QString()) + QStringLiteral(" x ") + price.value_or(QString())
                         + QLatin1Char('/') + unitName.value_or(QString());
    if (normaAmount.value_or(QString()) != fAmount.value_or(QString()))
        return QStringLiteral("(RRP ") + normalPrice.value_or(QString()) + QStringLiteral(") ") + line;
    return line;
}

const RecordSchema<SalesOrderItemPrintModel> &SalesOrderItemPrintModel::schema()
{
    using F = Fields<SalesOrderItemPrintModel>;
    using R = SalesOrderItemPrintModel;
    static const RecordSchema<SalesOrderItemPrintModel> s{
        QStringLiteral("SalesOrderItemPrintModel"),
        F::spliced({PrintModelFields::lineTextsLead<R>(), {
            F::text("imagePathUrl", &R::imagePathUrl),
            F::text("netSize", &R::netSize),
            F::text("packageSize", &R::packageSize),
            F::recordList("serialItems", &R::serialItems).whenPresent(),
            PrintModelFields::truthFlag("weightChanged", &R::weightChanged),
            PrintModelFields::computed<R>("desc", [](const R &line) { return Json(line.desc()); }),
            PrintModelFields::computed<R>("pricePrint", [](const R &line) { return Json(line.pricePrint()); }),
            F::placeholder("materialAttributes"),
            F::placeholder("materialSortName"),
        }})};
    return s;
}

bool SalesOrderPrintModel::existWeight() const
{
    if (!items)
        return false;
    return std::any_of(items->begin(), items->end(),
                       [](const SalesOrderItemPrintModel &line) { return line.weightChanged; });
}

const RecordSchema<SalesOrderPrintModel> &SalesOrderPrintModel::schema()
{
    using F = Fields<SalesOrderPrintModel>;
    using R = SalesOrderPrintModel;
    static const RecordSchema<SalesOrderPrintModel> s{
        QStringLiteral("SalesOrderPrintModel"),
        F::spliced({PrintModelFields::documentHeaderLead<R>(), {
            F::text("desRegion", &R::desRegion),
            F::text("desPostCode", &R::desPostCode),
            F::text("desCountry", &R::desCountry),
            F::text("desState", &R::desState),
            F::text("desSuburb", &R::desSuburb),
            F::text("desAddress", &R::desAddress),
            F::text("desMobile", &R::desMobile),
        }, PrintModelFields::documentHeaderMiddle<R>(), {
            F::recordList("items", &R::items).whenPresent(),
            PrintModelFields::anyValue("payActivityList", &R::payActivityList).whenPresent(),
        }, PrintModelFields::documentHeaderEnd<R>()})};
    return s;
}
