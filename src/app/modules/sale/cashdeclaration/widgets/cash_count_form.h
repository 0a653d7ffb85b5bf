#pragma once

#include "modules/sale/cashdeclaration/cash_declaration_controller.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <array>
#include <vector>

class AppButton;
class AppInputField;
class QLabel;

// The count at the top of every declaration dialog: the drawer's cash typed
// as one amount, or counted note by note in the grid.
class CashCountForm : public QWidget {
    Q_OBJECT
public:
    CashCountForm(Decimal initialAmount, const QString &title, const QString &amountLabel,
                  QWidget *parent = nullptr);

    CashDeclarationController &controller() const { return *m_binding; }
    AppInputField *amountField() const { return m_amount; }
    // In the order of CashDenominations::all().
    AppInputField *countField(int index) const { return m_counts[size_t(index)]; }
    AppButton *drawerButton() const { return m_drawer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void amountEdited(const QString &text);

    CashDeclarationBinding m_binding;
    Decimal m_initialAmount;
    bool m_started = false;
    AppInputField *m_amount = nullptr;
    AppButton *m_drawer = nullptr;
    std::array<AppInputField *, CashDenominations::count> m_counts{};
    std::vector<QPropertyNotifier> m_watches;
};
