#pragma once

#include "modules/framework/custom_table/custom_table_dialogs.h"

#include <QWidget>

class QLineEdit;

// The desktop dialog: name, rows and columns, "delete" when editing and
// "save". Closes its dialog with {action, name, rows, columns}.
class DesktopEditForm : public QWidget {
    Q_OBJECT
public:
    explicit DesktopEditForm(const DesktopFormValues &values, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *rowsField() const { return m_rows; }
    QLineEdit *columnsField() const { return m_columns; }

    // The form's checks, first failure first; closes the dialog when all pass.
    void save();
    void remove();
    // The message key of the first failed check, emptying the field it
    // names; empty when the texts pass.
    QString check();

private:
    QLineEdit *m_name;
    QLineEdit *m_rows;
    QLineEdit *m_columns;
};
