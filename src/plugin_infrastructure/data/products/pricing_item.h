#pragma once

#include "data/products/sell_price_item_material_brief.h"
#include "data/products/rule_dates.h"
#include "data/products/sell_promotion_enums.h"
#include "utils/number_extensions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QDateTime>

#include <memory>
#include <optional>

// The one form in which the pricing engine sees a rule, made from a
// price-list line or a family promotion for one calculation. A rule whose
// dates cannot be read is logged once and counts as not valid, not matched
// and not available, so the other rules go on.
class PricingItem {
public:
    // The line's priceID, or the family promotion's promotionID.
    std::optional<qint64> priceID;
    // The line's priceSubID, naming the rule in the log; empty for a family.
    std::optional<qint64> priceSubID;
    std::optional<qint64> baseOnType;
    // 1 all, 3 a category tree, 5 an auxiliary category, 7 listed products,
    // 9 listed variants; any other code applies to every product.
    std::optional<qint64> applyOnType;
    std::optional<qint64> baseOnPriceID;
    std::optional<QString> effectStartDate;
    std::optional<QString> effectEndDate;
    std::optional<QString> weekCodes;
    std::optional<double> quantity;
    std::optional<qint64> priceType;
    std::optional<SellOperateTypeEnum> sellOperateType;
    qint64 priceApply = 0;
    std::optional<double> priceValue;
    std::optional<double> extendValue;
    std::optional<qint64> roudingType;
    bool keepWhenExceed = false;
    std::optional<QString> publishTime;
    bool invalid = false;
    std::optional<QString> auxSortCode;
    std::optional<qint64> rowId;
    bool isFamilyPromotion = false;
    std::optional<QString> materialSortCode;
    std::optional<QString> materialSortTreeCode;
    // Shared with the line it was made from.
    std::optional<QList<SellPriceItemMaterialBrief>> materials;

    // Whether the rule is consistent at all.
    bool validate() const;
    // Whether the rule applies to one order line. The department is given
    // but not tested: the item carries none.
    bool isMatched(const std::optional<QString> &deptCode,
                   std::optional<SellOperateTypeEnum> sellOperateType, std::optional<qint64> rowId,
                   const std::optional<QString> &materialSortTreeCode,
                   const std::optional<QString> &materialCode,
                   const std::optional<QString> &matInCode,
                   const std::optional<QStringList> &auxSortCodes) const;
    // isMatched without validate(), for a caller that checked that once.
    bool matchesLine(std::optional<SellOperateTypeEnum> sellOperateType, std::optional<qint64> rowId,
                     const std::optional<QString> &materialSortTreeCode,
                     const std::optional<QString> &materialCode,
                     const std::optional<QString> &matInCode,
                     const std::optional<QStringList> &auxSortCodes) const;
    // Whether the rule is in force on the offer date for the line's quantity.
    bool isAvailable(const QString &offerDate, std::optional<double> lineQuantity) const;
    // The same for an offer date the caller read once, or its local day.
    bool isAvailableOn(const QDateTime &offer, std::optional<double> lineQuantity) const;
    bool isAvailableOnDay(const QDate &offerDay, std::optional<double> lineQuantity) const;
    // The same with the line's quantity read once for the many rules it meets.
    bool isAvailableOnDay(const QDate &offerDay, const NumberCompare::AtFourPlaces &lineQuantity) const;
    // isAvailableOnDay in its two parts: the day's, the same for every line,
    // and the line quantity's.
    bool isInForceOnDay(const QDate &offerDay) const;
    bool takesQuantity(const NumberCompare::AtFourPlaces &lineQuantity) const;

    // Reads the rule's dates once and fixes the instant of one pricing run,
    // so a cart's many tests neither parse again nor read the clock. A rule
    // with an unreadable date is logged here, once, and then fails every test.
    // A run's cache spares reading the same texts again.
    void prepare(const QDateTime &now, RuleDates::ReadCache *cache = nullptr);
    bool isPrepared() const { return m_dates != nullptr; }

    // "priceID 12, priceSubID 3", or "promotionID 7" for a family promotion.
    QString ruleName() const;

    // Read once, and compared once where the run's instant decides, so the
    // many tests of a cart convert no time zones and read no number again.
    struct Dates {
        NumberCompare::AtFourPlaces quantity;
        QDateTime now;
        std::optional<QDateTime> effectStart;
        std::optional<QDateTime> effectEnd;
        std::optional<QDateTime> publish;
        std::optional<QDate> effectStartDay;
        std::optional<QDate> effectEndDay;
        bool endBeforeStart = false;
        // The publish time against now: above 0 after, 0 at, below 0 before.
        int publishAgainstNow = 0;
        bool unreadable = false;
    };

private:
    std::shared_ptr<const Dates> m_dates;
};
