#include "member_join.h"

#include "config/config_x_service.h"
#include "data/model/loyalty/customer_item.h"
#include "modules/sale/loyalty/loading_scope.h"

#include "common/logging/log_util.h"
#include "dataservices/application/loyalty_data_service.h"
#include "utils/text_tables.h"

namespace MemberJoin {

QString codeRequestRefusal(const QString &registerType, const std::optional<PhoneValue> &phone,
                           bool formValid, const QString &email)
{
    if (registerType == byEmail)
        return email.trimmed().isEmpty() ? QStringLiteral("please_input_email") : QString();
    if (!phone || phone->number.trimmed().isEmpty())
        return QStringLiteral("please_input_mobile");
    if (!formValid)
        return QStringLiteral("mobile_incorrect");
    return {};
}

QString loginCodeOf(const QString &registerType, const PhoneValue &phone, const QString &email)
{
    if (registerType == byEmail)
        return email.trimmed();
    QString number = phone.number.trimmed();
    number.remove(QLatin1Char(' '));
    return phone.dialCode + QLatin1Char('-') + number;
}

QCoro::Task<> requestCode(QString registerType, QString loginCode, Notify message)
{
    SmsCodeReq request;
    request.loginCode = std::move(loginCode);
    request.type = std::move(registerType);
    std::optional<ApiResponse<BooleanResult>> answer;
    {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.verificationCode(std::move(request));
    }
    if (isConfirmed(*answer))
        co_return;
    const QString refusal = refusalText(*answer);
    co_await message(refusal);
}

QCoro::Task<std::optional<MemberBrief>> join(CustomerBrief record, QString verifyCode,
                                             QString hardwareCode, QString registerType,
                                             Notify message)
{
    JoinMemberReq request = CustomerItem::buildJoinMemberReq(
        record, std::move(verifyCode), configXService().branchID, std::move(hardwareCode),
        std::move(registerType));
    QString path = LoyaltyPaths::joinMembers();
    std::optional<ApiResponse<MemberBrief>> answer;
    {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.joinMember(std::move(path), std::move(request));
    }
    if (answer->isSuccess() && answer->data && !answer->data->memberCode.value_or(QString()).isEmpty())
        co_return answer->data;
    logI(QStringLiteral("joining the loyalty programme was refused: ") + answer->message);
    const QString refusal = Texts::lookup(QStringLiteral("join_member_fail")) + QLatin1Char(':') + answer->message;
    co_await message(refusal);
    co_return std::nullopt;
}

QString storedTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace MemberJoin
