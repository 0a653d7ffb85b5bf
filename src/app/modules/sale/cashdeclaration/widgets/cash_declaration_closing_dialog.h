#pragma once

#include "modules/sale/cashdeclaration/cash_declaration_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class CashCountForm;

// The closing count: "submit" stores it unfinished and shows the closing
// result; 0 for "cancel", 1 once submitted and the result closed, 2 for
// leaving without a count ("exit_temp").
class CashDeclarationClosingDialog : public QWidget {
    Q_OBJECT
public:
    CashDeclarationClosingDialog(const QString &title, const QString &amountLabel, QWidget *parent = nullptr);

    static QCoro::Task<int> show(QString title, QString amountLabel);

    CashCountForm *countForm() const { return m_form; }
    CashDeclarationController &controller() const { return *m_binding; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> submit();

    CashDeclarationBinding m_binding;
    CashCountForm *m_form = nullptr;
    bool m_shown = false;
    std::shared_ptr<bool> m_saving = std::make_shared<bool>(false);
};
