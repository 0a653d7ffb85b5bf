#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Due dates of bills from the customer's payment condition. Holds nothing;
// make one where it is needed.
class PayConService {
public:
    // The bill date moved by the condition "conditionCode" of the local
    // table: to the end of its month, then by whole months (the day kept, at
    // most the new month's last), then by days; answered as the date's
    // midnight ("2024-06-30T00:00:00.000"). An empty bill date answers today;
    // an empty or unknown condition answers the bill date unchanged. Throws
    // PosError when a non-empty bill date is not a date.
    [[nodiscard]] QCoro::Task<QString> getDueDate(QString billDate, QString conditionCode);
};
