#pragma once

#include "event_bus/event_bus_util.h"

#include <QPointer>
#include <QWidget>

class Navigator;
class ScanCodeWidget;

// The full page a customer pays a QR purchase on: the payment link as a QR
// code. It closes its own route when the payment screen fires a
// ClosePageEvent for it, and only then.
class PaymentPendingWidget : public QWidget {
    Q_OBJECT
public:
    static inline const QString pageName = QStringLiteral("PaymentPendingWidget");

    explicit PaymentPendingWidget(QString qrContent, QWidget *parent = nullptr);

    const QString &qrContent() const { return m_qrContent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onClosePage(const QString &name);
    // As large as the column leaves room for, never below its design size.
    void fitCode();

    QString m_qrContent;
    QPointer<QWidget> m_body;
    QPointer<ScanCodeWidget> m_code;
    EventSubscription m_closeSubscription;
};
