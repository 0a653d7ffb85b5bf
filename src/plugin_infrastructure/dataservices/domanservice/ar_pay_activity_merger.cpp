/*
 * Builds one payment list, the first source's entries leading and the second's appended where they
 * are new.
 */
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
    // Marks where the first list's entries end. Request ids are compared only before this point,
    // so second-list tenders 7 and 8 under one new request id both stay.
    const qsizetype carried = merged.size();
    for (const ArPayActivityBrief &candidate : *second) {
        // A candidate without an id equals no taken entry here; only its request id can rule it
        // out.
        const auto sameId = [&](const ArPayActivityBrief &taken) {
            return taken.payActivityID && taken.payActivityID == candidate.payActivityID;
        };
        const auto samePayment = [&](const ArPayActivityBrief &taken) {
            return sameId(taken) ||
                   taken.requestID.value_or(QString()) == candidate.requestID.value_or(QString());
        };
        const bool known = std::any_of(merged.cbegin(), merged.cbegin() + carried, samePayment) ||
                           std::any_of(merged.cbegin() + carried, merged.cend(), sameId);
        if (!known)
            merged.append(candidate);
    }
    return merged;
}
