#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace payment {

// One modal entry the host opened: closing it closes exactly that entry.
class PaymentUiEntry : public QObject {
    Q_OBJECT
public:
    ~PaymentUiEntry() override = default;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

signals:
    // Once, however the entry was closed.
    void finished();
};

// Where the plug-in's own dialogs are shown. The application implements it
// on its overlay layer; tests use a host that lists the open entries.
class PaymentUiHost {
public:
    virtual ~PaymentUiHost() = default;

    // Set true on a content widget that asks for the whole window (a status
    // screen rather than a dialog).
    static constexpr const char *fullWindowProperty = "paymentFullWindow";

    // A modal entry over the page that a tap outside does not close. The
    // host takes the content widget.
    virtual std::shared_ptr<PaymentUiEntry> openModal(QPointer<QWidget> context,
                                                      QWidget *content) = 0;
    virtual void showLoading(const QString &message) = 0;
    virtual void dismissLoading() = 0;
    // Where a page's floating content goes.
    virtual QWidget *overlayParent(QPointer<QWidget> page) = 0;
};

// Registered once at start-up; none until then.
void setPaymentUiHost(PaymentUiHost *host);
PaymentUiHost *paymentUiHost();

} // namespace payment
