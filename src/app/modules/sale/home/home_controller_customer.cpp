#include "home_controller.h"

#include "common/logging/log_util.h"
#include "config/storage.h"
#include "dataservices/application/loyalty_data_service.h"

#include <stdexcept>

QStringList HomeController::splitByString(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        throw std::invalid_argument("分割字符串不能为空");
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + separator.size())};
}

QCoro::Task<> HomeController::initMemberCodeRule()
{
    const QString key = QStringLiteral("memberCodeRule");
    if (const std::optional<QString> stored = co_await Storage::instance().getString(key)) {
        if (const std::optional<Json> json = PosJson::tryParse(stored->toUtf8()); json && json->is_object())
            memberCodeRule = MemberCodeRuleDTO::fromJson(*json);
        else
            logI(QStringLiteral("stored member-code rule unreadable"));
    }
    LoyaltyDataService loyalty;
    const ApiResponse<MemberCodeRuleDTO> answer = co_await loyalty.getMemberCodeRule();
    // A failed fetch keeps the stored rule.
    if (!answer.isSuccess() || !answer.data)
        co_return;
    memberCodeRule = *answer.data;
    co_await Storage::instance().setString(key, QString::fromStdString(answer.data->toJson().dump()));
}
