#pragma once

#include <QWidget>

class QLineEdit;
class QLineEdit;

// The page-name dialog: a title with a close cross, the name field and
// "cancel" / "ok". Closes its dialog with the entered text, or with nothing.
class TextInputWidget : public QWidget {
    Q_OBJECT
public:
    TextInputWidget(const QString &title, const QString &text, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    // "ok": an empty name is refused with a message and the dialog stays.
    void submit();
    void cancel();

private:
    QLineEdit *m_field;
};

// The look of the editor's text fields: 12 inside, white or F4F5F6, an
// E2E2E2 outline with corner radius 8.
void textFieldInputDecoration(QLineEdit *field, bool white);
