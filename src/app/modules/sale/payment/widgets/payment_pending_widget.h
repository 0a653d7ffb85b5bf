#pragma once

#include "event_bus/event_bus_util.h"

#include <QWidget>

class Navigator;

// The full page a customer pays a QR purchase on: the payment link as a QR
// code. It closes its own route when the payment screen fires a
// ClosePageEvent for it, and only then.
class PaymentPendingWidget : public QWidget {
    Q_OBJECT
public:
    static inline const QString pageName = QStringLiteral("PaymentPendingWidget");

    explicit PaymentPendingWidget(QString qrContent, QWidget *parent = nullptr);

    const QString &qrContent() const { return m_qrContent; }

private:
    void onClosePage(const QString &name);

    QString m_qrContent;
    EventSubscription m_closeSubscription;
};
