#pragma once

#include "data/business/ar_pay_activity_brief.h"

#include <QList>

#include <optional>

// Joins a document's payment activities from two sources without doubles.
class ArPayActivityMerger {
public:
    // The first list's activities that have an id, then each of the second's
    // unless one of those shares its id or its request id (two empty request
    // ids count as the same), or one taken before has its id. The tenders of
    // one payment share its request id: all of them are kept. Callers pass
    // what the document carries first and what was read second.
    static QList<ArPayActivityBrief> merge(const std::optional<QList<ArPayActivityBrief>> &first,
                                           const std::optional<QList<ArPayActivityBrief>> &second);
};
