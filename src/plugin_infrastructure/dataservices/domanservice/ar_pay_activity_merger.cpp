#include "ar_pay_activity_merger.h"

#include <algorithm>

QList<ArPayActivityBrief>
ArPayActivityMerger::merge(const std::optional<QList<ArPayActivityBrief>> &first,
                           const std::optional<QList<ArPayActivityBrief>> &second)
{
    QList<ArPayActivityBrief> merged;
    if (first)
        std::copy_if(first->cbegin(), first->cend(), std::back_inserter(merged),
                     [](const ArPayActivityBrief &a) { return a.payActivityID.has_value(); });
    if (!second)
        return merged;
    for (const ArPayActivityBrief &candidate : *second) {
        const bool known = std::any_of(merged.cbegin(), merged.cend(), [&](const auto &taken) {
            return taken.payActivityID &&
                   (taken.payActivityID == candidate.payActivityID ||
                    taken.requestID.value_or(QString()) == candidate.requestID.value_or(QString()));
        });
        if (!known)
            merged.append(candidate);
    }
    return merged;
}
