#pragma once

#include "common/payment_ui_host.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace payment::corvessa {

// "Settings" of the cloud card terminal: the logo, a "Pairing Code" field,
// a "Test Mode" switch, Cancel and Pair. Pair with an empty code only shows
// the field's error.
class CorvessaPairingDialog final : public QObject {
    Q_OBJECT
public:
    static inline const QString emptyCodeText = QStringLiteral("Please enter valid PAIRING CODE");

    using PairAction = std::function<void(const QString &code, bool testMode)>;

    CorvessaPairingDialog(PairAction onPair, std::function<void()> onCancel);
    ~CorvessaPairingDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const { return m_entry && m_entry->isOpen(); }
    void close();
    // The dialog itself, for a status dialog opened over it.
    QWidget *content() const { return m_content; }

    void pair();
    void cancel();

    QLineEdit *codeField() const { return m_code; }
    QCheckBox *testModeSwitch() const { return m_testMode; }
    QString codeError() const { return m_error ? m_error->text() : QString(); }

private:
    PairAction m_onPair;
    std::function<void()> m_onCancel;
    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QWidget> m_content;
    QPointer<QLineEdit> m_code;
    QPointer<QCheckBox> m_testMode;
    QPointer<QLabel> m_error;
};

} // namespace payment::corvessa
