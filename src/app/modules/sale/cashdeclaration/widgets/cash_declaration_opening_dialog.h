#pragma once

#include "modules/sale/cashdeclaration/cash_declaration_controller.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class AppInputField;
class CashCountForm;
class QLabel;

// The opening count of the till, with the cash the last closing left in the
// drawer, the total, the start time and the notes; "submit" stores it.
class CashDeclarationOpeningDialog : public QWidget {
    Q_OBJECT
public:
    CashDeclarationOpeningDialog(const QString &title, const QString &amountLabel, QWidget *parent = nullptr);

    // Completes when the dialog closes, stored or cancelled; only its
    // buttons close it.
    static QCoro::Task<> show(QString title, QString amountLabel);

    CashCountForm *countForm() const { return m_form; }
    CashDeclarationController &controller() const { return *m_binding; }

private:
    QCoro::Task<> submit();

    CashDeclarationBinding m_binding;
    CashCountForm *m_form = nullptr;
    QLabel *m_cashIn = nullptr;
    QLabel *m_total = nullptr;
    AppInputField *m_notes = nullptr;
    // Shared, so that a save the dialog outlives not still holds it.
    std::shared_ptr<bool> m_saving = std::make_shared<bool>(false);
    std::vector<QPropertyNotifier> m_watches;
};
