#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppInputField;
class QScrollArea;

struct AppDialogFormSettings {
    // Unset: 620 w by 400 h.
    std::optional<qreal> width{};
    std::optional<qreal> height{};
    bool hideDivider = false;
};

// The shared layout of the form dialogs: a header, a divider, a scrolling
// body and the action row, in a box of fixed size.
class AppDialogForm : public QWidget {
    Q_OBJECT
public:
    // Takes header, body and footer over; footer is the caller's row.
    AppDialogForm(QWidget *header, QWidget *body, QWidget *footer,
                  AppDialogFormSettings settings = {}, QWidget *parent = nullptr);

    QScrollArea *bodyArea() const { return m_scroll; }
    QWidget *divider() const { return m_divider; }

private:
    QScrollArea *m_scroll;
    QWidget *m_divider = nullptr;
};

// One line of text handed to a check that decides whether the dialog may
// close (a product code keyed in). Shown through AppDialog::show.
class InputDialogForm : public QWidget {
    Q_OBJECT
public:
    using SubmitCheck = std::function<QCoro::Task<bool>(QString)>;

    InputDialogForm(const QString &title, SubmitCheck check, QWidget *parent = nullptr);

    AppInputField *field() const { return m_field; }
    // "ok" and Enter: asks the check; closes when it answers true.
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> runCheck(QString text);

    SubmitCheck m_check;
    AppInputField *m_field;
    bool m_checking = false;
};

// The standard syntax of one e-mail address: a local part, "@", and a
// domain name or a bracketed address literal, under 255 characters.
bool isValidEmailAddress(const QString &text);

// Asks for an e-mail address and closes only with a valid one. Shown
// through AppDialog::show; closes with the address as a QString.
class EmailDialogWidget : public QWidget {
    Q_OBJECT
public:
    explicit EmailDialogWidget(const QString &startAddress = {}, QWidget *parent = nullptr);

    AppInputField *field() const { return m_field; }

private:
    void confirm();

    AppInputField *m_field;
};
