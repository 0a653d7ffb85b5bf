#pragma once

#include "modules/sale/cashdeclaration/cash_declaration_controller.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class AppInputField;
class QLabel;

// The closing result: the cash expected and how it is made up, the counted
// cash and the difference, and the notes. "exit_session" finishes the
// declaration (after an optional cash-in) and answers 2; "exit_temp" leaves
// it unfinished, also 2.
class CashDeclarationClosingMain : public QWidget {
    Q_OBJECT
public:
    explicit CashDeclarationClosingMain(QString requestID, QWidget *parent = nullptr);

    static QCoro::Task<int> show(QString requestID);

    CashDeclarationController &controller() const { return *m_binding; }
    QLabel *value(const char *name) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> exitSession();
    void showSummary();

    CashDeclarationBinding m_binding;
    QString m_requestID;
    AppInputField *m_notes = nullptr;
    bool m_shown = false;
    std::shared_ptr<bool> m_saving = std::make_shared<bool>(false);
    std::vector<QPropertyNotifier> m_watches;
};
