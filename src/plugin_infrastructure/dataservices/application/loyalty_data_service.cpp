/*
 * Turns member, coupon, top-up and gift-card operations into HTTP calls to the loyalty backend. An
 * operation describes its request with get() or post() and hands it to send(), which awaits
 * exchange() and reads the reply's data into the wanted record. exchange() builds the URL itself,
 * logs the redacted request and reply, and throws on failure; send() turns such an exception into
 * a failure answer. Merchant and branch ids come from the shared options at the moment a path or
 * query is built, so no state is kept between calls.
 */
#include "loyalty_data_service.h"

#include "common/logging/log_redaction.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "dataservices/infra_error_codes.h"
#include "provider/restful_data_provider.h"
#include "utils/string_util.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// An id that is not set is the empty text.
QString loyaltyText(const std::optional<QString> &id)
{
    // A null QString counts as not set too. The result is never null, which loyaltyUrl relies on
    // to tell "name=" from a bare "name".
    return id && !id->isNull() ? *id : QStringLiteral("");
}

QString loyaltyMerchant()
{
    // Read afresh on each call, so a changed merchant id shows in the next path that is built.
    return loyaltyText(ServiceLocator::get<InfrastructureOptions>()->merchantID);
}

QString loyaltyBranch()
{
    return loyaltyText(ServiceLocator::get<InfrastructureOptions>()->branchID);
}

QString loyaltyMerchantPath(const char *area, const char *tail)
{
    // With merchant id "M 1", area "merchant-card" and tail "/hardware-modify" this gives
    // "/api/vs/merchant-card/M%201/hardware-modify". The area brings no slashes, while the tail
    // must bring its leading one.
    return QStringLiteral("/api/vs/") + QLatin1String(area) + QLatin1Char('/') +
           encodePathSegment(loyaltyMerchant()) + QLatin1String(tail);
}

// A value travels encoded whole: QUrlQuery itself would leave "+" as it is,
// which the backend reads as a space.
QString loyaltyQueryPart(const QString &text)
{
    // "a+b c" becomes "a%2Bb%20c".
    const QByteArray encoded = QUrl::toPercentEncoding(text);
    // An empty value must stay non-null here, because QUrlQuery writes a null value without the
    // "=" sign.
    return encoded.isEmpty() ? QStringLiteral("") : QString::fromLatin1(encoded);
}

// The URL as the path gives it: the shared joining folds "//" into one,
// which would drop the empty segment of a merchant id that is not set.
template<typename Query>
QUrl loyaltyUrl(const QString &baseUrl, const QString &path, const Query &query)
{
    // The path must start with "/", since base and path are simply put together. Trailing slashes
    // of the base are dropped first, so that the join has exactly one.
    QString base = baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + path);
    // A base without a scheme can still parse as a relative URL, so validity alone is not enough.
    // Throwing here ends the call before anything is sent.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw PosError(QStringLiteral("the loyalty backend address \"%1\" is not usable")
                           .arg(baseUrl));
    // Without parameters the URL gets no "?" at all.
    if (!query.isEmpty()) {
        QUrlQuery items;
        // Parameters keep the order of the list. One without a value is added with a null string
        // and travels as its bare name: "searchKey", not "searchKey=".
        for (const auto &[name, value] : query)
            items.addQueryItem(loyaltyQueryPart(name), value ? loyaltyQueryPart(*value) : QString());
        url.setQuery(items);
    }
    return url;
}

// The last segment of a path that must end with a customer id.
bool loyaltyEndsWithCustomerId(const QString &path)
{
    // A path that ends in "/" yields the empty text here, which is how a missing customer id
    // shows.
    const QString last = path.trimmed().section(QLatin1Char('/'), -1);
    // Decoded before the check, so that an encoded id is judged by its real text: "%2E%2E" is
    // looked at as "..".
    return isPathSegmentId(QUrl::fromPercentEncoding(last.toUtf8()));
}

QString loyaltyBodyForLog(const std::optional<Json> &body)
{
    // Redaction works on the dumped text, so the body that is sent stays untouched. A call without
    // a body logs as nothing.
    return body ? LogRedaction::redactText(PosJson::dump(*body)) : QString();
}

} // namespace

namespace LoyaltyPaths {

QString membersList()
{
    return loyaltyMerchantPath("merchant-member", "/members/list");
}

QString membersFromPad()
{
    return loyaltyMerchantPath("merchant-member", "/members/from-pad");
}

QString memberCodeRules()
{
    return loyaltyMerchantPath("manage-member", "/member-code-rules");
}

// No merchant id in this path, unlike the member paths around it.
QString verificationCode()
{
    return QStringLiteral("/api/vs/auth/verification-code");
}

QString joinMembers()
{
    return loyaltyMerchantPath("merchant-member", "/join-members");
}

QString hardwareModify()
{
    return loyaltyMerchantPath("merchant-card", "/hardware-modify");
}

// The customer id has to stay the last segment: getValidPreferential looks for it there before it
// sends.
QString validPreferential(const QString &customerId)
{
    return loyaltyMerchantPath("coupon-right", "/valid-preferential/") + encodePathSegment(customerId);
}

QString paymentVerify()
{
    // Spelled so by the backend.
    return loyaltyMerchantPath("auth", "/payment-verify-ino");
}

QString rechargeStrategies()
{
    return loyaltyMerchantPath("merchant-card", "/recharge-strategies");
}

// Ends with the customer id for the same reason, here for the check in loyaltyDeposit.
QString fundActivities(const QString &customerId)
{
    return loyaltyMerchantPath("merchant-card", "/fund-activities/") + encodePathSegment(customerId);
}

// The gift-card paths carry no merchant id; for this one and the activities, cardQuery puts it
// into the query.
QString giftCardInfo()
{
    return QStringLiteral("/api/vs/merchant-card/gift-card/info");
}

QString giftCardActivities()
{
    // Spelled so by the backend.
    return QStringLiteral("/api/vs/merchant-card/gift-card/actvities");
}

QString giftCardActivation()
{
    return QStringLiteral("/api/vs/merchant-card/gift-card/activation");
}

QString giftCardPaymentVerification()
{
    return QStringLiteral("/api/vs/merchant-card/gift-card/payment-verification");
}

} // namespace LoyaltyPaths

LoyaltyDataService::LoyaltyCall LoyaltyDataService::get(QString path, LoyaltyQuery query)
{
    return LoyaltyCall{"GET", std::move(path), std::move(query), std::nullopt};
}

// The request is turned into JSON at once and the call keeps only that. Callers can therefore pass
// a parameter that is gone by the time the reply arrives.
LoyaltyDataService::LoyaltyCall LoyaltyDataService::post(QString path,
                                                         const ToJsonSerializable &request)
{
    return LoyaltyCall{"POST", std::move(path), {}, request.toJson()};
}

LoyaltyDataService::LoyaltyQuery LoyaltyDataService::cardQuery(const QString &cardCode)
{
    return {{QStringLiteral("merchantId"), loyaltyMerchant()},
            {QStringLiteral("branchId"), loyaltyBranch()},
            {QStringLiteral("cardCode"), loyaltyText(cardCode)}};
}

QCoro::Task<ApiResponse<Json>> LoyaltyDataService::exchange(LoyaltyCall call)
{
    // The provider type is fixed, so the terminal's own type has no say in where the call goes.
    const RestfulDataProvider provider(ProviderTypes::gantro);
    const QString path = call.path.trimmed();
    // Built before the request is prepared, so an unusable address fails without any traffic.
    const QUrl url = loyaltyUrl(provider.httpClient().baseUrl, path, call.query);
    RestCall rest(call.method, path, std::nullopt, call.body);
    HttpRequestSpec spec = co_await ApiDataProvider::prepareRequest(provider, std::move(rest));
    // Must come after prepareRequest and before send: it replaces the prepared URL with the one
    // that keeps empty segments and the exact query encoding. The rest of the prepared request
    // stays.
    spec.url = url;

    // One head for both log lines, so that a reply can be matched to its request. Scheme and host
    // are left out, and path and query are redacted because they can hold ids and search texts.
    const QString head = QStringLiteral("request %1 %2")
                             .arg(QString::fromLatin1(call.method),
                                  LogRedaction::redactText(url.toString(QUrl::RemoveScheme |
                                                                        QUrl::RemoveAuthority)));
    logV(head + QStringLiteral(" body:") + loyaltyBodyForLog(call.body));
    const RawHttpReply raw = co_await provider.httpClient().send(std::move(spec));
    // Logged before decoding, so that a reply that cannot be decoded still leaves its text in the
    // log.
    logV(head + QStringLiteral(";response: statusText:") + raw.statusText +
         QStringLiteral(",bodystring:") +
         (raw.bodyText ? LogRedaction::redactText(QString::fromUtf8(*raw.bodyText)) : QString()));

    // The data is passed through unread, because only send() knows the record type and has its
    // reader.
    const ReplyDecoder<Json> decoder = [](const Json &json) {
        return ApiEnvelope::apiResponseFromJson<Json>(json, [](const Json &data) { return data; });
    };
    co_return DataProviderBase::result(DataProviderBase::decodeReply<Json>(raw, decoder));
}

// Call and reader are taken by value and so live in the coroutine's frame. That lets the plain
// functions below return this task without awaiting it, though their own locals end at that point.
template<typename T>
QCoro::Task<ApiResponse<T>> LoyaltyDataService::send(LoyaltyCall call, RecordReader<T> reader)
{
    try {
        const ApiResponse<Json> reply = co_await exchange(std::move(call));
        // The backend's code and message are kept as they came, also when it refuses. Data is read
        // whenever it is there, whatever the code, and otherwise stays unset.
        ApiResponse<T> answer{reply.code, reply.message, std::nullopt};
        if (reply.data)
            answer.data = reader(*reply.data);
        co_return answer;
    } catch (const std::exception &e) {
        // Reached by a failure in exchange() and also by a reader that throws on data it cannot
        // read.
        co_return ApiResponse<T>::failure(e);
    }
}

void LoyaltyDataService::sortMembers(QList<MemberBrief> &members)
{
    // "Bob Lee" compares as "boblee" and so comes after "bobby"; with its space kept it would come
    // before. A member without an alias has the empty key and sorts first.
    const auto key = [](const MemberBrief &member) {
        QString text = member.alias.value_or(QString()).toLower();
        text.remove(QLatin1Char(' '));
        return text;
    };
    // Stable, so members with equal keys keep the order in which the backend listed them.
    std::stable_sort(members.begin(), members.end(),
                     [&key](const MemberBrief &a, const MemberBrief &b) {
                         return key(a).compare(key(b)) < 0;
                     });
}

QCoro::Task<ApiResponse<MemberListRecord>>
LoyaltyDataService::listMembersQuery(std::optional<QString> searchText)
{
    LoyaltyQuery query{{QStringLiteral("branchId"), loyaltyBranch()},
                       {QStringLiteral("searchKey"), std::nullopt}};
    // The index relies on "searchKey" being second in the list above. A given but empty text is
    // sent as "searchKey=", no text at all as the bare "searchKey".
    if (searchText)
        query[1].second = loyaltyText(searchText);
    ApiResponse<MemberListRecord> answer = co_await send<MemberListRecord>(
        get(LoyaltyPaths::membersList(), std::move(query)), &MemberListRecord::fromJson);
    // Sorting needs both a successful answer and a list; any other answer goes back unchanged.
    if (answer.hasSuccessData() && answer.data->recordList)
        sortMembers(*answer.data->recordList);
    co_return answer;
}

QCoro::Task<ApiResponse<MemberDetailDTO>> LoyaltyDataService::getMemberDetail(QString searchKey,
                                                                             QString branchId)
{
    // The branch is the caller's here, not the one from the options as in listMembersQuery.
    LoyaltyQuery query{{QStringLiteral("searchKey"), loyaltyText(searchKey)},
                       {QStringLiteral("type"), QStringLiteral("search")},
                       {QStringLiteral("branchId"), loyaltyText(branchId)}};
    return send<MemberDetailDTO>(get(LoyaltyPaths::membersFromPad(), std::move(query)),
                                 &MemberDetailDTO::fromJson);
}

QCoro::Task<ApiResponse<MemberCodeRuleDTO>> LoyaltyDataService::getMemberCodeRule()
{
    return send<MemberCodeRuleDTO>(get(LoyaltyPaths::memberCodeRules()),
                                   &MemberCodeRuleDTO::fromJson);
}

QCoro::Task<ApiResponse<BooleanResult>> LoyaltyDataService::verificationCode(SmsCodeReq request)
{
    return send<BooleanResult>(post(LoyaltyPaths::verificationCode(), request),
                               &BooleanResult::fromJson);
}

// The path comes ready from the caller. If made with LoyaltyPaths, it holds the merchant id of the
// moment it was made, not of the moment of sending.
QCoro::Task<ApiResponse<MemberBrief>> LoyaltyDataService::joinMember(QString path,
                                                                     JoinMemberReq request)
{
    return send<MemberBrief>(post(std::move(path), request), &MemberBrief::fromJson);
}

QCoro::Task<ApiResponse<BooleanResult>>
LoyaltyDataService::hardwareCodeModify(QString path, HardwareModifyReq request)
{
    return send<BooleanResult>(post(std::move(path), request), &BooleanResult::fromJson);
}

QCoro::Task<ApiResponse<ValidCouponDTO>>
LoyaltyDataService::getValidPreferential(QString path, CouponValidReq request)
{
    // Checked before the path is moved into the call. A path ending in "/valid-preferential/" has
    // an empty last segment and is answered with a parameter error.
    if (!loyaltyEndsWithCustomerId(path))
        co_return ApiResponse<ValidCouponDTO>::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("customerId")));
    co_return co_await send<ValidCouponDTO>(post(std::move(path), request),
                                            &ValidCouponDTO::fromJson);
}

QCoro::Task<ApiResponse<BooleanResult>>
LoyaltyDataService::loyaltyPaymentVerify(QString path, PaymentVerifyReq request)
{
    return send<BooleanResult>(post(std::move(path), request), &BooleanResult::fromJson);
}

QCoro::Task<ApiResponse<RechargeStrategyListRecord>>
LoyaltyDataService::listRechargeStrategyQuery(QString path)
{
    return send<RechargeStrategyListRecord>(get(std::move(path)),
                                            &RechargeStrategyListRecord::fromJson);
}

QCoro::Task<ApiResponse<RechargeResp>> LoyaltyDataService::loyaltyDeposit(QString path,
                                                                          FundActivityReq request)
{
    // The same check as for coupons, so a top-up is not sent without a customer to credit.
    if (!loyaltyEndsWithCustomerId(path))
        co_return ApiResponse<RechargeResp>::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("customerId")));
    co_return co_await send<RechargeResp>(post(std::move(path), request), &RechargeResp::fromJson);
}

QCoro::Task<ApiResponse<GiftCardInfoDTO>> LoyaltyDataService::giftCardInfo(QString cardCode)
{
    return send<GiftCardInfoDTO>(get(LoyaltyPaths::giftCardInfo(), cardQuery(cardCode)),
                                 &GiftCardInfoDTO::fromJson);
}

QCoro::Task<ApiResponse<GiftCardTransactionPage>>
LoyaltyDataService::giftCardTransaction(QString cardCode)
{
    LoyaltyQuery query = cardQuery(cardCode);
    // Both follow the three card parameters. The page is fixed, so a card with 1200 movements gets
    // 1000 of them and no second request is made.
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    query.append({QStringLiteral("pageSize"), QStringLiteral("1000")});
    return send<GiftCardTransactionPage>(get(LoyaltyPaths::giftCardActivities(), std::move(query)),
                                         &GiftCardTransactionPage::fromJson);
}

QCoro::Task<ApiResponse<BooleanResult>>
LoyaltyDataService::giftCardActivation(GiftCardActivationReq request)
{
    return send<BooleanResult>(post(LoyaltyPaths::giftCardActivation(), request),
                               &BooleanResult::fromJson);
}

QCoro::Task<ApiResponse<BooleanResult>>
LoyaltyDataService::giftCardVerification(GiftCardVerificationReq request)
{
    return send<BooleanResult>(post(LoyaltyPaths::giftCardPaymentVerification(), request),
                               &BooleanResult::fromJson);
}
