#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class DigitKeyboard;
class QLabel;

// The opening count of the till: an amount on the number pad; "ok" stores
// it as the till's opening declaration, so the next start asks nothing.
class CashDeclarationOpeningDialog : public QWidget {
    Q_OBJECT
public:
    CashDeclarationOpeningDialog(const QString &title, const QString &label, QWidget *parent = nullptr);
    ~CashDeclarationOpeningDialog() override;

    // Completes when the dialog closes, stored or cancelled; only its
    // buttons close it.
    static QCoro::Task<> show(QString title, QString label);

    DigitKeyboard *pad() const { return m_pad; }
    QString errorText() const;

private:
    QCoro::Task<> submit(QString amountText);

    DigitKeyboard *m_pad = nullptr;
    QLabel *m_error = nullptr;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The closing count. Submitting it is not built yet: it answers 0 for
// "cancel" and 2 for "exit_temp" (leaving without a closing declaration).
class CashDeclarationClosingDialog : public QWidget {
    Q_OBJECT
public:
    CashDeclarationClosingDialog(const QString &title, const QString &label, QWidget *parent = nullptr);

    static QCoro::Task<int> show(QString title, QString label);
};
