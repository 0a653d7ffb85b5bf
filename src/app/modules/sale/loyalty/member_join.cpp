/*
 * Holds the steps for making a customer a loyalty member: checking the contact details, asking for
 * a verification code, joining at the backend and saving the customer record. The functions keep
 * no state between calls; the callers pass in the data and the callbacks that show messages.
 * tapSendCode ties the first steps together, running codeRequestRefusal and then starting either a
 * toast or requestCode. The backend calls wait under a loading scope that ends before a message is
 * shown.
 */
#include "member_join.h"

#include "config/config_x_service.h"
#include "data/model/loyalty/customer_item.h"
#include "core/guarded_zone.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/loading_scope.h"

#include "common/logging/log_util.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/customer_data_service.h"
#include "utils/text_tables.h"

namespace MemberJoin {

// The result is a text key, not a text; toast looks it up. A type other than byEmail is checked as
// mobile.
QString codeRequestRefusal(const CodeRequest &request)
{
    if (request.registerType == byEmail)
        return request.email.trimmed().isEmpty() ? QStringLiteral("please_input_email") : QString();
    // Tested before the form's verdict, so an empty field asks for a number instead of calling it
    // incorrect.
    if (!request.phone || request.phone->number.trimmed().isEmpty())
        return QStringLiteral("please_input_mobile");
    if (!request.formValid)
        return QStringLiteral("mobile_incorrect");
    return {};
}

// The result tells the button whether its countdown may run. The check comes first even during a
// countdown, so details that have become unacceptable give false. With acceptable details a tap
// while counting gives true and sends nothing.
bool tapSendCode(const CodeRequest &request, bool counting, Notify message, Toast toastHook)
{
    const QString refusal = codeRequestRefusal(request);
    if (!refusal.isEmpty()) {
        GuardedZone::start(toast(std::move(toastHook), refusal));
        return false;
    }
    if (!counting)
        GuardedZone::start(requestCode(request, std::move(message)));
    return true;
}

bool phoneAccepted(const std::optional<PhoneValue> &phone)
{
    if (!phone)
        return true;
    const std::optional<PhoneCountry> country = PhoneNumbers::countryOf(phone->isoCode);
    // A country that is not found cannot be checked for length, so its numbers pass. Whether the
    // number starts with 0 is passed on to the length check.
    return !country || PhoneNumbers::lengthAccepted(*country, phone->number, phone->number.startsWith(QLatin1Char('0')));
}

// Hook and key are taken by value, since the coroutine may run on after the caller's variables are
// gone.
QCoro::Task<> toast(Toast hook, QString key)
{
    QString text = Texts::lookup(key);
    if (hook)
        co_await hook(std::move(text));
    else
        co_await AppDialog::showToast(std::move(text));
}

QString loginCodeOf(const QString &registerType, const PhoneValue &phone, const QString &email)
{
    if (registerType == byEmail)
        return email.trimmed();
    // Inner spaces go too: dial code "+61" with number " 0412 361 789 " gives "+61-0412361789". A
    // leading 0 is kept.
    QString number = phone.number.trimmed();
    number.remove(QLatin1Char(' '));
    return phone.dialCode + QLatin1Char('-') + number;
}

QCoro::Task<> requestCode(CodeRequest code, Notify message)
{
    SmsCodeReq request;
    // By e-mail the phone may be missing; the empty PhoneValue merely fills the parameter, which
    // loginCodeOf does not read in that case.
    request.loginCode = loginCodeOf(code.registerType, code.phone.value_or(PhoneValue{}), code.email);
    request.type = code.registerType;
    std::optional<ApiResponse<BooleanResult>> answer;
    {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.verificationCode(std::move(request));
    }
    // A confirmed request ends silently; message is called for a refusal.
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
    // A reply counts as joined when it reports success, carries data and has a member code that is
    // not empty. A success without a code takes the refusal path below.
    if (answer->isSuccess() && answer->data && !answer->data->memberCode.value_or(QString()).isEmpty())
        co_return answer->data;
    logI(QStringLiteral("joining the loyalty programme was refused: ") + answer->message);
    const QString refusal = Texts::lookup(QStringLiteral("join_member_fail")) + QLatin1Char(':') + answer->message;
    co_await message(refusal);
    co_return std::nullopt;
}

QCoro::Task<std::optional<CustomerBrief>> store(CustomerBrief record, QString successKey, Notify message)
{
    std::optional<ApiResponse<CustomerBrief>> saved;
    {
        LoadingScope loading;
        CustomerDataService customers;
        saved = co_await customers.saveCustomer(std::move(record));
    }
    // A success without a record is treated as a failure too, because callers need the stored
    // customer.
    if (!saved->isSuccess() || !saved->data) {
        QString reason = saved->message;
        co_await message(std::move(reason));
        co_return std::nullopt;
    }
    QString done = Texts::lookup(successKey);
    co_await message(std::move(done));
    co_return saved->data;
}

QString storedTime(const QDateTime &time)
{
    // The time is converted to local before formatting, since the text carries no zone:
    // 09:05:07.040 local on 2 March 2024 gives "2024-03-02T09:05:07.040".
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace MemberJoin
