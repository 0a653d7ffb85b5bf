#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// Edits one text (an order note, a custom product name) and closes its
// dialog with a QString: the edited text on "ok", the initial one on
// "cancel". Shown through AppDialog::show.
class TextInputForm : public QWidget {
    Q_OBJECT
public:
    TextInputForm(const QString &title, const QString &initialText, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }

private:
    QString m_initialText;
    QLineEdit *m_edit;
};
