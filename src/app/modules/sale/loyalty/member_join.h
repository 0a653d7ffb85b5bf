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

// The toast key that stops a code request, or empty when it may go: by
// mobile a number the form accepts, by e-mail an address.
QString codeRequestRefusal(const QString &registerType, const std::optional<PhoneValue> &phone,
                           bool formValid, const QString &email);
// "+61-0412361789" by mobile, the trimmed address by e-mail.
QString loginCodeOf(const QString &registerType, const PhoneValue &phone, const QString &email);

// Asks for a code under the loading overlay; a refusal or failure is told.
QCoro::Task<> requestCode(QString registerType, QString loginCode, Notify message);

// Joins the record as a member: the reply's member on success; on a refusal
// "join_member_fail", ":" and the reason are told and nothing is answered.
QCoro::Task<std::optional<MemberBrief>> join(CustomerBrief record, QString verifyCode,
                                             QString hardwareCode, QString registerType,
                                             Notify message);

// "yyyy-MM-ddTHH:mm:ss.zzz", local, no zone: the form customers are stored in.
QString storedTime(const QDateTime &time);

} // namespace MemberJoin
