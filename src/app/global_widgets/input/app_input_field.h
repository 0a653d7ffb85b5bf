#pragma once

#include "core/theme/app_styles.h"

#include <QIcon>
#include <QLineEdit>
#include <QMargins>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

// The kinds of AppInputField.
enum class InputFields { text, number, password, customAlpha, customNumber };

// A line edit that selects its whole text on every tap, so the next key
// replaces the value.
class SelectAllLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

struct GenericTextfieldSettings {
    QString initialText{};
    std::optional<qreal> width{};
    QIcon icon{};
    // Shown after the text in place of the password eye; the field takes it over.
    QWidget *suffix = nullptr;
    QString suffixText{};
    QString hintText{};
    bool enabled = true;
    QColor fillColor{};
    std::optional<qreal> radius{};
    bool borderless = false;
    Qt::Alignment textAlign = Qt::AlignLeft;
    std::optional<TextStyle> style{};
    std::optional<QMargins> contentPadding{};
    std::function<void(const QString &)> onChanged{};
    std::function<void(const QString &)> onSubmitted{};
};

// The drawn field: outline, fill, hint, prefix icon, suffix or password eye
// and suffix text around one line edit. The look follows a theme change.
class GenericTextfield : public QWidget {
    Q_OBJECT
public:
    GenericTextfield(GenericTextfieldSettings settings, const QString &keyboardType,
                     bool obscureText, QWidget *parent = nullptr);

    SelectAllLineEdit *edit() const { return m_edit; }
    QToolButton *eye() const { return m_eye; }
    QLabel *suffixLabel() const { return m_suffixText; }
    bool obscured() const { return m_obscured; }
    void setObscured(bool obscured);
    // The fill actually drawn: transparent while disabled.
    QColor resolvedFill() const;

private:
    void restyle();

    GenericTextfieldSettings m_settings;
    SelectAllLineEdit *m_edit;
    QToolButton *m_eye = nullptr;
    QLabel *m_suffixText = nullptr;
    bool m_obscured;
};

// The standard input field: the kind picks the keyboard and the obscuring.
// Screens ask for the custom kinds while the on-screen keyboard is switched
// on; the field itself never reads that switch.
class AppInputField : public GenericTextfield {
    Q_OBJECT
public:
    static constexpr const char *alphaKeyboard = "QivNumberKeyboardText";
    static constexpr const char *numberKeyboard = "QivNumberKeyboardNumberNew";

    AppInputField(InputFields kind, GenericTextfieldSettings settings = {},
                  QWidget *parent = nullptr);

    InputFields kind() const { return m_kind; }
    QString text() const { return edit()->text(); }

private:
    InputFields m_kind;
};

// A line edit that drops a "$ " prefix and selects its whole text on a tap
// (the takings screens' amount cells).
class AutoSelectTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit AutoSelectTextField(QWidget *parent = nullptr);

    std::function<void()> onTap;
    std::function<void(const QString &)> onSubmitted;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
