#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

// What the shell sends to the customer display. A stand-in until the display
// channel lands: it keeps every message it was given, in order.
class SecondSendService {
public:
    struct Sent {
        QString code;
        Json data;
    };

    static inline const QString backIdleCode = QStringLiteral("20001");

    virtual ~SecondSendService() = default;

    virtual void sendAdInfo(Json images);
    virtual void sendProfile(QString deptName, QString locale);
    virtual void sendBackIdle();
    virtual void sendAccSettingsInfo(Json accSettings);

    const QList<Sent> &sent() const { return m_sent; }

    // The registered one, made on first use.
    static SecondSendService &instance();

private:
    QList<Sent> m_sent;
};
