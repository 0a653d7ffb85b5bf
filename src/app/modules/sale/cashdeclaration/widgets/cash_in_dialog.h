#pragma once

#include "modules/sale/cashdeclaration/cash_declaration_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class CashCountForm;

// The cash left in the drawer for the next opening, counted at the end of a
// closing. "closing_no_cash_in" leaves none (answer 2); "confirm" keeps the
// count.
class CashInDialog : public QWidget {
    Q_OBJECT
public:
    CashInDialog(Decimal initialAmount, const QString &title, const QString &amountLabel, QString requestID,
                 QWidget *parent = nullptr);

    // 2 after "closing_no_cash_in"; none after "confirm".
    static QCoro::Task<std::optional<int>> show(Decimal initialAmount, QString title, QString amountLabel,
                                                QString requestID);

    CashCountForm *countForm() const { return m_form; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    CashDeclarationBinding m_binding;
    QString m_requestID;
    CashCountForm *m_form = nullptr;
    bool m_shown = false;
};
