/*
 * Turns job lists, their categories and their lines into the JSON documents that print templates
 * read. The line model builds two display texts, desc and pricePrint, from its other fields, and
 * its schema works them out again at every write. The document schema splices the shared header
 * groups of PrintModelFields around the job list's own destination keys and line lists, so the
 * order of the splices is the order of the keys. Lines can also be compared and hashed, and both
 * operations must rest on the same fields.
 */
#include "job_list_print_model.h"

#include "data/model/print/print_model_fields.h"

#include <QHash>

// The header declares these instantiations extern, so this is the place where they are generated;
// a schema type added there needs its line here too.
template class RecordSchema<JobListPrintItemModel>;
template class RecordSchema<JobListPrintCategoryModel>;
template class RecordSchema<JobListPrintModel>;

namespace {

// A text read as empty when absent.
template<typename R> FieldDef<R> plainText(QString key, QString R::*member)
{
    // The member is a plain QString with no unset state. A value of another JSON type, such as
    // null or the number 5, therefore reads as empty text instead of being converted.
    return Fields<R>::custom(
        std::move(key),
        [member](R &record, const Json &value) {
            record.*member = value.is_string() ? PosJson::toQString(value) : QString();
        },
        [member](const R &record) { return Json(record.*member); }, [member](R &record) { (record.*member).clear(); });
}

} // namespace

QString JobListPrintItemModel::desc() const
{
    // With names "Beef" and "Mince" both shown, a weighed line and sub-model "A1", the steps below
    // give "Beef", "Beef Mince", "#Beef Mince" and finally "#Beef Mince A1".
    QString text;
    if (showDesc && !materialDescription.value_or(QString()).isEmpty())
        text = *materialDescription;
    // Pairs each flag with a pointer to its name, which avoids copying the texts. In the loop, the
    // first star follows the pointer and the second opens the optional, which is known to be set
    // because its text was not empty.
    const std::pair<bool, const std::optional<QString> *> more[] = {
        {showDesc2, &materialDescription2}, {showDesc3, &materialDescription3}, {showDesc4, &materialDescription4}};
    for (const auto &[shown, name] : more)
        if (shown && !name->value_or(QString()).isEmpty())
            text += QLatin1Char(' ') + **name;
    // Added after the names so that it leads the text even when no name is shown.
    if (weightChanged)
        text.prepend(QLatin1Char('#'));
    // No flag governs the sub-model; it is added whenever it has text.
    if (!subModel.value_or(QString()).isEmpty())
        text += QLatin1Char(' ') + *subModel;
    return text;
}

QString JobListPrintItemModel::pricePrint() const
{
    // Absent values print as nothing, not as a word on the kitchen ticket.
    const QString line = quantity.value_or(QString()) + QStringLiteral(" x ") + price.value_or(QString())
                         + QLatin1Char('/') + unitName.value_or(QString());
    // Compares finished texts, not amounts, and two unset values count as equal. With quantity
    // "2", price "$5.00", unit "ea", normal price "$6.00" and amount "$10.00" the result is "(RRP
    // $6.00) 2 x $5.00/ea".
    if (normalPrice != fAmount)
        return QStringLiteral("(RRP ") + normalPrice.value_or(QString()) + QStringLiteral(") ") + line;
    return line;
}

bool JobListPrintItemModel::operator==(const JobListPrintItemModel &other) const
{
    return price == other.price && materialIdentityCode == other.materialIdentityCode && quantity == other.quantity
           && fAmount == other.fAmount && needBillSubID == other.needBillSubID;
}

size_t qHash(const JobListPrintItemModel &item, size_t seed)
{
    // Hashes the same five fields that operator== compares, so equal lines get equal hashes; a
    // field added to one must be added to the other. An unset text hashes like an empty one
    // although the two are unequal, which costs a collision but no wrong match.
    return qHashMulti(seed, item.price.value_or(QString()), item.materialIdentityCode.value_or(QString()),
                      item.quantity.value_or(QString()), item.fAmount.value_or(QString()),
                      item.needBillSubID.value_or(-1));
}

const RecordSchema<JobListPrintItemModel> &JobListPrintItemModel::schema()
{
    using F = Fields<JobListPrintItemModel>;
    using R = JobListPrintItemModel;
    // The shared line keys come first, then the job list's own. The desc and pricePrint keys have
    // no member behind them: they are written from the methods of the same name and ignored on
    // reading.
    static const RecordSchema<JobListPrintItemModel> s{
        QStringLiteral("JobListPrintItemModel"),
        F::spliced({PrintModelFields::lineTextsLead<R>(), {
            plainText("imagePathUrl", &R::imagePathUrl),
            plainText("netSize", &R::netSize),
            plainText("packageSize", &R::packageSize),
            PrintModelFields::truthFlag("weightChanged", &R::weightChanged),
            F::integer("needBillSubID", &R::needBillSubID),
            PrintModelFields::computed<R>("desc", [](const R &line) { return Json(line.desc()); }),
            PrintModelFields::computed<R>("pricePrint", [](const R &line) { return Json(line.pricePrint()); }),
            PrintModelFields::anyValue("materialAttributes", &R::materialAttributes),
            F::text("materialSortName", &R::materialSortName),
            F::text("materialSortCode", &R::materialSortCode),
            PrintModelFields::truthFlag("showDesc", &R::showDesc),
            PrintModelFields::truthFlag("showDesc2", &R::showDesc2),
            PrintModelFields::truthFlag("showDesc3", &R::showDesc3),
            PrintModelFields::truthFlag("showDesc4", &R::showDesc4),
            F::text("itemIndexNo", &R::itemIndexNo),
        }})};
    return s;
}

const RecordSchema<JobListPrintCategoryModel> &JobListPrintCategoryModel::schema()
{
    using F = Fields<JobListPrintCategoryModel>;
    using R = JobListPrintCategoryModel;
    // categoryTreeCode is a key without a member, so nothing in the record can fill it.
    static const RecordSchema<JobListPrintCategoryModel> s{QStringLiteral("JobListPrintCategoryModel"),
                                                           {
                                                               F::text("categoryName", &R::categoryName),
                                                               F::text("categoryCode", &R::categoryCode),
                                                               F::placeholder("categoryTreeCode"),
                                                               F::recordList("items", &R::items),
                                                           }};
    return s;
}

bool JobListPrintModel::existWeight() const
{
    // The shared header fields call this for the existWeightEnable key. It looks at items alone,
    // so weighed lines held just in categories do not count.
    if (!items)
        return false;
    return std::any_of(items->begin(), items->end(), [](const JobListPrintItemModel &line) { return line.weightChanged; });
}

const RecordSchema<JobListPrintModel> &JobListPrintModel::schema()
{
    using F = Fields<JobListPrintModel>;
    using R = JobListPrintModel;
    // The header lead ends with desContactName, so the destination keys listed here continue that
    // group. The line lists stand between the middle and the end of the shared header.
    static const RecordSchema<JobListPrintModel> s{
        QStringLiteral("JobListPrintModel"),
        F::spliced({PrintModelFields::documentHeaderLead<R>(), {
            F::text("desMobile", &R::desMobile),
            F::text("desAddress", &R::desAddress),
            F::text("desRegion", &R::desRegion),
            F::text("desPostCode", &R::desPostCode),
            F::text("desCountry", &R::desCountry),
            F::text("desState", &R::desState),
            F::text("desSuburb", &R::desSuburb),
        }, PrintModelFields::documentHeaderMiddle<R>(), {
            F::recordList("items", &R::items).whenPresent(),
            F::recordList("categories", &R::categories).whenPresent(),
        }, PrintModelFields::documentHeaderEnd<R>()})};
    return s;
}
