/*
 * Answers the requests under "/api/vs/" from JSON rows held in a SimStore: members, coupons,
 * top-up strategies, gift cards and their movements. One catch-all route passes a request to a
 * table of path patterns, and the matching handler reads its rows, checks them, writes changed
 * copies back and replies in the shared envelope. Member balances are whole cents while gift card
 * balances are decimal amounts, so the two must not be mixed. Outside the routes,
 * applyDepositPayment debits members for uploaded payments and seedDemo fills the store. Rows can
 * be stored only once ResourceTable knows the collections listed here.
 */
#include "sim_loyalty.h"

#include "api_server/base_api_handler.h"
#include "common/logging/log_redaction.h"
#include "common/pos_error.h"
#include "sim_auth.h"
#include "sim_http.h"
#include "utils/time/time_text.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>

#include <algorithm>

#include <qcoro/qcorotask.h>
#include <optional>

namespace SimLoyalty {

using SimHttp::bodyOf;
using SimHttp::success;
using SimHttp::text;

namespace {

// These names also key stored data: the rows, and for members, movements and code requests the
// counters of nextLoyaltyNumber. Renaming one parts the code from what a store already holds.
const QString s_members = QStringLiteral("loyalty-members");
const QString s_codeRules = QStringLiteral("loyalty-code-rules");
const QString s_coupons = QStringLiteral("loyalty-coupons");
const QString s_strategies = QStringLiteral("loyalty-strategies");
const QString s_cards = QStringLiteral("loyalty-gift-cards");
const QString s_movements = QStringLiteral("loyalty-gift-card-movements");
const QString s_fundActivities = QStringLiteral("loyalty-fund-activities");
const QString s_codeRequests = QStringLiteral("loyalty-code-requests");
const QString s_settings = QStringLiteral("loyalty-settings");
const QString s_depositPayments = QStringLiteral("loyalty-deposit-payments");
const QString s_digits = QStringLiteral("0123456789");

// The key field identifies a row for rowOf; the relation field is the one rowsOf filters on, such
// as a coupon's customer. An empty relation suits a collection that is read by key only.
Collection loyaltyCollection(const QString &name, const char *key, const char *relation)
{
    Collection c;
    c.name = name;
    c.keyFields = QStringList{QString::fromLatin1(key)};
    c.relationField = QString::fromLatin1(relation);
    // The backend's rows carry no change time of the cloud's.
    c.stampField = QString();
    return c;
}

Json parsedRow(const QByteArray &json)
{
    return PosJson::parse(json);
}

// The rows are parsed copies, so a change to one counts only after storeLoyaltyRow. Without a
// relation the query is not narrowed.
std::vector<Json> rowsOf(const SimStore &store, const QString &collection,
                         std::optional<QString> relation = std::nullopt)
{
    RowQuery query;
    query.collection = collection;
    if (relation)
        query.relations = QStringList{*relation};
    std::vector<Json> rows;
    for (const QByteArray &row : store.query(query))
        rows.push_back(parsedRow(row));
    return rows;
}

std::optional<Json> rowOf(const SimStore &store, const QString &collection, const QString &key)
{
    const std::optional<StoredRow> stored = store.get(collection, key);
    if (!stored)
        return std::nullopt;
    return parsedRow(stored->json);
}

// The row carries its own key field, and the handlers that read, change and store a row rely on it
// taking the place of the old one. An unknown collection throws PosError instead of dropping the
// row.
void storeLoyaltyRow(SimStore &store, const QString &collection, Json row)
{
    const Collection *c = ResourceTable::collection(collection);
    if (!c)
        throw PosError(QStringLiteral("no collection ") + collection);
    ResourceTable::storeRow(store, *c, std::move(row), 0);
}

ServerReply refused(const QString &message)
{
    return buildApiErrorResponse(message);
}

ServerReply booleanAnswer(const QString &message)
{
    Json result = Json::object();
    result["result"] = true;
    result["message"] = message;
    return success(result);
}

// A field that is absent or does not read as a whole number counts as 0. Callers lean on this: a
// card without "state" is taken as inactive, and a strategy without "rechargeAmount" has a
// threshold of 0.
qint64 wholeOf(const Json &json, const char *key)
{
    return PosJson::toInt64(json.value(key, Json())).value_or(0);
}

double amountOf(const Json &json, const char *key)
{
    return SimHttp::number(json, key);
}

// Sets each asked key, with null where the row lacks it, so an answer keeps the same shape for
// sparse rows.
Json pick(const Json &row, std::initializer_list<const char *> keys)
{
    Json out = Json::object();
    for (const char *key : keys)
        out[key] = row.value(key, Json());
    return out;
}

Json memberBrief(const Json &member)
{
    return pick(member, {"merchantId", "customerId", "memberCode", "alias", "email", "region",
                         "mobile", "hardwareCode"});
}

// A held coupon in the member detail's form: targets with capital initials.
Json heldCoupon(const Json &offer)
{
    Json coupon = Json::object();
    coupon["couponId"] = offer.value("couponId", Json());
    coupon["merchantId"] = offer.value("merchantId", Json());
    coupon["couponName"] = offer.value("couponName1", Json());
    coupon["couponType"] = offer.value("couponType", Json());
    coupon["minConsumeAmount"] = offer.value("minConsumeAmount", Json());
    // The volume's meaning follows the type: type 1 takes the privilege amount in cents, other
    // types the coupon value cut to a whole number. The demo's CP-5OFF gives 500 and CP-10PCT
    // gives 10.
    coupon["discountVolume"] = wholeOf(offer, "couponType") == 1
                                   ? offer.value("privilegeAmount", Json())
                                   : Json(qint64(amountOf(offer, "couponValue")));
    coupon["couponStatus"] = 1;
    coupon["couponDesc"] = offer.value("couponAvailableDesc", Json());
    coupon["availStartTime"] = offer.value("availableStartTime", Json());
    coupon["availEndTime"] = offer.value("availableEndTime", Json());
    Json targets = Json::array();
    for (const Json &target : offer.value("targetList", Json::array())) {
        Json held = Json::object();
        held["TargetType"] = target.value("targetType", Json());
        held["TargetCode"] = target.value("targetCode", Json());
        held["TargetName"] = target.value("targetName1", Json());
        targets.push_back(held);
    }
    coupon["targetList"] = targets;
    coupon["couponAvailableDesc"] = offer.value("couponAvailableDesc", Json());
    return coupon;
}

// The offer as the terminal reads it, without the backend's own keys.
Json offeredCoupon(Json offer)
{
    // Both ids stand once in the surrounding answer of validPreferential, so they are not repeated
    // in each coupon.
    offer.erase("customerId");
    offer.erase("merchantId");
    return offer;
}

Json memberDetail(const SimStore &store, const Json &member)
{
    Json detail = pick(member, {"merchantId", "customerId", "customerName", "memberCode", "region",
                                "mobile", "email", "gradeCode", "gradeName1", "gradeName2",
                                "defaultDiscount", "points", "balance", "couponCount", "birthday",
                                "isActive", "notes", "pointModeType", "hardwareCode"});
    Json coupons = Json::array();
    for (const Json &offer : rowsOf(store, s_coupons, text(member, "customerId")))
        coupons.push_back(heldCoupon(offer));
    // Replaces the stored count picked above with the number of coupons found, so the count and
    // the list agree.
    detail["couponCount"] = qint64(coupons.size());
    detail["couponList"] = coupons;
    // Unlike the picked keys, these are left out when the member lacks them instead of being sent
    // as null.
    for (const char *key : {"redeemRule", "guestsInfo"})
        if (member.contains(key))
            detail[key] = member[key];
    return detail;
}

// A member of another merchant is treated as not found, so a known customer id does not work under
// another merchant's path.
std::optional<Json> memberOf(const SimStore &store, const QString &merchant,
                             const QString &customerId)
{
    std::optional<Json> member = rowOf(store, s_members, customerId);
    if (!member || text(*member, "merchantId") != merchant)
        return std::nullopt;
    return member;
}

// Matches the member code, the hardware code or the mobile number exactly, and the first match in
// the store's order wins. An empty code finds nobody; without that check it would match a member
// whose hardware code is empty, such as the demo's C2. Callers that need the member code itself
// compare it again.
std::optional<Json> memberByCode(const SimStore &store, const QString &merchant,
                                 const QString &code)
{
    for (const Json &member : rowsOf(store, s_members, merchant))
        if (!code.isEmpty() &&
            (text(member, "memberCode") == code || text(member, "hardwareCode") == code ||
             text(member, "mobile") == code))
            return member;
    return std::nullopt;
}

// An absent setting and an empty one look the same, so callers must test for empty before
// comparing with it.
QString settingOf(const SimStore &store, const char *name)
{
    const std::optional<Json> row = rowOf(store, s_settings, QString::fromLatin1(name));
    return row ? text(*row, "value") : QString();
}

// Hands out the stored counter and stores the next value. "first" matters only until the counter
// exists: with 100 the first call returns 100 and stores 101, and the second returns 101. A number
// once handed out is used up even if its row is not stored afterwards.
qint64 nextLoyaltyNumber(SimStore &store, const QString &name, qint64 first)
{
    const QString key = QStringLiteral("loyalty.next.") + name;
    const qint64 next = store.meta(key).value_or(QString::number(first)).toLongLong();
    store.setMeta(key, QString::number(next + 1));
    return next;
}

// The hex digits come out in lower case and paymentVerify compares exactly, so the sender must use
// lower case too.
QString md5Hex(const QString &secret)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A query parameter as a form-reading backend decodes it: "+" is a space.
QString queryValue(const ServerRequest &request, const char *name)
{
    // The swap has to come before decoding, so that a real plus sent as "%2B" survives:
    // "%2B61+412" reads as "+61 412".
    QString query = request.query;
    query.replace(QLatin1Char('+'), QStringLiteral("%20"));
    return QUrlQuery(query).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

using Captures = QStringList;
using LoyaltyHandler = std::function<ServerReply(const Context &, const ServerRequest &, Captures)>;

// One entry of the routing table: the handler runs when the method is equal and the pattern fits
// all the path's segments.
struct LoyaltyRoute {
    QByteArray method;
    // "*" takes one segment, handed to the handler in order.
    QStringList pattern;
    LoyaltyHandler handler;
};

std::optional<Captures> matchSegments(const QStringList &pattern, const QStringList &segments)
{
    if (pattern.size() != segments.size())
        return std::nullopt;
    Captures captures;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("*"))
            captures.append(segments[i]);
        else if (pattern[i] != segments[i])
            return std::nullopt;
    }
    return captures;
}

// Narrows the merchant's members by branch, then by a case-sensitive part of the alias, mobile
// number or member code. An empty search key keeps everyone the branch test let through.
ServerReply listMembers(const Context &c, const ServerRequest &r, Captures p)
{
    const QString key = queryValue(r, "searchKey");
    const QString branch = queryValue(r, "branchId");
    Json list = Json::array();
    for (const Json &member : rowsOf(c.store, s_members, p.value(0))) {
        // A member without a branch is one of every branch.
        const QString home = text(member, "branchId");
        if (!branch.isEmpty() && !home.isEmpty() && home != branch)
            continue;
        const bool found = key.isEmpty() || text(member, "alias").contains(key) ||
                           text(member, "mobile").contains(key) ||
                           text(member, "memberCode").contains(key);
        if (found)
            list.push_back(memberBrief(member));
    }
    Json data = Json::object();
    data["recordList"] = list;
    return success(data);
}

// Looks up one member by a complete code, unlike the partial search of listMembers. An empty
// search key is refused, since memberByCode finds nobody for it.
ServerReply memberFromPad(const Context &c, const ServerRequest &r, Captures p)
{
    const std::optional<Json> member = memberByCode(c.store, p.value(0), queryValue(r, "searchKey"));
    if (!member)
        return refused(QStringLiteral("No member with this code."));
    return success(memberDetail(c.store, *member));
}

// The rule is keyed by the merchant id, so a merchant has at most one. newMemberCode builds codes
// from the same row.
ServerReply memberCodeRule(const Context &c, const ServerRequest &, Captures p)
{
    const std::optional<Json> rule = rowOf(c.store, s_codeRules, p.value(0));
    if (!rule)
        return refused(QStringLiteral("The merchant has no member code rule."));
    return success(pick(*rule, {"prefix", "ruleType", "suffix", "length"}));
}

ServerReply verificationCode(const Context &c, const ServerRequest &r, Captures)
{
    Json request = bodyOf(r);
    if (text(request, "loginCode").trimmed().isEmpty())
        return refused(QStringLiteral("No mobile number or e-mail address."));
    // The number is the row's key, so it must be set before storing; each request then gets a row
    // of its own. The code that joinMember accepts is the "verifyCode" setting, whoever asked for
    // it.
    request["requestNo"] = nextLoyaltyNumber(c.store, s_codeRequests, 1);
    storeLoyaltyRow(c.store, s_codeRequests, request);
    return booleanAnswer(QStringLiteral("The code has been sent."));
}

QString newMemberCode(const SimStore &store, const QString &merchant, qint64 number)
{
    const std::optional<Json> rule = rowOf(store, s_codeRules, merchant);
    const QString prefix = rule ? text(*rule, "prefix") : QString();
    const QString suffix = rule ? text(*rule, "suffix") : QString();
    const qint64 length = rule ? wholeOf(*rule, "length") : 0;
    // The number fills what prefix and suffix leave of the length, with at least one digit. With
    // "VIP", no suffix and length 8, number 100 is padded to five digits and gives "VIP00100";
    // without a rule it gives "100". A number wider than the room is not cut, so the code then
    // grows beyond the length.
    const int digits = int(std::max<qint64>(length - prefix.size() - suffix.size(), 1));
    // The number is formatted on its own before the prefix is joined, so a "%1" in a prefix is not
    // taken for a placeholder.
    return prefix + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')) + suffix;
}

ServerReply joinMember(const Context &c, const ServerRequest &r, Captures p)
{
    const Json request = bodyOf(r);
    const QString accepted = settingOf(c.store, "verifyCode");
    // An unset code refuses everyone; otherwise a request without "verifyCode" would equal the
    // empty setting and pass.
    if (accepted.isEmpty() || text(request, "verifyCode") != accepted)
        return refused(QStringLiteral("The verification code is wrong."));
    const QString merchant = p.value(0);
    // Drawn after the code check, so a refused request uses up no number. Starting at 100 keeps
    // new ids and member codes clear of the demo's C1 and C2.
    const qint64 number = nextLoyaltyNumber(c.store, s_members, 100);
    Json member = Json::object();
    member["merchantId"] = merchant;
    member["customerId"] = QStringLiteral("C%1").arg(number);
    member["customerName"] = request.value("customerName", Json());
    member["alias"] = request.value("customerName", Json());
    member["memberCode"] = newMemberCode(c.store, merchant, number);
    // A field the request leaves out is stored as null. A member without a branch is then listed
    // at every branch by listMembers.
    for (const char *key : {"branchId", "region", "mobile", "email", "hardwareCode"})
        member[key] = request.value(key, Json());
    // Sent as a date, kept and answered as milliseconds, at noon UTC as the demo's are.
    const QDate birthday = QDate::fromString(text(request, "birthday"), Qt::ISODate);
    // 1990-07-15 is kept as 648043200000. A missing or unreadable date is stored as null and does
    // not stop the joining.
    member["birthday"] =
        birthday.isValid()
            ? Json(QDateTime(birthday, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch())
            : Json();
    member["points"] = 0;
    member["balance"] = 0;
    member["giftBalance"] = 0;
    member["isActive"] = true;
    // Drawn as the demo members' are, and told to whoever runs the simulator.
    const QString password = secureRandomText(6, s_digits);
    member["paymentPassword"] = password;
    storeLoyaltyRow(c.store, s_members, member);
    // Called only once the member is stored. The reply below leaves the password out, so this
    // callback is where a new password is announced; it may be unset.
    if (c.newSecret)
        c.newSecret(Json{{"memberCode", member["memberCode"]}, {"paymentPassword", password}});
    return success(memberBrief(member));
}

ServerReply hardwareModify(const Context &c, const ServerRequest &r, Captures p)
{
    const Json request = bodyOf(r);
    std::optional<Json> member = memberByCode(c.store, p.value(0), text(request, "memberCode"));
    // memberByCode also accepts a hardware code or mobile number. The second test makes sure the
    // request named the member code itself before the card is replaced.
    if (!member || text(*member, "memberCode") != text(request, "memberCode"))
        return refused(QStringLiteral("No member with this code."));
    (*member)["hardwareCode"] = request.value("hardwareCode", Json());
    storeLoyaltyRow(c.store, s_members, *member);
    return booleanAnswer(QStringLiteral("The card has been changed."));
}

ServerReply validPreferential(const Context &c, const ServerRequest &r, Captures p)
{
    const Json request = bodyOf(r);
    const std::optional<Json> member = memberOf(c.store, p.value(0), p.value(1));
    if (!member)
        return refused(QStringLiteral("No member with this customer id."));
    const qint64 total = wholeOf(request, "totalAmount");
    Json coupons = Json::array();
    // The minimum is inclusive and in the same unit as the total. For C1 a total of 1500 leaves
    // out CP-5OFF, whose minimum is 2000, and offers CP-10PCT, whose minimum is 0. The
    // availability times are sent along but not compared here.
    for (const Json &offer : rowsOf(c.store, s_coupons, p.value(1)))
        if (wholeOf(offer, "minConsumeAmount") <= total)
            coupons.push_back(offeredCoupon(offer));
    Json answer = Json::object();
    answer["customerId"] = member->value("customerId", Json());
    answer["merchantId"] = member->value("merchantId", Json());
    answer["maxPrivilege"] = member->value("maxPrivilege", Json());
    // The member's "balance" and "points" go out under the names "deposit" and "point".
    answer["deposit"] = member->value("balance", Json());
    answer["point"] = member->value("points", Json());
    answer["pointModeType"] = member->value("pointModeType", Json());
    answer["couponList"] = coupons;
    // Kept as stored: the terminal does not read its elements.
    for (const char *key : {"exchangeRules", "redeemRule", "rewardRule"})
        if (member->contains(key))
            answer[key] = (*member)[key];
    return success(answer);
}

// Checks the password and the balance but changes neither. The balance goes down later, when
// applyDepositPayment handles the uploaded payment.
ServerReply paymentVerify(const Context &c, const ServerRequest &r, Captures p)
{
    const Json request = bodyOf(r);
    std::optional<Json> member = memberByCode(c.store, p.value(0), text(request, "memberCode"));
    if (!member || text(*member, "memberCode") != text(request, "memberCode"))
        return refused(QStringLiteral("No member with this code."));
    const QString password = text(*member, "paymentPassword");
    // The request carries the MD5 of the password, whereas giftCardPayment compares the password
    // as sent. A member without a stored password is refused before any comparison.
    if (password.isEmpty() || text(request, "paymentKey") != md5Hex(password))
        return refused(QStringLiteral("The payment password is wrong."));
    // Both sides are whole cents, and an amount equal to the balance passes.
    if (wholeOf(request, "amount") > wholeOf(*member, "balance"))
        return refused(QStringLiteral("The stored value is too low."));
    return booleanAnswer(QStringLiteral("The payment password is right."));
}

// Stopped strategies are listed too, with their "stopFlag", so the reader has to tell them apart;
// fundActivity skips them itself.
ServerReply rechargeStrategies(const Context &c, const ServerRequest &, Captures p)
{
    Json list = Json::array();
    for (const Json &strategy : rowsOf(c.store, s_strategies, p.value(0)))
        list.push_back(
            pick(strategy, {"strategyId", "merchantId", "rechargeAmount", "giftAmount", "stopFlag"}));
    Json data = Json::object();
    data["recordList"] = list;
    return success(data);
}

// The stored "balance" is sent as "cardBalance". A member lacking either balance is answered with
// 0, not null.
Json rechargeAnswer(const Json &member)
{
    return Json{{"customerId", member.value("customerId", Json())},
                {"cardBalance", wholeOf(member, "balance")},
                {"giftBalance", wholeOf(member, "giftBalance")}};
}

// Credits a top-up and its gift to the member. The checks and the repeat test come before any
// change, and a repeat is answered with the member's present balances, as a first one is.
ServerReply fundActivity(const Context &c, const ServerRequest &r, Captures p)
{
    Json request = bodyOf(r);
    std::optional<Json> member = memberOf(c.store, p.value(0), p.value(1));
    if (!member)
        return refused(QStringLiteral("No member with this customer id."));
    // This id becomes the key of the stored activity and so the mark by which a repeat is known; a
    // blank one could not tell two top-ups apart.
    const QString business = text(request, "relateBusinessId");
    if (business.trimmed().isEmpty())
        return refused(QStringLiteral("The top-up names no business."));
    // A repeated top-up of one bill is credited once.
    if (rowOf(c.store, s_fundActivities, business))
        return success(rechargeAnswer(*member));
    const qint64 amount = wholeOf(request, "amount");
    // The gift of the largest running strategy not above the amount, as the
    // terminal shows it before the payment.
    qint64 gift = 0;
    // Starts below zero so that a strategy with a threshold of 0 can still be chosen.
    qint64 reached = -1;
    for (const Json &strategy : rowsOf(c.store, s_strategies, p.value(0))) {
        const qint64 threshold = wholeOf(strategy, "rechargeAmount");
        // Of the running strategies within the amount, the highest threshold wins whatever the row
        // order. In the demo 12000 reaches S50 and S100 and earns 1500; 40000 earns the same,
        // because S300 is stopped. A strategy without a stop flag counts as running.
        if (strategy.value("stopFlag", Json()) != Json(true) && threshold <= amount &&
            threshold > reached) {
            reached = threshold;
            gift = wholeOf(strategy, "giftAmount");
        }
    }
    (*member)["balance"] = wholeOf(*member, "balance") + amount;
    (*member)["giftBalance"] = wholeOf(*member, "giftBalance") + gift;
    storeLoyaltyRow(c.store, s_members, *member);
    // The gift is kept with the request, so the activity row shows what was credited on top of the
    // amount.
    request["gift"] = gift;
    // This row is what the repeat test above finds when the same business id comes again.
    storeLoyaltyRow(c.store, s_fundActivities, request);
    return success(rechargeAnswer(*member));
}

// A card of another merchant counts as not found, as memberOf does for members.
std::optional<Json> cardOf(const SimStore &store, const QString &merchant, const QString &code)
{
    std::optional<Json> card = rowOf(store, s_cards, code);
    if (!card || text(*card, "merchantId") != merchant)
        return std::nullopt;
    return card;
}

// Takes the card by value, so the erasing touches only the copy that goes into the answer and not
// the stored row.
Json publicCard(Json card)
{
    card.erase("paymentPassword");
    card.erase("merchantId");
    return card;
}

ServerReply giftCardInfo(const Context &c, const ServerRequest &r, Captures)
{
    const std::optional<Json> card =
        cardOf(c.store, queryValue(r, "merchantId"), queryValue(r, "cardCode"));
    if (!card)
        return refused(QStringLiteral("No gift card with this code."));
    return success(publicCard(*card));
}

ServerReply giftCardMovements(const Context &c, const ServerRequest &r, Captures)
{
    const QString code = queryValue(r, "cardCode");
    if (!cardOf(c.store, queryValue(r, "merchantId"), code))
        return refused(QStringLiteral("No gift card with this code."));
    // Pages count from 1. A missing, unreadable, zero or negative value becomes 1, for the page as
    // for the size.
    const qint64 page = std::max<qint64>(queryValue(r, "page").toLongLong(), 1);
    const qint64 size = std::max<qint64>(queryValue(r, "pageSize").toLongLong(), 1);
    const std::vector<Json> movements = rowsOf(c.store, s_movements, code);
    Json list = Json::array();
    // Page 3 of size 10 over 25 movements covers indexes 20 to 24. A page beyond the end starts
    // past the last movement and gives an empty list.
    for (qint64 i = (page - 1) * size; i < std::min<qint64>(qint64(movements.size()), page * size);
         ++i) {
        Json movement = movements[size_t(i)];
        movement.erase("movementId");
        list.push_back(movement);
    }
    // The count is of all the card's movements, not of those on this page, so the reader can work
    // out how many pages there are.
    return success(Json{{"itemCount", qint64(movements.size())},
                        {"currentPage", page},
                        {"recordList", list}});
}

// The amount is signed from the card's side: an activation adds, a payment is negative. The
// merchant and card code are taken from the card row, so the movement is filed under the card that
// was changed.
void addMovement(const Context &c, const Json &card, const QString &branch, qint64 type,
                 const char *typeName, double amount)
{
    Json movement = Json::object();
    // One counter numbers the movements of all cards, which keeps the key unique across them.
    movement["movementId"] = nextLoyaltyNumber(c.store, s_movements, 1);
    movement["merchantId"] = card.value("merchantId", Json());
    movement["branchId"] = branch;
    movement["cardCode"] = card.value("cardCode", Json());
    movement["activityType"] = type;
    movement["activityTypeName"] = typeName;
    movement["buzTime"] = TimeText::utcText(QDateTime::fromMSecsSinceEpoch(c.nowMs(), Qt::UTC));
    movement["amount"] = amount;
    storeLoyaltyRow(c.store, s_movements, movement);
}

ServerReply giftCardActivation(const Context &c, const ServerRequest &r, Captures)
{
    const Json request = bodyOf(r);
    std::optional<Json> card =
        cardOf(c.store, text(request, "merchantId"), text(request, "cardCode"));
    if (!card)
        return refused(QStringLiteral("No gift card with this code."));
    // Only state 0 can be activated, so a second activation cannot refill a card that has been
    // partly spent.
    if (wholeOf(*card, "state") != 0)
        return refused(QStringLiteral("The gift card is not inactive."));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(c.nowMs(), Qt::UTC);
    const qint64 term = wholeOf(*card, "validityTerm");
    const qint64 unit = wholeOf(*card, "validityTermType");
    // Unit 1 counts years, unit 2 months and any other value days. Qt moves a day that does not
    // exist to the month's last: 31 January plus one month is the last day of February.
    const QDateTime expiry = unit == 1   ? now.addYears(int(term))
                             : unit == 2 ? now.addMonths(int(term))
                                         : now.addDays(term);
    (*card)["state"] = 1;
    (*card)["activationDate"] = TimeText::utcText(now);
    (*card)["expireDate"] = TimeText::utcText(expiry);
    (*card)["cardBalance"] = card->value("cardValue", Json(0));
    storeLoyaltyRow(c.store, s_cards, *card);
    // Records the full card value, which is also the balance the card was just opened with.
    addMovement(c, *card, text(request, "branchId"), 1, "Activation",
                amountOf(*card, "cardValue"));
    return booleanAnswer(QStringLiteral("The gift card is active."));
}

// A missing, null or empty list means no restriction. Otherwise one entry must name the branch:
// the demo's GC-1002 takes "B01" and "B02" only.
bool branchAllowed(const Json &card, const QString &branch)
{
    const Json scope = card.value("scopeBranchList", Json());
    if (!scope.is_array() || scope.empty())
        return true;
    return std::any_of(scope.begin(), scope.end(),
                       [&branch](const Json &entry) { return text(entry, "branchId") == branch; });
}

// Takes a payment off a gift card. Card, state, branch, password and balance are checked in that
// order, and the card row and its movement are written only after all have passed.
ServerReply giftCardPayment(const Context &c, const ServerRequest &r, Captures)
{
    const Json request = bodyOf(r);
    std::optional<Json> card =
        cardOf(c.store, text(request, "merchantId"), text(request, "cardCode"));
    if (!card)
        return refused(QStringLiteral("No gift card with this code."));
    if (wholeOf(*card, "state") != 1)
        return refused(QStringLiteral("The gift card is not active."));
    if (!branchAllowed(*card, text(request, "branchId")))
        return refused(QStringLiteral("The gift card is not valid at this branch."));
    if (text(request, "paymentPassword") != text(*card, "paymentPassword"))
        return refused(QStringLiteral("The payment password is wrong."));
    const qint64 cents = wholeOf(request, "paymentAmount");
    // The request counts cents while the card holds a decimal amount, so the balance is brought to
    // cents first. Rounding is needed: 19.99 * 100 falls just under 1999 as a double, and cutting
    // it off would lose a cent.
    const qint64 balanceCents = qRound64(amountOf(*card, "cardBalance") * 100);
    // The whole balance may be spent. Zero and negative amounts are refused as well; a negative
    // one would otherwise raise the balance.
    if (cents <= 0 || cents > balanceCents)
        return refused(QStringLiteral("The gift card's balance is too low."));
    (*card)["cardBalance"] = double(balanceCents - cents) / 100;
    storeLoyaltyRow(c.store, s_cards, *card);
    // Paying 1250 cents from a balance of 50 leaves 37.5 on the card and records a movement of
    // -12.5.
    addMovement(c, *card, text(request, "branchId"), 2, "Payment", -double(cents) / 100);
    return booleanAnswer(QStringLiteral("The payment is accepted."));
}

// Built once, on first use. serveLoyalty takes the first entry that fits, so the order of the
// table is part of its meaning.
const std::vector<LoyaltyRoute> &loyaltyRoutes()
{
    const auto path = [](const char *text) {
        return QString::fromLatin1(text).split(QLatin1Char('/'));
    };
    // The fixed gift-card paths first: "gift-card" would also pass for a merchant.
    static const std::vector<LoyaltyRoute> routes{
        {"GET", path("merchant-card/gift-card/info"), giftCardInfo},
        {"GET", path("merchant-card/gift-card/actvities"), giftCardMovements},
        {"POST", path("merchant-card/gift-card/activation"), giftCardActivation},
        {"POST", path("merchant-card/gift-card/payment-verification"), giftCardPayment},
        {"GET", path("merchant-member/*/members/list"), listMembers},
        {"GET", path("merchant-member/*/members/from-pad"), memberFromPad},
        {"GET", path("manage-member/*/member-code-rules"), memberCodeRule},
        {"POST", path("auth/verification-code"), verificationCode},
        {"POST", path("merchant-member/*/join-members"), joinMember},
        {"POST", path("merchant-card/*/hardware-modify"), hardwareModify},
        {"POST", path("coupon-right/*/valid-preferential/*"), validPreferential},
        {"POST", path("auth/*/payment-verify-ino"), paymentVerify},
        {"GET", path("merchant-card/*/recharge-strategies"), rechargeStrategies},
        {"POST", path("merchant-card/*/fund-activities/*"), fundActivity},
    };
    return routes;
}

// The parameters are taken by value because this is a coroutine: its frame then owns them,
// whatever becomes of the caller's copies.
QCoro::Task<ServerReply> serveLoyalty(Context context, ServerRequest request)
{
    // Segments as sent, so an encoded id stays one segment and a merchant id
    // left out stays an empty one.
    const std::optional<QStringList> segments =
        SimHttp::segmentsBelow(request, QStringLiteral("/api/vs/"));
    for (const LoyaltyRoute &route : loyaltyRoutes()) {
        // Without segments no route can match, and the request ends in the not-found answer.
        if (route.method != request.method || !segments)
            continue;
        if (const auto captures = matchSegments(route.pattern, *segments))
            co_return route.handler(context, request, *captures);
    }
    co_return notFound(request);
}

} // namespace

// The second argument is the key field and the third the relation. The lookups depend on these
// pairs: coupons are listed by customer, movements by card code, members by merchant. Changing a
// pair means changing the rowsOf and rowOf calls that use it.
std::vector<Collection> collections()
{
    return {
        loyaltyCollection(s_members, "customerId", "merchantId"),
        loyaltyCollection(s_codeRules, "merchantId", ""),
        loyaltyCollection(s_coupons, "couponId", "customerId"),
        loyaltyCollection(s_strategies, "strategyId", "merchantId"),
        loyaltyCollection(s_cards, "cardCode", "merchantId"),
        loyaltyCollection(s_movements, "movementId", "cardCode"),
        loyaltyCollection(s_fundActivities, "relateBusinessId", "customerId"),
        loyaltyCollection(s_codeRequests, "requestNo", ""),
        loyaltyCollection(s_settings, "name", ""),
        loyaltyCollection(s_depositPayments, "requestID", "customerId"),
    };
}

// The closing slash is part of the test, so "/api/vs" alone is not a loyalty path.
bool isLoyaltyPath(const QString &path)
{
    return path.startsWith(QStringLiteral("/api/vs/"));
}

void addRoutes(HttpRouter &api, Context context)
{
    // The request log masks the loyalty backend's secrets and a person's data,
    // named as the wire names them.
    LogRedaction::addSecretKeys({QStringLiteral("paymentPassword"), QStringLiteral("paymentKey"),
                                 QStringLiteral("verifyCode"), QStringLiteral("loginCode"),
                                 QStringLiteral("cusName"), QStringLiteral("customerName"),
                                 QStringLiteral("userName"), QStringLiteral("alias"),
                                 QStringLiteral("contactName"), QStringLiteral("birthday"),
                                 QStringLiteral("mobile"), QStringLiteral("cellTel"),
                                 QStringLiteral("telephone"), QStringLiteral("phone"),
                                 QStringLiteral("phoneNumber"), QStringLiteral("fax"),
                                 QStringLiteral("email"), QStringLiteral("address")});
    // The captured rest is ignored, because serveLoyalty takes the segments from the path as sent
    // and compares the method itself. The lambda is no coroutine; it passes its context on as a
    // copy.
    api.addRoute(QByteArray(), QStringLiteral("/vs/<rest|.*>"),
                 [context](ServerRequest r, QStringList) { return serveLoyalty(context, r); });
}

// Debits the member for the part of an uploaded payment that was paid from stored value, once per
// request id. A payment that does not concern a member's deposit returns quietly, without an
// error.
void applyDepositPayment(SimStore &store, const QString &merchant, const Json &payment)
{
    constexpr qint64 depositLink = 7;
    const Json bill = payment.value("paymentReq", Json());
    if (!bill.is_object())
        return;
    // The bill's own request id comes first, and the outer one stands in when the bill has none.
    const QString requestId = text(bill, "requestID").isEmpty() ? text(payment, "requestID") : text(bill, "requestID");
    // An id already recorded was debited before, so the same payment uploaded again changes
    // nothing. Without an id a repeat could not be recognised, so nothing is debited.
    if (requestId.isEmpty() || rowOf(store, s_depositPayments, requestId))
        return;
    qint64 cents = 0;
    const Json items = bill.value("paymentItems", Json::array());
    // Only items marked with the deposit link count, each rounded to cents on its own: 12.5 and
    // 7.25 give 1250 + 725 = 1975. Items that are not an array count as none.
    for (const Json &item : items.is_array() ? items : Json::array())
        if (item.is_object() && wholeOf(item, "linkDeviceFlag") == depositLink)
            cents += qRound64(amountOf(item, "payAmount") * 100);
    // Zero means no deposit was used or the items cancel out. A negative sum goes on and raises
    // the balance below.
    if (cents == 0)
        return;
    // The paying customer as the terminals uploaded it, then its member.
    std::optional<Json> customer = rowOf(store, QStringLiteral("endpoint-customers"), text(bill, "clientCusID"));
    // The customer code is tried only when the client id found no row; if several customers share
    // the code, the first is taken.
    if (!customer && !text(bill, "cusCode").isEmpty()) {
        const std::vector<Json> byCode = rowsOf(store, QStringLiteral("endpoint-customers"), text(bill, "cusCode"));
        if (!byCode.empty())
            customer = byCode.front();
    }
    // Without a customer the code is empty, memberByCode finds nobody and the function returns
    // below.
    const QString memberCode = customer ? text(*customer, "memberCode") : QString();
    std::optional<Json> member = memberByCode(store, merchant, memberCode);
    // A member found by mobile number or hardware code is not debited. Nothing is recorded on this
    // return, so the same payment sent again is tried afresh.
    if (!member || text(*member, "memberCode") != memberCode)
        return;
    (*member)["balance"] = wholeOf(*member, "balance") - cents;
    storeLoyaltyRow(store, s_members, *member);
    // Marks the request id as handled, for the test near the top, and keeps the cents that were
    // taken.
    storeLoyaltyRow(store, s_depositPayments,
                    Json{{"requestID", requestId.toStdString()}, {"customerId", member->value("customerId", Json())},
                         {"cents", cents}});
}

namespace {

// Overwrites the given top-level keys of a stored card and keeps the rest. A missing card is
// skipped, so the card must be stored before it is patched.
void patchDemoCard(SimStore &store, const char *code, const Json &change)
{
    std::optional<Json> card = rowOf(store, s_cards, QString::fromLatin1(code));
    if (!card)
        return;
    for (const auto &[key, value] : change.items())
        (*card)[key] = value;
    storeLoyaltyRow(store, s_cards, *card);
}

} // namespace

// Fills the store with demo rows and returns the secrets drawn on the way, which the caller needs
// because they differ at each seeding. The row keys are fixed, and the coupon and card times are
// set from nowMs.
Json seedDemo(SimStore &store, const QString &merchant, qint64 nowMs)
{
    const qint64 day = 24LL * 3600 * 1000;
    // Length 8 less the three letters leaves five digits, the form of the demo's own "VIP00001".
    Json rule{{"merchantId", merchant}, {"prefix", "VIP"}, {"ruleType", 1}, {"suffix", ""},
              {"length", 8}};
    storeLoyaltyRow(store, s_codeRules, rule);
    const QString &digits = s_digits;
    const QString verifyCode = secureRandomText(6, digits);
    // joinMember compares with this row; without it no one could join.
    storeLoyaltyRow(store, s_settings, Json{{"name", "verifyCode"}, {"value", verifyCode}});

    const Json redeem{{"basePoint", 100},
                      {"redeemAmount", 1},
                      {"minUsePoint", 100},
                      {"maxUsePoint", 5000},
                      {"payAmountLimit", 10}};
    const Json reward{{"gradeCode", "GOLD"}, {"incomeAmount", 10}, {"rewardPoint", 1}};
    // The columns are read by position below: customer id, member code, name, region, mobile
    // number, e-mail address, hardware code and grade. A new column needs the array's size and the
    // indexes changed with it.
    const char *const members[][8] = {
        {"C1", "VIP00001", "Olivia Smith", "+61", "0412000001", "olivia@demo.invalid", "HW-0001",
         "GOLD"},
        {"C2", "VIP00002", "Noah Brown", "+61", "0412000002", "noah@demo.invalid", "", "SILVER"},
    };
    Json secrets = Json::array({Json{{"verifyCode", verifyCode}}});
    for (int i = 0; i < 2; ++i) {
        const auto &m = members[i];
        Json member = Json::object();
        member["merchantId"] = merchant;
        member["customerId"] = m[0];
        member["memberCode"] = m[1];
        // Members of the first demo shop.
        member["branchId"] = "BR-CITY";
        member["customerName"] = m[2];
        member["alias"] = m[2];
        member["region"] = m[3];
        member["mobile"] = m[4];
        member["email"] = m[5];
        member["hardwareCode"] = m[6];
        member["gradeCode"] = m[7];
        member["gradeName1"] = i == 0 ? "Gold" : "Silver";
        member["gradeName2"] = nullptr;
        member["defaultDiscount"] = i == 0 ? 0.1 : 0.05;
        member["points"] = i == 0 ? 1200 : 300;
        // In cents, so 5000 is 50.00 and 1550 is 15.50.
        member["balance"] = i == 0 ? 5000 : 1550;
        member["giftBalance"] = 0;
        // 1990-07-15 and 1985-02-01, midday UTC.
        member["birthday"] = i == 0 ? 648043200000LL : 476107200000LL;
        member["isActive"] = true;
        member["notes"] = nullptr;
        member["pointModeType"] = 1;
        member["maxPrivilege"] = 2000;
        member["redeemRule"] = redeem;
        member["rewardRule"] = reward;
        member["exchangeRules"] = Json::array({Json{{"points", 500}, {"gift", "Coffee mug"}}});
        // Drawn at every seeding, like the demo users' passwords.
        const QString password = secureRandomText(6, digits);
        // Kept in clear, since paymentVerify works out the MD5 from it for each request.
        member["paymentPassword"] = password;
        storeLoyaltyRow(store, s_members, member);
        secrets.push_back(Json{{"memberCode", m[1]}, {"paymentPassword", password}});
    }

    // "value" is the coupon's face value, while "privilege" and "minimum" are in cents. The period
    // runs from one day before nowMs to 90 days after it, so a fresh coupon is already valid.
    const auto coupon = [&](const char *id, const char *holder, const char *name, int type,
                            double value, qint64 privilege, qint64 minimum) {
        Json row = Json::object();
        row["couponId"] = id;
        row["customerId"] = holder;
        row["merchantId"] = merchant;
        row["couponName1"] = name;
        row["couponName2"] = nullptr;
        row["couponType"] = type;
        row["couponValue"] = value;
        row["availableStartTime"] = nowMs - day;
        row["availableEndTime"] = nowMs + 90 * day;
        row["privilegeAmount"] = privilege;
        row["minConsumeAmount"] = minimum;
        row["couponAvailableDesc"] = name;
        row["couponAvailableDesc1"] = nullptr;
        row["couponAvailableDesc2"] = nullptr;
        row["createdAt"] = nowMs - day;
        row["targetList"] = Json::array();
        storeLoyaltyRow(store, s_coupons, row);
    };
    // Worth 5.00, given as value 5 and privilege 500, from a total of 20.00 upwards.
    coupon("CP-5OFF", "C1", "5.00 off", 1, 5, 500, 2000);
    coupon("CP-10PCT", "C1", "10 % off", 2, 10, 0, 0);
    coupon("CP-3OFF", "C2", "3.00 off", 1, 3, 300, 1500);

    // Thresholds and gifts are in cents, like the member balances they are added to: topping up
    // 50.00 gives 5.00 more.
    storeLoyaltyRow(store, s_strategies,
                    Json{{"strategyId", "S50"},
                         {"merchantId", merchant},
                         {"rechargeAmount", 5000},
                         {"giftAmount", 500},
                         {"stopFlag", false}});
    // Stopped: it gives no bonus.
    storeLoyaltyRow(store, s_strategies,
                    Json{{"strategyId", "S300"},
                         {"merchantId", merchant},
                         {"rechargeAmount", 30000},
                         {"giftAmount", 6000},
                         {"stopFlag", true}});
    storeLoyaltyRow(store, s_strategies,
                    Json{{"strategyId", "S100"},
                         {"merchantId", merchant},
                         {"rechargeAmount", 10000},
                         {"giftAmount", 1500},
                         {"stopFlag", false}});

    // Stores one card and adds its password to the secrets. An inactive card, state 0, starts with
    // no balance and no dates; giftCardActivation sets these later from the card's value and
    // validity term.
    const auto card = [&](const char *code, double value, int state, Json scope) {
        const QString password = secureRandomText(4, digits);
        Json row = Json::object();
        row["cardCode"] = code;
        row["merchantId"] = merchant;
        row["cardValue"] = value;
        row["cardBalance"] = state == 0 ? 0.0 : value;
        row["salePrice"] = value;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
        row["activationDate"] = state == 0 ? Json() : Json(TimeText::utcText(now));
        row["expireDate"] = state == 0 ? Json() : Json(now.addYears(1).date().toString(Qt::ISODate));
        row["validityTerm"] = 1;
        row["validityTermType"] = 1;
        row["phoneRegion"] = nullptr;
        row["phoneNumber"] = nullptr;
        row["state"] = state;
        // A null scope leaves the key out, which branchAllowed reads as valid at every branch.
        if (!scope.is_null())
            row["scopeBranchList"] = scope;
        row["paymentPassword"] = password;
        storeLoyaltyRow(store, s_cards, row);
        secrets.push_back(Json{{"cardCode", code}, {"paymentPassword", password}});
    };
    card("GC-1001", 50, 1, Json());
    card("GC-1002", 100, 1,
         Json::array({Json{{"merchantId", merchant}, {"branchId", "B01"}},
                      Json{{"merchantId", merchant}, {"branchId", "B02"}}}));
    // Inactive, with a value that is not whole: activating it opens a balance of 49.9, which
    // giftCardPayment counts as 4990 cents.
    card("GC-1003", 49.9, 0, Json());
    // One of each case the terminal treats apart: free to activate, expired,
    // frozen, and valid at another branch only.
    card("GC-1004", 20, 0, Json());
    // Has to follow the card's own call, which sets the sale price to the value of 20.
    patchDemoCard(store, "GC-1004", Json{{"salePrice", 0}});
    // States 2 and 3 are refused by activation, which needs 0, and by payment, which needs 1.
    card("GC-1005", 30, 2, Json());
    card("GC-1006", 30, 3, Json());
    // Payment at "B02" passes the branch test, while "B01" is refused before the password is
    // looked at.
    card("GC-1007", 40, 1, Json::array({Json{{"merchantId", merchant}, {"branchId", "B02"}}}));
    // Ten entries: the verification code, two members and seven cards.
    return secrets;
}

} // namespace SimLoyalty
