#pragma once

#include "dataservices/model/framework/login_resp.h"
#include "modules/framework/configuration/configuration_validator.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class ConfigurationController;

// The configuration screen's messages, awaited by its controller; the
// screen shows them, tests write them down. Texts are already translated.
class ConfigurationDialogs {
public:
    virtual ~ConfigurationDialogs() = default;

    // Completes when the message is closed.
    virtual QCoro::Task<> message(QString text, QString title) = 0;
    virtual void toast(QString text) = 0;
    virtual void setLoading(bool shown) = 0;
    // The verification dialog's accepted user; nothing when closed.
    virtual QCoro::Task<std::optional<LoginResp>> verifyUser() = 0;
    // The registration dialog over the controller; completes when it closes.
    virtual QCoro::Task<> registration(ConfigurationController *controller) = 0;
    // The CCTV dialog, started with the values (never a password); its
    // checked values on "save", nothing on "cancel".
    virtual QCoro::Task<std::optional<CctvEntries>> cctvForm(CctvEntries start, bool passwordStored) = 0;
    // The node's access text for its clients; completes when it closes.
    virtual QCoro::Task<> nodePairing(QString exportText) = 0;

    // A yes/no question; true only when confirmed.
    virtual QCoro::Task<bool> confirm(QString text) = 0;

    // The application's dialogs and loading overlay.
    static std::shared_ptr<ConfigurationDialogs> onScreen();
};
