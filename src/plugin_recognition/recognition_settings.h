#pragma once

#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The plug-in's own settings, as JSON under the preferences key "ai_settings".
struct RecognitionSettings {
    bool enabled = false;
    QString host = QStringLiteral("127.0.0.1");

    Json toJson() const;
    // Both keys with their kinds, else nothing: the defaults stay.
    static std::optional<RecognitionSettings> fromJson(const Json &json);

    static QCoro::Task<std::optional<RecognitionSettings>> load();
    static QCoro::Task<> save(RecognitionSettings settings);
};
