/*
 * Maps promotion headers and their quantity tiers to JSON and to one table each, and tests whether
 * a tier applies to an offer date and variant. The tiers point to their header through
 * promotionMainID; the header's own row holds no tiers. The variant list of a tier has two shapes,
 * a real list in JSON and a text in the row, and readCodes accepts both.
 */
#include "product_promotion_dto.h"

#include "data/products/rule_dates.h"
#include "utils/string_util.h"
#include "utils/time/brannix_date_time.h"

// These definitions answer the extern template declarations in the header; without them users of
// the schemas would not link.
template class RecordSchema<ProductPromotionItemDTO>;
template class RecordSchema<ProductPromotionMainDTO>;

// Checked while compiling, so a record that lost part of its table definition fails here and not
// in the provider.
static_assert(TableRecord<ProductPromotionItemDTO>, "the provider reads and writes tiers");
static_assert(TableRecord<ProductPromotionMainDTO>, "the provider reads and writes headers");

namespace {

// The JSON form carries a list; a row gives back the JSON text of it.
QStringList readCodes(const Json &value)
{
    // A row's text such as ["A1","B2"] is parsed first and gives the codes A1 and B2. Text that
    // does not parse, or parses to something other than a list, raises KindMismatch.
    if (value.is_string()) {
        const std::optional<Json> parsed = PosJson::tryParse(value.get<QString>().toUtf8());
        if (!parsed || !parsed->is_array())
            throw RecordFields::KindMismatch{QStringLiteral("a list of texts"),
                                             QStringLiteral("a text that is no JSON list")};
        // Both shapes end in the same reader, so the entries are held to the same rules.
        return RecordFields::readTextList(*parsed);
    }
    return RecordFields::readTextList(value);
}

} // namespace

// Looks at dates, weekdays and variants but not at the tier's quantity, which is left to the
// caller. The texts are read anew on each call.
bool ProductPromotionItemDTO::isAvailable(const QString &offerDate,
                                          const std::optional<QString> &matInCode) const
{
    try {
        // Read before anything else, so an unreadable offer date answers false even for a tier
        // without dates of its own.
        const QDateTime offer = RuleDates::read(offerDate);
        // A missing start or end leaves that side open, and an offer that compares equal to either
        // date still passes.
        if (RuleDates::isFilled(effectStartDate) &&
            RuleDates::compareDates(RuleDates::read(*effectStartDate), offer) > 0)
            return false;
        if (RuleDates::isFilled(effectEndDate) &&
            RuleDates::compareDates(RuleDates::read(*effectEndDate), offer) < 0)
            return false;
        // The weekday is that of the offer's local day, which can differ from the day in the zone
        // it was written in.
        if (!BrannixDateTime::weekAvailable(offer.toLocalTime(), weekCodes))
            return false;
        // Has to stand before the loop, which finds nothing in an empty list and would turn "all
        // variants" into none.
        if (!matInCodes || matInCodes->isEmpty())
            return true;
        for (const QString &code : *matInCodes) {
            if (StringExtensions::equalsField(code, matInCode))
                return true;
        }
        return false;
    } catch (const RuleDates::UnreadableDate &failure) {
        const auto shown = [](const std::optional<qint64> &id) {
            return id ? QString::number(*id) : QStringLiteral("null");
        };
        // The tier is named by both ids, since its key consists of both. The entry also appears
        // when the offer date was the unreadable text, and an absent id is shown as null.
        RuleDates::logUnreadable(QStringLiteral("Product promotion tier promotionMainID %1, "
                                                "promotionSubID %2")
                                     .arg(shown(promotionMainID), shown(promotionSubID)),
                                 failure);
        return false;
    }
}

const RecordSchema<ProductPromotionItemDTO> &ProductPromotionItemDTO::schema()
{
    using F = Fields<ProductPromotionItemDTO>;
    using R = ProductPromotionItemDTO;
    // promotionMainID is marked as parent key and promotionSubID as primary key, which together
    // form the row's key; the index serves finding all tiers of one header.
    static const RecordSchema<R> s{
        QStringLiteral("ProductPromotionItemDTO"),
        // Its key (promotionSubID, promotionMainID) does not serve a look-up
        // by header.
        StoredTable(QStringLiteral("gy_product_promotionsub"), 1.1)
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS "
                                    "ix_productpromotionsub_promotionmainid ON %1 "
                                    "(promotionMainID);")),
        {
            F::integer("promotionMainID", &R::promotionMainID).column("INT").parentKey(),
            F::integer("promotionSubID", &R::promotionSubID).column("INT").primaryKey(),
            F::integer("calcType", &R::calcType).column("INT"),
            F::integer("priceType", &R::priceType).column("INT"),
            F::number("quantity", &R::quantity).column("DOUBLE"),
            F::number("priceValue", &R::priceValue).column("DOUBLE"),
            F::number("extendValue", &R::extendValue).column("DOUBLE"),
            F::integer("roudingType", &R::roudingType).column("INT"),
            F::flag("keepWhenExceed", &R::keepWhenExceed, FlagRead::trueOrOneElseFalse)
                .column("INT"),
            F::text("effectStartDate", &R::effectStartDate).column("nvarchar(50)"),
            F::text("effectEndDate", &R::effectEndDate).column("nvarchar(50)"),
            F::text("weekCodes", &R::weekCodes).column("nvarchar(50)", 1.2),
            F::textList("matInCodes", &R::matInCodes)
                .column("TEXT")
                .readWith(
                    [](R &record, const Json &value) { record.matInCodes = readCodes(value); })
                .writeInForm(RecordRows::rowForm,
                             [](const R &record) {
                                 // Applies to the row form only, where the list has to fit one
                                 // TEXT column; the JSON form keeps a real list. An absent list
                                 // becomes null, and readCodes undoes the text on the way back.
                                 return record.matInCodes
                                            ? Json(PosJson::dump(Json(*record.matInCodes)))
                                            : Json(nullptr);
                             }),
        }};
    return s;
}

const RecordSchema<ProductPromotionMainDTO> &ProductPromotionMainDTO::schema()
{
    using F = Fields<ProductPromotionMainDTO>;
    using R = ProductPromotionMainDTO;
    // The items field is not a column, so a header read from its row carries no tiers until
    // someone sets them from the tier table.
    static const RecordSchema<R> s{
        QStringLiteral("ProductPromotionMainDTO"),
        StoredTable(QStringLiteral("gy_product_promotionmain"), 1)
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS "
                                    "ix_productpromotionmain_materialcode ON %1 (materialCode);")),
        {
            F::integer("promotionMainID", &R::promotionMainID).column("INT").primaryKey(),
            F::integer("sellOperateType", &R::sellOperateType).column("INT"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            F::integer("orderIndex", &R::orderIndex).column("INT"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::recordList("items", &R::items).notColumn().whenPresent(),
            F::flag("isDeleted", &R::isDeleted, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN", 1.1),
        }};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_tierSchema = ProductPromotionItemDTO::schema();
// Start-up order does not matter here, because the function builds its static schema whenever it
// is first called.
[[maybe_unused]] const auto &s_headerSchema = ProductPromotionMainDTO::schema();
} // namespace
