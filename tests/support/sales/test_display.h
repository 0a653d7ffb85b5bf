/*
 * Stands in for the customer display: building a TestDisplay gives the WindowsCDSService singleton
 * one fake screen and its own window opener, then opens the display at once. Each window holds
 * both ends of a channel in this process, so a text given to deliver leaves through the server's
 * channel, returns through the client and lands as a parsed envelope in one shared list. Arrival
 * needs the event loop, so a test calls waitForEnvelopes before it reads the list.
 */
#pragma once

#include "common/json.h"
#include "common/service_locator.h"
#include "data/services/second_screen/display_channel.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "config/shell_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <memory>

// The customer display as a test sees it: in place of the display process,
// a client joins the cashier's channel with the channel's own token and
// records every envelope that arrives, in order.
class TestDisplay {
public:
    struct Envelope {
        QString code;
        // The data text inside the envelope: a JSON payload, or "back".
        QString data;
    };

    TestDisplay()
    {
        auto settings = std::make_shared<ShellSettings>();
        settings->customerDisplayId = [] { return QStringLiteral("1"); };
        ServiceLocator::put<ShellSettings>(settings);
        WindowsCDSService &display = WindowsCDSService::instance();
        display.setScreenLister([] { return QList<QRect>{QRect(0, 0, 1194, 834)}; });
        // The opener reaches the list and the flag through this, so the destructor has to take it
        // back from the singleton. The windows get shared pointers and may outlive this object.
        display.setWindowOpener([this](const QString &, const QRect &) {
            return std::make_unique<ChannelWindow>(m_received, m_gone);
        });
        display.showWindowsSubScreen();
    }
    ~TestDisplay()
    {
        WindowsCDSService &display = WindowsCDSService::instance();
        display.closeWindowsSubScreen();
        // Windows the service still keeps stop taking messages with it.
        *m_gone = true;
        display.setWindowOpener({});
        display.setScreenLister({});
    }
    TestDisplay(const TestDisplay &) = delete;
    TestDisplay &operator=(const TestDisplay &) = delete;

    // Runs the loop until count envelopes have arrived; a generous limit,
    // never a measured time.
    bool waitForEnvelopes(int count, int limitMs = 10000)
    {
        // Asks for at least count: with 3 envelopes in the list, a wait for 2 succeeds at once,
        // without running the loop. Since the total counts from construction, a test waiting for
        // new envelopes adds those it already has.
        QElapsedTimer timer;
        timer.start();
        while (m_received->size() < count) {
            if (timer.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }

    const QList<Envelope> &envelopes() const { return *m_received; }
    QStringList codes() const
    {
        QStringList list;
        for (const Envelope &envelope : *m_received)
            list.append(envelope.code);
        return list;
    }
    // Needs an envelope in the list and JSON as its data; the plain text "back" is not JSON.
    Json lastPayload() const { return Json::parse(m_received->last().data.toStdString()); }

private:
    class ChannelWindow : public WindowsCDSService::DisplayWindow {
    public:
        ChannelWindow(std::shared_ptr<QList<Envelope>> received, std::shared_ptr<bool> gone)
            : m_gone(std::move(gone))
        {
            // Order matters: the client below needs the server's name and the token of a channel
            // already open.
            m_server.ensureListening();
            m_channel = m_server.open();
            m_client = std::make_unique<DisplayChannelClient>(
                m_server.serverName(), m_channel->token(), [received](const QString &line) {
                    const Json envelope = Json::parse(line.toStdString());
                    // A missing code or data becomes an empty string, so the envelope still counts
                    // as arrived.
                    received->append({QString::fromStdString(envelope.value("code", std::string())),
                                      QString::fromStdString(envelope.value("data", std::string()))});
                });
            m_client->connectToParent();
        }
        bool ended() const override { return *m_gone; }
        void close() override
        {
            if (m_channel)
                m_channel->close();
        }
        void deliver(const QString &text) override
        {
            if (m_channel && !*m_gone)
                m_channel->send(text);
        }

    private:
        std::shared_ptr<bool> m_gone;
        DisplayChannelServer m_server;
        // A QPointer turns null once the channel is deleted, hence the checks before close and
        // send.
        QPointer<DisplayChannel> m_channel;
        // Declared last, so destroyed first: the client goes before the server it talks to.
        std::unique_ptr<DisplayChannelClient> m_client;
    };

    std::shared_ptr<QList<Envelope>> m_received = std::make_shared<QList<Envelope>>();
    std::shared_ptr<bool> m_gone = std::make_shared<bool>(false);
};
