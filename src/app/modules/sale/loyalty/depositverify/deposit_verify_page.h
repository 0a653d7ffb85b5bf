#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PinField;

// The member's payment password for a payment from the stored deposit,
// checked with the loyalty backend; closes with true once it passed. The
// sixth character typed (or scanned) sends it; after every attempt the
// field is empty again.
class DepositVerifyPage : public QWidget {
    Q_OBJECT
public:
    DepositVerifyPage(QString memberCode, qint64 amountInCents, QWidget *parent = nullptr);
    ~DepositVerifyPage() override;

    // True once verified; nothing (or false) when closed by its close icon.
    static QCoro::Task<std::optional<bool>> show(QString memberCode, qint64 amountInCents);

    qint64 amountInCents() const { return m_amountInCents; }
    PinField *passwordField() const { return m_password; }
    bool verifying() const { return m_verifying; }
    // A code the scanner sent: only one of the field's length replaces it.
    void takeScan(const QString &code);

    QCoro::Task<> paymentVerify(QString password);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_memberCode;
    qint64 m_amountInCents;
    PinField *m_password = nullptr;
    bool m_verifying = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
