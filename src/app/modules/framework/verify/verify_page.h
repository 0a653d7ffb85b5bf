#pragma once

#include "dataservices/model/framework/login_resp.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AppInputField;
class VerifyController;

// The verification view: user name and password checked against the cloud
// without signing anybody in here.
class UserVerifyScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit UserVerifyScreenWidget(VerifyController *controller, QWidget *parent = nullptr);

    AppInputField *userField() const { return m_user; }
    AppInputField *passwordField() const { return m_password; }
    void clean();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VerifyController *m_controller;
    AppInputField *m_user;
    AppInputField *m_password;
};

// The dialog of the verification view, with a controller of its own for
// each opening.
class VerifyPage {
public:
    // The verified user's login record, or nothing after "back".
    static QCoro::Task<std::optional<LoginResp>> show();
};
