#pragma once

#include "modules/framework/configuration/configuration_dialogs.h"

#include <QStringList>

// Writes down the configuration screen's messages: "message <title>|<text>",
// "toast <text>"; the loading overlay as "loading on" / "loading off".
class RecordingConfigurationDialogs : public ConfigurationDialogs {
public:
    QStringList shown;

    QCoro::Task<> message(QString text, QString title) override
    {
        shown << QStringLiteral("message %1|%2").arg(title, text);
        co_return;
    }
    void toast(QString text) override { shown << QStringLiteral("toast ") + text; }
    void setLoading(bool on) override { shown << (on ? QStringLiteral("loading on") : QStringLiteral("loading off")); }

    QStringList messages() const { return shown.filter(QRegularExpression(QStringLiteral("^(message|toast) "))); }
};
