#pragma once

#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class AppButton;
class AppInputField;
class CashfloatController;
class QLabel;
class SalesDialogs;

// The cash in and out form: a direction, an amount (two decimals, or the
// calculator's count), a note; "ok" stores it once and offers its ticket,
// "log" lists the day, and the drawer opens from its header.
class CashFloatForm : public QWidget {
    Q_OBJECT
public:
    explicit CashFloatForm(std::shared_ptr<SalesDialogs> dialogs = nullptr, QWidget *parent = nullptr);

    // Opens the form and returns at once; throws when it cannot be built.
    static void open();
    // Completes when the form closes.
    static QCoro::Task<> show(std::shared_ptr<SalesDialogs> dialogs = nullptr);

    CashfloatController &controller() const { return *m_controller; }
    bool cashOut() const { return m_cashOut.value(); }
    AppInputField *amountField() const { return m_amount; }
    AppInputField *notesField() const { return m_notes; }
    QLabel *signText() const { return m_sign; }
    QLabel *currencyMark() const { return m_currency; }

    QCoro::Task<> ok();
    QCoro::Task<> openCalculator();
    QCoro::Task<> log();

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();
    void showDirection();
    void lock(bool locked);

    CashfloatController *m_controller = nullptr;
    QProperty<bool> m_cashOut{false};
    // Set once the entry is done: a second tap that lands before the form is
    // gone asks nothing again.
    bool m_finished = false;
    QPropertyNotifier m_directionShown;
    QPropertyNotifier m_lockShown;
    AppButton *m_in = nullptr;
    AppButton *m_out = nullptr;
    AppButton *m_calculator = nullptr;
    QLabel *m_sign = nullptr;
    QLabel *m_currency = nullptr;
    AppInputField *m_amount = nullptr;
    AppInputField *m_notes = nullptr;
};
