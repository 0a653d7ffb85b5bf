#pragma once

#include "common/clock.h"
#include "common/json.h"
#include "models/get_txn_response.h"
#include "models/trans_response.h"
#include "models/web_bridge_records.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

#include <QProgressBar>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace payment {

// A transaction result a page reported: a purchase's or a refund's.
using PageTxnResult = std::variant<PurchaseResponse, RefundResponse>;

// What one use of a page does with its answers; a hook not given does
// nothing. Every resetState replaces all of them.
struct PageHooks {
    std::optional<bool> canGoBack;
    std::function<void(std::optional<PageTxnResult>)> txnCallback;
    std::function<void(std::optional<GetTxnResponse>)> getTxnCallback;
    std::function<void(SettlementResponse)> settleCallback;
    std::function<void(Json receipt)> printToSign;
    // The cashier or the page closed the page.
    std::function<void()> closed;
};

// The object the page's QWebChannel carries: one method per channel.
class EftposBridge final : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString &channel, const QString &text)>;
    explicit EftposBridge(Receiver receiver, QObject *parent = nullptr);

    static const QStringList &channelNames();

    Q_INVOKABLE void saveLogs(const QString &text) { m_receiver(QStringLiteral("saveLogs"), text); }
    Q_INVOKABLE void saveSettings(const QString &text)
    {
        m_receiver(QStringLiteral("saveSettings"), text);
    }
    Q_INVOKABLE void returnTxnResult(const QString &text)
    {
        m_receiver(QStringLiteral("returnTxnResult"), text);
    }
    Q_INVOKABLE void returnGetTxnResult(const QString &text)
    {
        m_receiver(QStringLiteral("returnGetTxnResult"), text);
    }
    Q_INVOKABLE void returnSettleResult(const QString &text)
    {
        m_receiver(QStringLiteral("returnSettleResult"), text);
    }
    Q_INVOKABLE void printToSign(const QString &text)
    {
        m_receiver(QStringLiteral("printToSign"), text);
    }
    Q_INVOKABLE void closePage(const QString &text)
    {
        m_receiver(QStringLiteral("closePage"), text);
    }
    Q_INVOKABLE void canGoBack(const QString &text)
    {
        m_receiver(QStringLiteral("canGoBack"), text);
    }

private:
    Receiver m_receiver;
};

// A vendor's hosted payment page: a title bar with the close button, the
// browser, and a progress indicator while a load runs. The page may only
// be on the origin of the address it was made with (https, or http on a
// loopback address); the bridge goes only there, and a channel message is
// taken only while the page is on it.
class EFTPOSUtilsView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("EFTPOS Utils");
    static constexpr qint64 readyDelayMs = 1000;

    using SettingsHook = std::function<void(Json settings)>;

    EFTPOSUtilsView(QString name, QUrl url, std::function<void()> readyHook,
                    SettingsHook settingsHook, QWidget *parent = nullptr);
    ~EFTPOSUtilsView() override;

    // The origin a page address may be served from, or nothing when it may not.
    static std::optional<QUrl> allowedOriginOf(const QUrl &url);
    // The text as a JavaScript string literal: JSON's string encoding.
    static QString jsStringLiteral(const QString &text);
    // The process's one profile, kept in <temp>/payment_plugin.
    static QWebEngineProfile *profile();

    const QString &name() const { return m_name; }
    // Hands the call to the page; throws PosError without a browser.
    void callPage(const QString &callName, const Json &data, bool logScript = true);
    void resetState(PageHooks hooks);

    bool canGoBack() const { return m_canGoBack; }
    bool loading() const { return m_loading; }
    bool injected() const { return m_injected; }
    int injections() const { return m_injections; }
    QWebEngineView *browser() const { return m_browser.data(); }
    QPushButton *closeButton() const { return m_close.data(); }
    // What the page is on now.
    QUrl pageUrl() const;
    // A test stands in for a host that moved; the page stays where it is.
    void setAllowedOrigin(const QUrl &origin) { m_origin = origin; }

    // Runs the platform set-up a web view needs (sandbox as root, no GPU
    // offscreen); before the first browser of the process.
    static void prepareEngine();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadStarted();
    void loadFinished(bool ok);
    void inject();
    void receive(const QString &channel, const QString &text);
    void dispatch(const QString &channel, const QString &text, const WebBridgeMessage &message);
    void pressClose();
    bool onOrigin(const QUrl &url) const;
    void redraw();

    QString m_name;
    QUrl m_url;
    QUrl m_origin;
    std::function<void()> m_readyHook;
    SettingsHook m_settingsHook;
    PageHooks m_hooks;
    bool m_started = false;
    bool m_injected = false;
    bool m_loading = false;
    bool m_canGoBack = true;
    int m_injections = 0;
    ClockTimer m_readyTimer;
    QPointer<QWebEngineView> m_browser;
    QPointer<QWebEnginePage> m_page;
    QPointer<QPushButton> m_close;
    QPointer<QProgressBar> m_progress;
    QPointer<QWidget> m_body;
};

} // namespace payment
