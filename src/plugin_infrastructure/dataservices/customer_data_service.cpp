/*
 * Finds customers by several kinds of key and stores them without creating doubles. The searches
 * build a condition text with bound values, hand it to the inherited list query and sort what
 * comes back by name. Phone numbers are compared in a reduced form that exists twice, in C++ for
 * typed and stored numbers and in SQL for the cellTel column, so a change to one must be made to
 * the other. Saving looks for a stored customer first, then either adds a new row or merges into
 * the one found; a failed look-up ends it before anything is written.
 */
#include "customer_data_service.h"

#include "utils/string_util.h"
#include "utils/strict_number.h"

#include "common/id_generator.h"
#include "config/infrastructure_options.h"
#include "dataservices/cloud_list.h"
#include "provider/sql_statement_builder.h"
#include "utils/md5.h"

#include <algorithm>
#include <array>

namespace {

bool isSet(const std::optional<bool> &flag)
{
    return flag.value_or(false);
}

// By lower-case name in code-unit order; an empty name sorts as "".
void sortByName(QList<CustomerBrief> &customers)
{
    // The stable sort leaves customers whose names differ only in case in the order the query gave
    // them.
    std::stable_sort(customers.begin(), customers.end(),
                     [](const CustomerBrief &a, const CustomerBrief &b) {
                         return a.cusName.value_or(QString()).toLower() <
                                b.cusName.value_or(QString()).toLower();
                     });
}

ApiResponse<QList<CustomerBrief>> sortedByName(ApiResponse<QList<CustomerBrief>> answer)
{
    // A failed answer without data passes through untouched, so callers can still see the failure.
    if (answer.data)
        sortByName(*answer.data);
    return answer;
}

// What people put between a phone number's digits.
constexpr QLatin1StringView kMobileSeparators(" -.()");

QString withoutSeparators(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text)
        if (!kMobileSeparators.contains(c) && !c.isSpace())
            plain.append(c);
    return plain;
}

QString withoutLeadingZeros(const QString &digits)
{
    // "0412" becomes "412"; a text of zeros alone becomes empty, which mobileKey's callers treat
    // as no number.
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    return digits.mid(zeros);
}

// The same in SQL, for a column: separators out, then the leading zeros.
QString nationalDigitsSql(const char *column)
{
    // The column name is spliced into the statement, so pass only names fixed in the code. IFNULL
    // makes a missing number an empty text, so that joining it to the region does not turn the
    // whole expression into NULL.
    QString sql = QStringLiteral("IFNULL(%1, '')").arg(QLatin1String(column));
    for (const QChar c : kMobileSeparators)
        sql = QStringLiteral("REPLACE(%1, '%2', '')").arg(sql, QString(QChar(c)));
    return QStringLiteral("LTRIM(%1, '0')").arg(sql);
}

} // namespace

QString CustomerDataService::encrypt(const QString &text)
{
    // The hash is the clientCusID of members added by _insertOrUpdateAsync, so a change to it
    // would give the same member a different id from then on.
    return generateMd5(text);
}

QCoro::Task<ApiResponse<CustomerBrief>> CustomerDataService::firstOf(CustomerCondition condition)
{
    if (condition.whereSql)
        co_return co_await queryOneAsync(std::move(*condition.whereSql), std::nullopt,
                                         std::move(condition.whereArgs));
    // A read with no condition at all: the local provider refuses an empty one.
    co_return firstRowOf(co_await queryListAsync());
}

QCoro::Task<ApiResponse<CustomerBrief>>
CustomerDataService::queryUniqueCustomer(CustomerUniqueQuery query)
{
    QStringList conditions;
    CustomerCondition condition;
    // Adds a condition and its value together, which keeps the nth "?" matched to the nth bound
    // value.
    const auto require = [&](const char *column, const QString &value) {
        conditions.append(QLatin1String(column) + QStringLiteral(" = ?"));
        condition.whereArgs.append(Json(value));
    };
    const QString cusCode = query.cusCode.value_or(QString());
    // A cusCode of "0" counts as not given. The clientCusID is used only without a usable cusCode:
    // "0" with clientCusID "a1" searches for "a1", while "15" with "a1" searches for "15" alone.
    if (!cusCode.isEmpty() && cusCode != u"0")
        require("cusCode", cusCode);
    else if (StringUtil::isNotEmptyString(query.clientCusID))
        require("clientCusID", *query.clientCusID);
    if (StringUtil::isNotEmptyString(query.identityCode))
        require("identityCode", *query.identityCode);
    if (StringUtil::isNotEmptyString(query.memberCode))
        require("memberCode", *query.memberCode);
    condition.whereSql = SqlStatementBuilder::joinConditions(conditions);
    co_return co_await firstOf(std::move(condition));
}

CustomerDataService::MobileKey CustomerDataService::mobileKey(const QString &text)
{
    // Separators go first, so a prefix is recognised even inside brackets: "(+61) 412-555-777" is
    // reduced to "+61412555777" and yields "61412555777", international. "0061 412 555 777" yields
    // the same key.
    QString plain = withoutSeparators(text);
    MobileKey key;
    if (plain.startsWith(u'+')) {
        key.international = true;
        plain.remove(0, 1);
    } else if (plain.startsWith(QLatin1String("00"))) {
        key.international = true;
        plain.remove(0, 2);
    }
    // Anything but digits at this point, such as a name or an e-mail, gives an empty key that is
    // not international.
    if (!StrictNumber::digitsOnly(plain))
        return {};
    key.digits = key.international ? plain : withoutLeadingZeros(plain);
    return key;
}

bool CustomerDataService::mobileMatches(const MobileKey &key, const QString &region, const QString &mobile)
{
    if (key.digits.isEmpty() || mobile.isEmpty())
        return false;
    // The stored number loses its leading zeros because they would stand between country code and
    // number: region "+61" with "0412 555 777" must read "61412555777", not "610412555777".
    const QString national = withoutLeadingZeros(withoutSeparators(mobile));
    // A national key is compared without the region. Part of a number is enough: "555" matches
    // "412555777".
    if (!key.international)
        return national.contains(key.digits);
    QString code = region;
    code.remove(u'+');
    return (code + national).contains(key.digits);
}

CustomerCondition CustomerDataService::customerSearch(CustomerQuery &query)
{
    const QString text = query.searchText.value_or(QString());
    // No condition text means that queryCustomers lists all customers.
    if (text.isEmpty())
        return {};
    if (!isSet(query.byMobile) && !isSet(query.byEmail) && !isSet(query.byCustomeName)) {
        query.byMobile = true;
        query.byEmail = true;
        query.byCustomeName = true;
    }
    // The member code is searched whatever the flags say.
    QStringList columns{QStringLiteral("memberCode")};
    if (isSet(query.byMobile))
        columns << QStringLiteral("telephone") << QStringLiteral("fax")
                << QStringLiteral("cellTel");
    if (isSet(query.byEmail))
        columns << QStringLiteral("email");
    if (isSet(query.byCustomeName))
        columns << QStringLiteral("identityCode") << QStringLiteral("cusName")
                << QStringLiteral("contactName");
    const Json pattern(u'%' + text.trimmed() + u'%');
    CustomerCondition condition;
    QStringList likes;
    // One "?" and one pattern per column. With byMobile alone that makes four: memberCode,
    // telephone, fax and cellTel; the reduced mobile below may add a fifth.
    for (const QString &column : columns) {
        likes.append(column + QStringLiteral(" like ?"));
        condition.whereArgs.append(pattern);
    }
    // The mobile as people write it: with or without its trunk zero, with
    // its country code, with blanks or dashes inside.
    const MobileKey key = mobileKey(text);
    // The plain patterns find only the spelling that was typed. Here "0412 555 777" becomes
    // "%412555777%" and also finds a cellTel stored as "0412-555-777". An international key is
    // held against region and number joined, as in mobileMatches.
    if (isSet(query.byMobile) && !key.digits.isEmpty()) {
        const QString national = nationalDigitsSql("cellTel");
        likes.append(key.international
                         ? QStringLiteral("(REPLACE(IFNULL(region, ''), '+', '') || %1) LIKE ?").arg(national)
                         : national + QStringLiteral(" LIKE ?"));
        condition.whereArgs.append(Json(u'%' + key.digits + u'%'));
    }
    condition.whereSql = likes.join(QStringLiteral(" OR "));
    return condition;
}

QCoro::Task<ApiResponse<QList<CustomerBrief>>>
CustomerDataService::queryCustomers(CustomerQuery query)
{
    CustomerCondition condition = customerSearch(query);
    auto task = queryListAsync(
        {.whereArgs = std::move(condition.whereArgs), .whereSql = std::move(condition.whereSql)});
    co_return sortedByName(co_await task);
}

QCoro::Task<ApiResponse<QList<CustomerBrief>>>
CustomerDataService::listCustomersByMemberCodes(QStringList memberCodes)
{
    // Without codes no query runs, and the answer carries an empty list.
    if (memberCodes.isEmpty())
        co_return ApiResponse<QList<CustomerBrief>>::success(QList<CustomerBrief>());
    // json_each turns the array into one row per code, so the statement keeps a single "?" for any
    // number of codes, and a repeated code does not repeat a customer.
    Json codes = Json::array();
    for (const QString &code : std::as_const(memberCodes))
        codes.push_back(code);
    // The codes travel as one bound JSON array.
    auto task = queryListAsync({.whereArgs = SqlArgs{Json(codes.dump())},
                                .whereSql = QStringLiteral("memberCode IN (SELECT value FROM json_each(?))")});
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<CustomerBrief>>>
CustomerDataService::listCustomersByName(QString name)
{
    auto task = queryListAsync({.whereArgs = SqlArgs{Json(u'%' + name + u'%')},
                                .whereSql = QStringLiteral("cusName LIKE ?")});
    ApiResponse<QList<CustomerBrief>> rows = co_await task;
    // A failed query is answered as such; its caller uses only a success.
    if (!rows.isSuccess())
        co_return rows.withoutData<QList<CustomerBrief>>();
    co_return ApiResponse<QList<CustomerBrief>>::success(sortedByName(std::move(rows)).data);
}

QCoro::Task<ApiResponse<CustomerBrief>> CustomerDataService::saveCustomer(CustomerBrief customer)
{
    co_return co_await _insertOrUpdateAsync(std::move(customer));
}

QCoro::Task<ApiResponse<CustomerBrief>>
CustomerDataService::_insertOrUpdateAsync(CustomerBrief customer)
{
    // Once set, this ends the search: the id outranks the contact, and the contact outranks the
    // code.
    std::optional<CustomerBrief> stored;
    if (StringUtil::isNotEmptyString(customer.clientCusID)) {
        const ApiResponse<CustomerBrief> byId = co_await getByIdAsync(*customer.clientCusID);
        if (!byId.isSuccess())
            co_return byId;
        stored = byId.data;
    }
    // A mobile or e-mail matches only a customer that is not stopped, and
    // never one of another member: a family sharing a phone keep their own
    // records. A code matches whatever the stop flag.
    const Json member(customer.memberCode.value_or(QString()));
    // Only one contact is tried: the e-mail counts only for a customer without a mobile, not as a
    // second attempt after the mobile found nobody. For member "M1" a stored row with no member
    // code or with "M1" matches, one with "M2" does not; without a member code only rows that have
    // none match.
    std::optional<CustomerCondition> byContact;
    if (StringUtil::isNotEmptyString(customer.cellTel))
        byContact = CustomerCondition{
            QStringLiteral("cellTel = ? AND stopFlag = 0 AND (IFNULL(memberCode, '') = '' OR memberCode = ?)"),
            SqlArgs{Json(*customer.cellTel), member}};
    else if (StringUtil::isNotEmptyString(customer.email))
        byContact = CustomerCondition{
            QStringLiteral("email = ? AND stopFlag = 0 AND (IFNULL(memberCode, '') = '' OR memberCode = ?)"),
            SqlArgs{Json(*customer.email), member}};
    std::optional<CustomerCondition> byCode;
    if (StringUtil::isNotEmptyString(customer.cusCode))
        byCode = CustomerCondition{QStringLiteral("cusCode = ?"), SqlArgs{Json(*customer.cusCode)}};
    // The array order is the order of precedence. It holds pointers so that the loop can move the
    // texts and values out of the conditions.
    const std::array<std::optional<CustomerCondition> *, 2> lookUps{&byContact, &byCode};
    for (std::optional<CustomerCondition> *condition : lookUps) {
        if (stored || !*condition)
            continue;
        auto task = queryListAsync({.whereArgs = std::move((*condition)->whereArgs),
                                    .whereSql = std::move((*condition)->whereSql)});
        const ApiResponse<QList<CustomerBrief>> found = co_await task;
        // Must return before the insert below, which would take the unanswered look-up for an
        // unknown customer.
        if (!found.isSuccess())
            co_return found.withoutData<CustomerBrief>();
        // When several rows match, the first one returned is merged and the others stay as they
        // are.
        if (found.data && !found.data->isEmpty())
            stored = found.data->first();
    }

    // A new customer gets a new id even if the caller brought one that was not found. Without a
    // member code or merchant id there is nothing stable to hash, so the id is random.
    if (!stored) {
        const QString merchantID = infraOptions().merchantID.value_or(QString());
        // A member gets the same id on every terminal of the merchant.
        if (StringUtil::isNotEmptyString(customer.memberCode) && !merchantID.isEmpty())
            customer.clientCusID = encrypt(*customer.memberCode + merchantID);
        else
            customer.clientCusID = IdGenerator::instance().uuidV4();
        // Set before the insert, so that the row is written with this status.
        customer.syncStatus = 1;
        const ApiResponse<int> written = co_await addAsync(customer);
        if (!written.isSuccess())
            co_return written.withoutData<CustomerBrief>();
        co_return ApiResponse<CustomerBrief>::success(std::move(customer));
    }

    // The caller's record is merged into the stored one, and it is the stored one that gets
    // written and answered.
    stored->resetCustomerLocal(customer);
    stored->syncStatus = 1;
    // The row is addressed by the merged record's id, since a match by contact or code can be
    // reached with no id from the caller.
    const QString id = stored->clientCusID.value_or(QString());
    const ApiResponse<int> written = co_await updateAsync(*stored, id);
    if (!written.isSuccess())
        co_return written.withoutData<CustomerBrief>();
    co_return ApiResponse<CustomerBrief>::success(std::move(*stored));
}
