#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

// The cloud's record of the newest published version of the application.
class AppInfo : public JsonRecord<AppInfo> {
public:
    std::optional<bool> isForce;
    std::optional<bool> hasUpdate;
    std::optional<bool> isIgnorable;
    std::optional<QString> versionCode;
    std::optional<QString> versionName;
    std::optional<QString> updateLog;
    std::optional<QString> apkUrl;
    std::optional<qint64> apkSize;

    static const RecordSchema<AppInfo> &schema();
};

extern template class RecordSchema<AppInfo>;
