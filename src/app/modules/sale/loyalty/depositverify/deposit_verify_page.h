#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppButton;
class AppInputField;
class QLabel;

// The member's payment password for a payment from the stored deposit,
// checked with the loyalty backend; closes with true once it passed.
class DepositVerifyPage : public QWidget {
    Q_OBJECT
public:
    DepositVerifyPage(QString memberCode, qint64 amountInCents, QWidget *parent = nullptr);
    ~DepositVerifyPage() override;

    // True once verified; nothing when cancelled.
    static QCoro::Task<std::optional<bool>> show(QString memberCode, qint64 amountInCents);

    qint64 amountInCents() const { return m_amountInCents; }
    AppInputField *passwordField() const { return m_password; }
    QString errorText() const;
    bool verifying() const { return m_verifying; }

private:
    QCoro::Task<> verify();

    QString m_memberCode;
    qint64 m_amountInCents;
    AppInputField *m_password = nullptr;
    QLabel *m_error = nullptr;
    AppButton *m_confirm = nullptr;
    bool m_verifying = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
