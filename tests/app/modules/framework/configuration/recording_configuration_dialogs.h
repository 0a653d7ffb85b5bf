#pragma once

#include "modules/framework/configuration/configuration_dialogs.h"

#include <QStringList>

#include <functional>

// Writes down the configuration screen's messages: "message <title>|<text>",
// "toast <text>"; the loading overlay as "loading on" / "loading off";
// "verify", "registration" and "pairing" for the other dialogs, "confirm
// <text>" for a question.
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

    // The user the verification accepts; nothing closes it unanswered.
    std::optional<LoginResp> user;
    // What the registration dialog does while open.
    std::function<QCoro::Task<>(ConfigurationController *)> onRegistration;

    QCoro::Task<std::optional<LoginResp>> verifyUser() override
    {
        shown << QStringLiteral("verify");
        co_return user;
    }
    QCoro::Task<> registration(ConfigurationController *controller) override
    {
        shown << QStringLiteral("registration");
        if (onRegistration)
            co_await onRegistration(controller);
    }

    // The CCTV dialog's answer; what it was started with.
    std::optional<CctvEntries> cctvAnswer;
    CctvEntries cctvStart;
    bool cctvPasswordStored = false;
    QCoro::Task<std::optional<CctvEntries>> cctvForm(CctvEntries start, bool passwordStored) override
    {
        shown << QStringLiteral("cctv");
        cctvStart = start;
        cctvPasswordStored = passwordStored;
        co_return cctvAnswer;
    }

    // The answer to every question, written down as "confirm <text>".
    bool confirmAnswer = true;
    QCoro::Task<bool> confirm(QString text) override
    {
        shown << QStringLiteral("confirm ") + text;
        co_return confirmAnswer;
    }

    // The texts the pairing dialog showed.
    QStringList pairingTexts;
    QCoro::Task<> nodePairing(QString exportText) override
    {
        shown << QStringLiteral("pairing");
        pairingTexts << exportText;
        co_return;
    }

    QStringList messages() const { return shown.filter(QRegularExpression(QStringLiteral("^(message|toast) "))); }
};
