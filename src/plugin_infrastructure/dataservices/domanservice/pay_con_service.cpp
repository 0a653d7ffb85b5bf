#include "pay_con_service.h"

#include "common/clock.h"
#include "common/pos_error.h"
#include "dataservices/pay_con_data_service.h"
#include "utils/time/time_text.h"

namespace {

QString midnightText(const QDate &date)
{
    return TimeText::localText(TimeText::localDateTime(date, QTime(0, 0)));
}

} // namespace

QCoro::Task<QString> PayConService::getDueDate(QString billDate, QString conditionCode)
{
    if (billDate.isEmpty())
        co_return midnightText(Clock::instance().nowLocal().date());
    if (conditionCode.isEmpty())
        co_return billDate;
    PayConDataService conditions;
    auto lookup =
        conditions.queryOneAsync(QStringLiteral("payConCode = ?"), std::nullopt,
                                 {Json(conditionCode)}, {.providerType = ProviderTypes::local});
    const ApiResponse<PayConBrief> found = co_await lookup;
    // A failed read is no missing condition: the bill must not silently fall due at once.
    if (!found.isSuccess())
        throw PosError(found.message);
    if (!found.data)
        co_return billDate;
    const PayConBrief &condition = *found.data;

    QDate date = TimeText::parse(billDate, TimeText::Zoneless::Local).toLocalTime().date();
    if (condition.toEndOfMonth)
        date = QDate(date.year(), date.month(), date.daysInMonth());
    // QDate::addMonths keeps the day where the new month has it, else takes its last.
    if (const qint64 months = condition.increaseMonths.value_or(0); months != 0)
        date = date.addMonths(int(months));
    if (const qint64 days = condition.increaseDays.value_or(0); days != 0)
        date = date.addDays(days);
    co_return midnightText(date);
}
