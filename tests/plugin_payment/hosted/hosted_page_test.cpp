/*
 * Drives a hosted payment page in a real browser view and checks traffic both ways: payloads sent
 * into the page, and messages the page posts back to the host's hooks. A test starts the view by
 * name, waits in real time for the injection, then moves the fake clock by the ready delay so that
 * the ready hook fires. Scripts run in the page stand in for its own code, and results are read
 * from the hooks, the day log and the peer's count of page loads. The origin rule is also checked
 * by itself, without a browser.
 */
#include "plugin_payment/hosted/hosted_page_fixture.h"

#include "widgets/overlay_view/overlay_view.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {
namespace hosted_page_test {

using namespace payment;

class HostedPageTest : public HostedPageFixture {
protected:
    // Taken from the same base URL that SetUp puts in the deployment, so the page's origin is the
    // peer's loopback address.
    QUrl spiUrl() const { return QUrl(m_peer.baseUrl() + QStringLiteral("/eftpos/spi?t=1")); }

    // The page started and injected, its first ready hook run.
    EFTPOSUtilsView *startSpi()
    {
        EFTPOSUtilsService::runBackground(window(), QStringLiteral("spi"), spiUrl(),
                                          [this] { ++m_ready; });
        EFTPOSUtilsView *view = EFTPOSUtilsService::view(QStringLiteral("spi"));
        EXPECT_NE(view, nullptr);
        // The ASSERT_ macros need a void function, so this one uses EXPECT_ and goes on after a
        // failure. The null check keeps the wait from dereferencing a missing view, and callers
        // assert on the returned pointer.
        EXPECT_TRUE(spinUntil([&] { return view && view->injected(); }, 60000));
        settle();
        // The ready delay runs on the fake clock, so real waiting alone would never fire the hook.
        clock().advance(EFTPOSUtilsView::readyDelayMs);
        return view;
    }
    // What the page received, as the page's own JSON text.
    QString received(EFTPOSUtilsView *view)
    {
        // Turned into text inside the page because evaluate reads the answer with toString, which
        // gives nothing useful for an array.
        return evaluate(view, QStringLiteral("JSON.stringify(window.hostedCalls)"));
    }

    // How often the ready hook ran. The hook captures the fixture, so the count lives here and not
    // in a local of startSpi, which has returned before later runs.
    int m_ready = 0;
};

TEST_F(HostedPageTest, ThePageLoadsParkedAndItsReadyHookRunsASecondAfterEachInjection)
{
    EFTPOSUtilsService::runBackground(window(), QStringLiteral("spi"), spiUrl(),
                                      [this] { ++m_ready; });
    EFTPOSUtilsView *view = EFTPOSUtilsService::view(QStringLiteral("spi"));
    ASSERT_NE(view, nullptr);
    const OverlayView *overlay = OverlayViewService::overlay(QStringLiteral("spi"));
    ASSERT_NE(overlay, nullptr);
    // Parked, not hidden: -1278 + 1280 = 2 and -718 + 720 = 2, so a corner of 2 by 2 pixels stays
    // at positive coordinates.
    EXPECT_EQ(overlay->geometry(), QRect(-1278, -718, 1280, 720));
    ASSERT_TRUE(spinUntil([&] { return view->injected(); }, 60000));
    EXPECT_FALSE(view->loading());
    EXPECT_EQ(m_ready, 0);
    // Stops one millisecond short of the delay, so the next step pins the exact moment at which
    // the hook runs.
    clock().advance(EFTPOSUtilsView::readyDelayMs - 1);
    EXPECT_EQ(m_ready, 0);
    clock().advance(1);
    EXPECT_EQ(m_ready, 1);

    // A second start of the name loads nothing and runs its hook at once.
    int second = 0;
    EFTPOSUtilsService::runBackground(window(), QStringLiteral("spi"), spiUrl(),
                                      [&second] { ++second; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(m_peer.pageLoads(QStringLiteral("spi")), 1);
    EXPECT_EQ(EFTPOSUtilsService::eftposKeyList().size(), 1);

    // A reload injects again and runs the hook again.
    view->browser()->reload();
    // The number of injections is awaited because injected() may still hold from the first load.
    // Reaching 2 proves that the reloaded page was injected.
    ASSERT_TRUE(spinUntil([&] { return view->injections() == 2; }, 60000));
    clock().advance(EFTPOSUtilsView::readyDelayMs);
    // The count goes from 1 to 2, so the hook of the first start is still in force: the second
    // start with another hook did not replace it.
    EXPECT_EQ(m_ready, 2);
    EXPECT_EQ(m_peer.pageLoads(QStringLiteral("spi")), 2);

    // Shown over the window at its size, hidden to nothing.
    EFTPOSUtilsService::show(window(), QStringLiteral("spi"));
    // The window's 1280 by 800 from SetUp, not the 1280 by 720 of the parked overlay.
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 1280, 800));
    view->closeButton()->click();
    EXPECT_EQ(overlay->geometry().size(), QSize(0, 0));
}

TEST_F(HostedPageTest, PayloadsReachThePageUnchanged)
{
    EFTPOSUtilsView *view = startSpi();
    ASSERT_NE(view, nullptr);
    // Characters that could end or alter a script string on the way in: both quotes, backslashes
    // already in front of quotes, line breaks, a closing script tag, U+2028, which older
    // JavaScript treats as a line end inside a literal, and an emoji that takes two UTF-16 units.
    const QStringList texts{
        QStringLiteral("it's"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash \\' \\\""),
        QStringLiteral("two\nlines\r\tand a tab"),
        QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("line\u2028separator \u00e9\u4e2d\U0001F600"),
    };
    Json sent = Json::array();
    for (const QString &text : texts) {
        const Json data{{"txnRef", text}, {"amount", 1.5}};
        EFTPOSUtilsService::purchase(QStringLiteral("spi"), data);
        sent.push_back(Json{{"name", "purchase"}, {"data", data}});
    }
    settle(300);
    // Compared as parsed JSON, so the page's spacing and style of escaping do not matter. The
    // array still fixes order and number: a purchase lost, repeated or swapped fails the test.
    const std::optional<Json> got = PosJson::tryParse(received(view).toUtf8());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, sent);
}

// One message on each channel and what its hook got.
struct ChannelCase {
    // The property of window that the message is posted to.
    const char *name;
    // The message text handed to postMessage. The bare words "purchase" and "refund" are replaced
    // in the loop by the longer messages built in the test.
    const char *script; // run in the page
    // The entries of seen joined with '|', so a hook that runs twice fails the case too.
    const char *expect; // what the hooks saw
};

TEST_F(HostedPageTest, EveryChannelReachesItsHook)
{
    EFTPOSUtilsView *view = startSpi();
    ASSERT_NE(view, nullptr);
    QStringList seen;
    // Every callback writes its own prefix into the same list, so a message that lands on the
    // wrong hook shows up as a different text.
    const auto hooks = [&] {
        PageHooks h;
        h.canGoBack = true;
        // The optional is empty when the message could be read but its type is neither purchase
        // nor refund, as with "settle" below. That differs from a dropped message, for which the
        // hook does not run at all.
        h.txnCallback = [&seen](std::optional<PageTxnResult> result) {
            if (!result)
                seen << QStringLiteral("txn:none");
            else if (const auto *p = std::get_if<PurchaseResponse>(&*result))
                seen << QStringLiteral("txn:purchase:") + p->txnRef;
            else
                seen << QStringLiteral("txn:refund:") + std::get<RefundResponse>(*result).txnRef;
        };
        h.getTxnCallback = [&seen](std::optional<GetTxnResponse> answer) {
            seen << (answer ? QStringLiteral("get:") + answer->txnRef : QStringLiteral("get:none"));
        };
        h.settleCallback = [&seen](SettlementResponse settled) {
            seen << QStringLiteral("settle:") + settled.status;
        };
        h.printToSign = [&seen](Json receipt) {
            seen << QStringLiteral("sign:") + receipt.get<QString>();
        };
        return h;
    };
    // The settings hook is the page view's own, given at its start: here
    // none, so saved settings show in the log only.
    EFTPOSUtilsService::resetState(QStringLiteral("spi"), hooks());

    const char *purchase =
        R"({"txnRef":"P1","amount":1,"surcharge":0,"tip":0,"cashback":0,"success":true})";
    const char *refund =
        R"({"txnRef":"R1","refNo":"X","amount":1,"surcharge":0,"tip":0,"success":true,"status":""})";
    const QString purchaseMessage =
        QStringLiteral(R"({"callbackId":"1","params":{"type":"purchase","result":%1}})")
            .arg(QLatin1String(purchase));
    const QString refundMessage =
        QStringLiteral(R"({"callbackId":"2","params":{"type":"refund","result":%1}})")
            .arg(QLatin1String(refund));
    // A null result on returnGetTxnResult is a valid answer and arrives as "get:none", while a
    // settle message with no result member reaches no hook.
    const ChannelCase cases[] = {
        {"returnTxnResult", "purchase", "txn:purchase:P1"},
        {"returnTxnResult", "refund", "txn:refund:R1"},
        {"returnTxnResult", R"({"callbackId":"3","params":{"type":"settle","result":{}}})",
         "txn:none"},
        {"returnGetTxnResult",
         R"({"callbackId":"4","params":{"result":{"txnRef":"G1","type":"purchase","success":true}}})",
         "get:G1"},
        {"returnGetTxnResult", R"({"callbackId":"5","params":{"result":null}})", "get:none"},
        {"returnSettleResult",
         R"({"callbackId":"6","params":{"result":{"success":true,"status":"settled"}}})",
         "settle:settled"},
        {"printToSign", R"({"callbackId":"7","params":{"receipt":"SIGN HERE"}})", "sign:SIGN HERE"},
        // Unreadable messages are dropped.
        {"returnTxnResult", "not JSON", ""},
        {"returnTxnResult", R"({"params":{"type":"purchase","result":{}}})", ""},
        {"returnSettleResult", R"({"callbackId":"8","params":{}})", ""},
    };
    for (const ChannelCase &c : cases) {
        SCOPED_TRACE(c.script);
        seen.clear();
        QString message = QString::fromUtf8(c.script);
        if (message == QLatin1String("purchase"))
            message = purchaseMessage;
        else if (message == QLatin1String("refund"))
            message = refundMessage;
        // The literal is quoted and escaped by jsStringLiteral, so the JSON inside needs no
        // further care. The closing 1 makes the script's value a plain number instead of whatever
        // postMessage returns.
        evaluate(view, QStringLiteral("window.%1.postMessage(%2); 1")
                           .arg(QLatin1String(c.name), EFTPOSUtilsView::jsStringLiteral(message)));
        // The script's answer does not prove that the hook has run, and a dropped message gives
        // nothing to wait for, so a fixed moment is allowed.
        settle(200);
        EXPECT_EQ(seen.join(QLatin1Char('|')), QString::fromUtf8(c.expect));
    }

    // canGoBack: only the text "true" shows the close button.
    const std::pair<const char *, bool> flags[] = {
        {R"({"callbackId":"9","params":{"flag":"false"}})", false},
        {R"({"callbackId":"9","params":{"flag":"true"}})", true},
        {R"({"callbackId":"9","params":{"flag":true}})", false},
    };
    // The order matters: the boolean true comes after the text "true" has shown the button, so
    // that case proves that a flag of the wrong type hides it again and is not merely ignored.
    for (const auto &[script, shown] : flags) {
        SCOPED_TRACE(script);
        evaluate(view, QStringLiteral("window.canGoBack.postMessage(%1); 1")
                           .arg(EFTPOSUtilsView::jsStringLiteral(QString::fromUtf8(script))));
        settle(200);
        EXPECT_EQ(view->canGoBack(), shown);
        // isHidden reads the button's own state. isVisible would also depend on whether its
        // parents are on screen.
        EXPECT_EQ(!view->closeButton()->isHidden(), shown);
    }

    // saveSettings names its members only; saveLogs writes its content; closePage hides.
    EFTPOSUtilsService::show(window(), QStringLiteral("spi"));
    evaluate(view,
             QStringLiteral(
                 R"(saveSettings.postMessage('{"callbackId":"a","params":{"settings":{"secret":"s3cr3t-pairing"}}}');)"
                 R"(saveLogs.postMessage('{"callbackId":"b","params":{"content":"page says hello"}}');)"
                 R"(closePage.postMessage(''); 1)"));
    settle(300);
    EXPECT_FALSE(EFTPOSUtilsService::isShown(QStringLiteral("spi")));
    const QString log = dayLog();
    EXPECT_TRUE(log.contains(QStringLiteral(">>> saveSettings: {secret}")));
    EXPECT_TRUE(log.contains(QStringLiteral("page says hello")));
    EXPECT_FALSE(log.contains(QStringLiteral("s3cr3t-pairing")));

    // A result after hiding still reaches the hook in force.
    seen.clear();
    evaluate(view, QStringLiteral("window.returnTxnResult.postMessage(%1); 1")
                       .arg(EFTPOSUtilsView::jsStringLiteral(purchaseMessage)));
    settle(200);
    EXPECT_EQ(seen, QStringList{QStringLiteral("txn:purchase:P1")});
}

TEST_F(HostedPageTest, ThePageStaysOnItsOriginAndForeignMessagesAreDropped)
{
    EFTPOSUtilsView *view = startSpi();
    ASSERT_NE(view, nullptr);
    int results = 0;
    PageHooks hooks;
    hooks.txnCallback = [&results](std::optional<PageTxnResult>) { ++results; };
    EFTPOSUtilsService::resetState(QStringLiteral("spi"), hooks);
    const QUrl before = view->pageUrl();

    // Another origin (same host, other port; another loopback address) and a
    // new window are refused.
    const QString away = QStringLiteral("http://127.0.0.2:%1/eftpos/spi").arg(m_peer.port());
    const QString otherPort = QStringLiteral("http://127.0.0.1:%1/eftpos/spi").arg(m_peer.port() + 1);
    // Asked for on the page's own origin, so the refusal is for opening a window and not for the
    // address.
    evaluate(view, QStringLiteral("window.open('%1/eftpos/spi?w=1'); 1").arg(m_peer.baseUrl()));
    evaluate(view, QStringLiteral("location.href = '%1'; 1").arg(away));
    settle(300);
    evaluate(view, QStringLiteral("location.href = '%1'; 1").arg(otherPort));
    settle(300);
    EXPECT_EQ(view->pageUrl(), before);
    EXPECT_EQ(m_peer.pageLoads(QStringLiteral("spi")), 1);
    const QString log = dayLog();
    EXPECT_TRUE(log.contains(QStringLiteral("*** navigation refused: http://127.0.0.2")));
    EXPECT_TRUE(log.contains(QStringLiteral("*** a new window was refused")));

    // A page whose host moved away from it speaks no more.
    const QString message = QStringLiteral(
        R"({"callbackId":"1","params":{"type":"purchase","result":{"txnRef":"P","amount":1,"surcharge":0,"tip":0,"cashback":0,"success":true}}})");
    evaluate(view, QStringLiteral("returnTxnResult.postMessage(%1); 1")
                       .arg(EFTPOSUtilsView::jsStringLiteral(message)));
    settle(200);
    // This first message is the control. It shows that the same text is accepted while the origin
    // matches, so the unchanged count below is due to the origin alone.
    EXPECT_EQ(results, 1);
    // Since the page cannot be navigated away, the test moves the allowed origin instead and
    // leaves the page where it is.
    view->setAllowedOrigin(QUrl(QStringLiteral("https://pay.example.test:443")));
    evaluate(view, QStringLiteral("returnTxnResult.postMessage(%1); 1")
                       .arg(EFTPOSUtilsView::jsStringLiteral(message)));
    settle(200);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(dayLog().contains(QStringLiteral("*** a message on returnTxnResult from")));
}

TEST(HostedPageOriginTest, OnlyHttpsOrLoopbackHttpPagesHaveAnOrigin)
{
    const std::pair<const char *, const char *> cases[] = {
        {"https://pay.example.test/eftpos/spi?t=1", "https://pay.example.test:443"},
        {"https://PAY.example.test:8443/x", "https://pay.example.test:8443"},
        {"http://127.0.0.1:8080/eftpos/spi", "http://127.0.0.1:8080"},
        {"http://localhost/x", "http://localhost:80"},
        {"http://[::1]:9000/x", "http://[::1]:9000"},
        {"http://pay.example.test/x", ""},
        {"http://192.168.1.20/x", ""},
        {"https://user:pw@pay.example.test/x", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto &[url, origin] : cases) {
        SCOPED_TRACE(url);
        const std::optional<QUrl> got =
            EFTPOSUtilsView::allowedOriginOf(QUrl(QString::fromUtf8(url)));
        // A missing origin is turned into an empty string so that both outcomes fit one
        // comparison.
        EXPECT_EQ(got ? got->toString() : QString(), QString::fromUtf8(origin));
    }
}

} // namespace hosted_page_test
} // namespace
