#pragma once

#include "global_widgets/buttons/qiv_scaffold.h"

#include <QPointer>
#include <QWidget>

class AppInputField;
class ButtonSelect;
class ConnectivityWidget;
class LoginController;
class LoginIconButton;
class PinInputWidget;
class QAbstractButton;
class QComboBox;
class QLabel;
class QStackedWidget;
class QVariantAnimation;

// The password form: user name and password over "clean" and "login".
class PasswordInputWidget : public QWidget {
    Q_OBJECT
public:
    explicit PasswordInputWidget(LoginController *controller, QWidget *parent = nullptr);
    AppInputField *userField() const { return m_user; }
    AppInputField *passwordField() const { return m_password; }
    // The controller's two fields, into the form (the last user name at start).
    void pull();
    void submit();

private:
    QPointer<LoginController> m_controller;
    AppInputField *m_user;
    AppInputField *m_password;
};

// The form area: the switch between the two forms and the cross-fade.
class LoginScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreenWidget(LoginController *controller, QWidget *parent = nullptr);

    LoginIconButton *formSwitch() const { return m_switch; }
    QWidget *switchBlank() const { return m_blank; }
    PasswordInputWidget *passwordForm() const { return m_password; }
    PinInputWidget *pinGrid() const { return m_pin; }
    // The form in front once the fade has ended.
    QWidget *shownForm() const;
    void follow();

    // 500 ms; tests set 0.
    static void setFadeDuration(int msecs);
    static int fadeDuration();

private:
    void switchForm();
    void fadeTo(QWidget *form);

    QPointer<LoginController> m_controller;
    LoginIconButton *m_switch;
    QWidget *m_blank;
    QStackedWidget *m_forms;
    PasswordInputWidget *m_password;
    PinInputWidget *m_pin;
    QPointer<QVariantAnimation> m_fade;
};

// "/login". The page is its own scaffold, so that it paints itself.
class LoginPage : public QivScaffold {
    Q_OBJECT
public:
    explicit LoginPage(LoginController *controller, QWidget *parent = nullptr);

    LoginController *controller() const { return m_controller; }
    LoginScreenWidget *screen() const { return m_screen; }
    QWidget *tabRow() const { return m_tabRow; }
    QAbstractButton *tab(int index) const;
    QAbstractButton *settingsButton() const;
    QLabel *footLabel() const { return m_foot; }
    QWidget *updateIcon() const { return m_update; }
    ButtonSelect *languageButtons() const { return m_languages; }
    QComboBox *languageList() const { return m_languageList; }

    // The entry the language choice shows for a language code.
    static QString languageEntry(const QString &language);
    // The code a chosen entry switches to.
    static QString languageCode(const QString &entry);

    // The settings button's way: verification first on a configured terminal.
    void openConfiguration();

    // The create-PIN pad that a password sign-in offers, on the PIN pad widget.
    static void installCreatePinPad();

private:
    static QivScaffoldSettings frameSettings();
    void buildHeader();
    QWidget *buildTabs();
    QWidget *buildFoot();
    void refreshTabs();
    void refreshFoot();
    void retranslate();

    QPointer<LoginController> m_controller;
    QWidget *m_body = nullptr;
    QLabel *m_title = nullptr;
    ButtonSelect *m_languages = nullptr;
    QComboBox *m_languageList = nullptr;
    ConnectivityWidget *m_connectivity = nullptr;
    LoginIconButton *m_settings = nullptr;
    QWidget *m_tabRow = nullptr;
    QList<QAbstractButton *> m_tabs;
    LoginScreenWidget *m_screen = nullptr;
    QLabel *m_foot = nullptr;
    QWidget *m_update = nullptr;
};
