#include "cash_print_models.h"

template class RecordSchema<CashCountItemModel>;
template class RecordSchema<CashDeclarationPrintModel>;
template class RecordSchema<CashFloatPrintModel>;
template class RecordSchema<CashItem>;
template class RecordSchema<PaymentAmount>;
template class RecordSchema<PaymentItems>;
template class RecordSchema<SalesHistoryPrintModel>;

namespace {

template<typename R>
using CashTextMember = std::optional<QString> R::*;

// Text fields in the given order.
template<typename R>
std::vector<FieldDef<R>> cashTexts(std::initializer_list<std::pair<const char *, CashTextMember<R>>> list)
{
    std::vector<FieldDef<R>> fields;
    for (const auto &[key, member] : list)
        fields.push_back(Fields<R>::text(QString::fromLatin1(key), member));
    return fields;
}

template<typename R> FieldDef<R> cashTruthValue(const char *key, bool R::*member)
{
    return Fields<R>::flag(QString::fromLatin1(key), member, FlagRead::booleanOnly,
                           FlagWrite::trueFalse);
}

} // namespace

const RecordSchema<CashCountItemModel> &CashCountItemModel::schema()
{
    using F = Fields<CashCountItemModel>;
    using R = CashCountItemModel;
    static const RecordSchema<R> s{QStringLiteral("CashCountItemModel"),
                                   {F::text("titleName", &R::titleName),
                                    F::integer("counted", &R::counted),
                                    F::text("countedAmount", &R::countedAmount)}};
    return s;
}

const RecordSchema<CashDeclarationPrintModel> &CashDeclarationPrintModel::schema()
{
    using F = Fields<CashDeclarationPrintModel>;
    using R = CashDeclarationPrintModel;
    static const RecordSchema<R> s{
        QStringLiteral("CashDeclarationPrintModel"),
        F::spliced({
            cashTexts<R>({{"pageTitle", &R::pageTitle},
                      {"supplierAbn", &R::supplierAbn},
                      {"supplierName", &R::supplierName},
                      {"supplierAddress", &R::supplierAddress},
                      {"supplierTelephone", &R::supplierTelephone},
                      {"supplierFax", &R::supplierFax},
                      {"supplierEmail", &R::supplierEmail},
                      {"startTime", &R::startTime},
                      {"endTime", &R::endTime},
                      {"staffName", &R::staffName},
                      {"machineID", &R::machineID},
                      {"totalAmount", &R::totalAmount},
                      {"expectedAmount", &R::expectedAmount},
                      {"openingAmount", &R::openingAmount},
                      {"differenceAmount", &R::differenceAmount},
                      {"cashInAmount", &R::cashInAmount}}),
            {F::placeholder("printTime"), cashTruthValue<R>("isClosed", &R::isClosed),
             F::text("formatedPrintDate", &R::formatedPrintDate),
             cashTruthValue<R>("cashCounted", &R::cashCounted),
             F::recordList("cashCountItems", &R::cashCountItems), F::text("notes", &R::notes)},
        })};
    return s;
}

const RecordSchema<CashFloatPrintModel> &CashFloatPrintModel::schema()
{
    using F = Fields<CashFloatPrintModel>;
    using R = CashFloatPrintModel;
    static const RecordSchema<R> s{
        QStringLiteral("CashFloatPrintModel"),
        F::spliced({
            cashTexts<R>({{"pageTitle", &R::pageTitle},
                      {"supplierAbn", &R::supplierAbn},
                      {"supplierName", &R::supplierName},
                      {"supplierAddress", &R::supplierAddress},
                      {"supplierTelephone", &R::supplierTelephone},
                      {"supplierFax", &R::supplierFax},
                      {"opDate", &R::opDate},
                      {"staffName", &R::staffName},
                      {"note", &R::note},
                      {"machineID", &R::machineID},
                      {"totalAmount", &R::totalAmount}}),
            {F::placeholder("printTime")},
            cashTexts<R>({{"formatedOpDate", &R::formatedOpDate},
                      {"formatedPrintDate", &R::formatedPrintDate}}),
        })};
    return s;
}

const RecordSchema<CashItem> &CashItem::schema()
{
    using R = CashItem;
    static const RecordSchema<R> s{QStringLiteral("CashItem"),
                                   cashTexts<R>({{"ssName", &R::ssName},
                                             {"recordedAmount", &R::recordedAmount},
                                             {"diffAmount", &R::diffAmount},
                                             {"countedAmount", &R::countedAmount}})};
    return s;
}

const RecordSchema<PaymentAmount> &PaymentAmount::schema()
{
    using R = PaymentAmount;
    static const RecordSchema<R> s{
        QStringLiteral("PaymentAmount"),
        cashTexts<R>({{"paymentCount", &R::paymentCount}, {"recordedAmount", &R::recordedAmount}})};
    return s;
}

const RecordSchema<PaymentItems> &PaymentItems::schema()
{
    using F = Fields<PaymentItems>;
    using R = PaymentItems;
    static const RecordSchema<R> s{
        QStringLiteral("PaymentItems"),
        {F::text("ssName", &R::ssName),
         F::recordList("paymentAmounts", &R::paymentAmounts).whenPresent()}};
    return s;
}

const RecordSchema<SalesHistoryPrintModel> &SalesHistoryPrintModel::schema()
{
    using F = Fields<SalesHistoryPrintModel>;
    using R = SalesHistoryPrintModel;
    static const RecordSchema<R> s{
        QStringLiteral("SalesHistoryPrintModel"),
        F::spliced({
            // The period's end comes before the business number on this ticket.
            cashTexts<R>({{"supplierName", &R::supplierName},
                      {"supplierAddress", &R::supplierAddress},
                      {"localEndTime", &R::localEndTime},
                      {"supplierAbn", &R::supplierAbn},
                      {"supplierTelephone", &R::supplierTelephone},
                      {"machineID", &R::machineID},
                      {"createByName", &R::createByName}}),
            {F::recordList("cashItems", &R::cashItems).whenPresent(),
             F::recordList("paymentItems", &R::paymentItems).whenPresent()},
            cashTexts<R>({{"totalCountedAmount", &R::totalCountedAmount},
                      {"totalRecordedAmount", &R::totalRecordedAmount},
                      {"diffAmount", &R::diffAmount},
                      {"numberOfSales", &R::numberOfSales},
                      {"refundNumber", &R::refundNumber},
                      {"refundAmount", &R::refundAmount},
                      {"discountAmount", &R::discountAmount},
                      {"salesAmount", &R::salesAmount},
                      {"salesAverage", &R::salesAverage},
                      {"gst", &R::gst}}),
        })};
    return s;
}
