#pragma once

#include "dataservices/model/framework/login_resp.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The verification dialog's controller, one per opening: checks a user
// against the cloud without signing anybody in on the terminal.
class VerifyController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VerifyController() override;

    // How the dialog ends: with the verified user, or nothing after "back".
    std::function<void(std::optional<LoginResp>)> closeWith;

    // The texts as typed; a refusal keeps the dialog open.
    QCoro::Task<> verifyUser(QString user, QString password);
    void back();

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
