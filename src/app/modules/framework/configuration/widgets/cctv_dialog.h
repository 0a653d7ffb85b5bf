#pragma once

#include "modules/framework/configuration/configuration_validator.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QComboBox;
class AppInputField;

// "cctv_settings": path, address, channel 1-16, user and password. The
// password field starts empty; with one stored, empty keeps it. "save"
// closes with the checked values, each refusal shown under its field.
class CctvDialog : public QWidget {
    Q_OBJECT
public:
    CctvDialog(CctvEntries start, bool passwordStored, QWidget *parent = nullptr);

    // Opens the dialog; a tap outside does not close it.
    static QCoro::Task<std::optional<CctvEntries>> show(CctvEntries start, bool passwordStored);

    CctvEntries entries() const;
    // Checks the form, shows the first refusal; true when every field passed.
    bool check();

private:
    AppInputField *m_path;
    AppInputField *m_ip;
    QComboBox *m_channel;
    AppInputField *m_user;
    AppInputField *m_password;
    QLabel *m_pathError;
    QLabel *m_ipError;
    QLabel *m_userError;
    QLabel *m_passwordError;
    bool m_passwordStored;
};
