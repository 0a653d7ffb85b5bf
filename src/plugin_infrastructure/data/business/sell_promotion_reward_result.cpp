/*
 * Reads, writes and totals the promotion rewards of an order. Each reward holds its row ids twice:
 * as comma-joined text, which is what JSON carries, and as a private list for the code to work on.
 * Reading derives the lists from the texts, and the reset and share methods set both forms
 * together, so the two agree as long as the public texts are not assigned directly. The result
 * class searches and sums over its rewards and treats a missing list as no rewards.
 */
#include "sell_promotion_reward_result.h"

#include "utils/string_util.h"

#include <algorithm>
#include <charconv>
#include <vector>

template class RecordSchema<SellPromotionRewardItemDTO>;
template class RecordSchema<SellPromotionRewardResult>;

namespace {

// Every piece between the commas must be a decimal integer; a blank piece fails.
QList<qint64> splitRowIds(const std::optional<QString> &text, const char *key)
{
    // Splitting an empty text would give one blank piece, which fails below, so no ids must be
    // caught first.
    QList<qint64> ids;
    if (!text || text->isEmpty())
        return ids;
    // "3,1,12" gives 3, 1, 12 in that order, duplicates kept. "3,,12" and "3," fail, because split
    // keeps blank pieces.
    for (const QString &piece : text->split(QLatin1Char(','))) {
        try {
            // The mismatch knows only the value it was given, so it is turned into a read failure
            // that also names the field and the piece.
            ids.append(RecordFields::readLenientInteger(Json(piece)));
        } catch (const RecordFields::KindMismatch &) {
            RecordFields::failRead(QStringLiteral("SellPromotionRewardItemDTO"), QLatin1String(key),
                                   QStringLiteral("row ids joined by \",\""),
                                   QStringLiteral("the piece \"%1\"").arg(piece));
        }
    }
    return ids;
}

// Written once per reward for every row it names: the digits go into one
// buffer of the longest size, kept by the thread, not a text per id.
QString joinRowIds(const QList<qint64> &ids)
{
    // A sign, 19 digits and a comma: 1 + 19 + 1 = 21 characters.
    constexpr std::size_t widest = 21; // "-9223372036854775808,"
    thread_local std::vector<char> buffer;
    // The buffer only grows, so a short list after a long one needs no new memory.
    buffer.resize(std::max(buffer.size(), std::size_t(ids.size()) * widest));
    char *out = buffer.data();
    for (const qint64 id : ids) {
        // The comma goes before each id but the first, so none trails. After it, at most 21
        // characters per earlier id are used, which leaves this id its full 21 and keeps to_chars
        // from running out of room.
        if (out != buffer.data())
            *out++ = ',';
        out = std::to_chars(out, out + widest, id).ptr;
    }
    // fromLatin1 copies the characters, so the text outlives the next use of the buffer. With no
    // ids `out` has not moved and the text is empty, which `splitRowIds` reads back as an empty
    // list.
    return QString::fromLatin1(buffer.data(), qsizetype(out - buffer.data()));
}

} // namespace

QList<qint64> SellPromotionRewardItemDTO::getMatchConditionRowIDs() const
{
    return m_matchConditionRowIDList.value_or(QList<qint64>());
}

QList<qint64> SellPromotionRewardItemDTO::getMatchRewardRowIDs() const
{
    return m_matchRewardRowIDList.value_or(QList<qint64>());
}

void SellPromotionRewardItemDTO::resetMatchConditionRowIDs(const QList<qint64> &rowIds)
{
    // The getter returns the list while JSON carries the text, so both must change here.
    m_matchConditionRowIDList = rowIds;
    matchConditionRowIDs = joinRowIds(rowIds);
}

void SellPromotionRewardItemDTO::resetMatchRewardRowIDs(const QList<qint64> &rowIds)
{
    m_matchRewardRowIDList = rowIds;
    matchRewardRowIDs = joinRowIds(rowIds);
}

void SellPromotionRewardItemDTO::shareMatchRewardRowIDs(const SellPromotionRewardItemDTO &from)
{
    // QList and QString share their data until one side is changed, so this copies no ids and a
    // later reset of either reward leaves the other alone. Unset values are taken over as unset.
    m_matchRewardRowIDList = from.m_matchRewardRowIDList;
    matchRewardRowIDs = from.matchRewardRowIDs;
}

JsonNumber SellPromotionRewardItemDTO::getSurplusQuantityRewarded() const
{
    // The difference is not held at 0: 5 rewarded and 2 discounted give 3, while 2 and 3 give -1.
    return quantityRewarded.value_or(0) - quantityDiscounted.value_or(0);
}

const RecordSchema<SellPromotionRewardItemDTO> &SellPromotionRewardItemDTO::schema()
{
    using R = SellPromotionRewardItemDTO;
    using F = Fields<R>;
    // The amounts and quantities read and write as the real 0 when empty.
    const auto amount = [](const char *key, std::optional<JsonNumber> R::*member) {
        return F::number(key, member).absentAs(0.0).emptyAs(0.0);
    };
    // An object, left out when unset.
    const auto sharedObject = [](const char *key, std::optional<SharedJson> R::*member) {
        // The lambdas live on in the static schema after this helper returns, so they capture the
        // member pointer by value.
        FieldDef<R> f = F::custom(
            QLatin1String(key),
            [member](R &reward, const Json &value) {
                reward.*member = SharedJson(RecordFields::readObject(value));
            },
            [member](const R &reward) {
                return reward.*member ? (reward.*member)->json() : Json(nullptr);
            },
            [member](R &reward) { reward.*member = std::nullopt; });
        f.kind = FieldKind::object;
        return std::move(f).whenPresent();
    };
    // `afterRead` has to be set before the schema is shared, so a lambda run once builds the whole
    // schema and the static takes the finished result.
    static const RecordSchema<R> s = [&] {
        RecordSchema<R> schema{
            QStringLiteral("SellPromotionRewardItemDTO"),
            {
                F::integer("sellPromotionID", &R::sellPromotionID),
                F::integer("rewardBuzId", &R::rewardBuzId),
                F::enumeration("rewardType", &R::rewardType, rewardTypeFromInt, UnknownCode::empty),
                F::enumeration("sellOperateType", &R::sellOperateType, sellOperateTypeFromInt,
                               UnknownCode::empty),
                F::text("sellPromotionName", &R::sellPromotionName),
                F::text("descriptionOnOrder", &R::descriptionOnOrder),
                amount("amountDiscounted", &R::amountDiscounted),
                amount("quantityDiscounted", &R::quantityDiscounted),
                amount("quantityRewarded", &R::quantityRewarded),
                amount("discountRateRewarded", &R::discountRateRewarded),
                F::integer("matchTimes", &R::matchTimes).absentAs(0).emptyAs(0),
                amount("matchQuantity", &R::matchQuantity),
                amount("matchAmount", &R::matchAmount),
                F::text("matchConditionRowIDs", &R::matchConditionRowIDs),
                F::text("matchRewardRowIDs", &R::matchRewardRowIDs),
                sharedObject("amongRewarded", &R::amongRewarded),
                sharedObject("exceptAmongRewarded", &R::exceptAmongRewarded),
            }};
        // The working lists follow the texts, with a strict split.
        schema.afterRead = [](R &reward, const Json &) {
            // After a read both lists are set, even if empty, and replace any earlier ones. One
            // bad piece fails the reading of the reward.
            reward.m_matchConditionRowIDList =
                splitRowIds(reward.matchConditionRowIDs, "matchConditionRowIDs");
            reward.m_matchRewardRowIDList =
                splitRowIds(reward.matchRewardRowIDs, "matchRewardRowIDs");
        };
        return schema;
    }();
    return s;
}

std::optional<QString>
SellPromotionRewardResult::getRewardDesc(const std::optional<QString> &referBusinessID) const
{
    if (!rewards)
        return std::nullopt;
    for (const SellPromotionRewardItemDTO &reward : *rewards) {
        const std::optional<QString> buzId =
            reward.rewardBuzId ? std::optional<QString>(QString::number(*reward.rewardBuzId))
                               : std::nullopt;
        // The first match ends the search even when its description is unset, so an empty result
        // can mean either no match or a match without a description.
        if (StringExtensions::equalsField(buzId, referBusinessID))
            return reward.descriptionOnOrder;
    }
    return std::nullopt;
}

double SellPromotionRewardResult::getTotalPromotionSurplusQuantity() const
{
    double total = 0.0;
    if (!rewards)
        return total;
    for (const SellPromotionRewardItemDTO &reward : *rewards) {
        // A reward with an unset type equals neither value and is skipped. A free item with
        // surplus 3 and a discounted purchase with surplus 1 total 4.0; a discount reward beside
        // them adds nothing.
        if (reward.rewardType == RewardTypeEnum::freeItem ||
            reward.rewardType == RewardTypeEnum::discountedPurchase)
            total += reward.getSurplusQuantityRewarded().toDouble();
    }
    return total;
}

double SellPromotionRewardResult::getTotalPromotionDiscountAmount() const
{
    double total = 0.0;
    if (!rewards)
        return total;
    for (const SellPromotionRewardItemDTO &reward : *rewards) {
        // Only discount rewards count here, and an unset amount adds 0.
        if (reward.rewardType == RewardTypeEnum::discount)
            total += JsonNumbers::orZero(reward.amountDiscounted);
    }
    return total;
}

const RecordSchema<SellPromotionRewardResult> &SellPromotionRewardResult::schema()
{
    using R = SellPromotionRewardResult;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SellPromotionRewardResult"),
                                   {F::recordList("rewards", &R::rewards).whenPresent()}};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_rewardItemSchema = SellPromotionRewardItemDTO::schema();
[[maybe_unused]] const auto &s_rewardResultSchema = SellPromotionRewardResult::schema();
} // namespace
