#pragma once

#include "data/common/latest_search.h"
#include "data/common/record_fields.h"

#include <QStringList>

#include <optional>

// The products' paged pull: a latest-update search with the terminal's sales
// channels and a switch for the extension information.
class MaterialLatestSearch : public JsonRecord<MaterialLatestSearch, LatestSearch> {
public:
    // No sender sets these two; they are written as null.
    std::optional<bool> showOnPos;
    std::optional<bool> stopFlag;
    bool withExtendInfo = false;
    std::optional<QStringList> channelCodes;
    // Sent when the terminal has no bound channel codes.
    std::optional<QStringList> channelIdentityCodes;

    // The terminal's bound channel codes, and its sales-channel identity
    // codes when it has none; the server node asks for every channel. The
    // values are the device settings' of the same names.
    void setChannelLists(bool asServerNode, const std::optional<QStringList> &bindChannels,
                         const std::optional<QStringList> &salesChannels);

    static const RecordSchema<MaterialLatestSearch> &schema();
};

// The rows that belong to a list of products.
class MaterialRelateSearch : public JsonRecord<MaterialRelateSearch> {
public:
    // Never sent: always written as null.
    std::optional<QString> userCode;
    std::optional<QString> deptCode;
    QStringList materialCodes;
    bool withExtendInfo = true;

    static const RecordSchema<MaterialRelateSearch> &schema();
};

// Products of a department, for the local queries of the price engine.
class MaterialRelateKeyQuery : public JsonRecord<MaterialRelateKeyQuery> {
public:
    QStringList materialCodes;
    std::optional<QString> deptCode;

    static const RecordSchema<MaterialRelateKeyQuery> &schema();
};

class MaterialCodesQuery : public JsonRecord<MaterialCodesQuery> {
public:
    QStringList materialCodes;

    static const RecordSchema<MaterialCodesQuery> &schema();
};

extern template class RecordSchema<MaterialLatestSearch>;
extern template class RecordSchema<MaterialRelateSearch>;
extern template class RecordSchema<MaterialRelateKeyQuery>;
extern template class RecordSchema<MaterialCodesQuery>;
