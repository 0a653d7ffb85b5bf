#pragma once

#include "global_widgets/phone_input/phone_number.h"

#include "data/basic/customer_brief.h"
#include "dataservices/model/loyalty/member_brief.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the customer edit and the member registration share: the checks
// before a code is asked for or a member joins, the code request and the
// join itself, each against the loyalty backend.
namespace MemberJoin {

using Notify = std::function<QCoro::Task<>(QString)>;

inline const QString byMobile = QStringLiteral("mobile");
inline const QString byEmail = QStringLiteral("email");

using Toast = std::function<QCoro::Task<>(QString)>;

// What a code request goes by.
struct CodeRequest {
    QString registerType;
    std::optional<PhoneValue> phone;
    // The form's verdict on the phone number.
    bool formValid = false;
    QString email;
};

// The toast key that stops a code request, or empty when it may go: by
// mobile a number the form accepts, by e-mail an address.
QString codeRequestRefusal(const CodeRequest &request);
// A tap on "send_code": a refusal is told and stops the countdown; during a
// countdown nothing is sent again.
bool tapSendCode(const CodeRequest &request, bool counting, Notify message, Toast toastHook);
// The value's number held to its country's lengths, as the phone input
// checks it; no value passes.
bool phoneAccepted(const std::optional<PhoneValue> &phone);
// The text of the key as a toast, through the hook when one is set.
QCoro::Task<> toast(Toast hook, QString key);

// "+61-0412361789" by mobile, the trimmed address by e-mail.
QString loginCodeOf(const QString &registerType, const PhoneValue &phone, const QString &email);

// Asks for a code under the loading overlay; a refusal or failure is told.
QCoro::Task<> requestCode(CodeRequest request, Notify message);

// Joins the record as a member: the reply's member on success; on a refusal
// "join_member_fail", ":" and the reason are told and nothing is answered.
QCoro::Task<std::optional<MemberBrief>> join(CustomerBrief record, QString verifyCode,
                                             QString hardwareCode, QString registerType,
                                             Notify message);

// Saves the customer locally under the loading overlay, then tells the
// success text of the key; a failure tells its reason and answers nothing.
QCoro::Task<std::optional<CustomerBrief>> store(CustomerBrief record, QString successKey, Notify message);

// "yyyy-MM-ddTHH:mm:ss.zzz", local, no zone: the form customers are stored in.
QString storedTime(const QDateTime &time);

} // namespace MemberJoin
