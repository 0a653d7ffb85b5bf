#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The one object a shown page's script reaches over the web channel.
class WebPageBridge : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString &text)>;

    explicit WebPageBridge(Receiver receiver, QObject *parent = nullptr)
        : QObject(parent)
        , m_receiver(std::move(receiver))
    {
    }

    Q_INVOKABLE void postMessage(const QString &text)
    {
        if (m_receiver)
            m_receiver(text);
    }

private:
    Receiver m_receiver;
};
