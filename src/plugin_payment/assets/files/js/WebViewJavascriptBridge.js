// The plug-in's side of a hosted payment page, run after qwebchannel.js at
// every finished load. Calls into the page arrive through
// WebViewJavascriptBridge.receive(text) and reach the page as an
// "eftpos-message" event whose detail is the text. The page answers through
// window.<channel>.postMessage(text), one object per channel; a post made
// before the channel is up waits for it.
(function () {
    if (window.WebViewJavascriptBridge && window.WebViewJavascriptBridge.__plugin)
        return;
    var channels = ["saveLogs", "saveSettings", "returnTxnResult", "returnGetTxnResult",
                    "returnSettleResult", "printToSign", "closePage", "canGoBack"];
    var host = null;
    var waiting = [];
    function send(name, text) {
        if (host)
            host[name](String(text));
        else
            waiting.push([name, String(text)]);
    }
    channels.forEach(function (name) {
        window[name] = { postMessage: function (text) { send(name, text); } };
    });
    window.WebViewJavascriptBridge = {
        __plugin: true,
        receive: function (text) {
            window.dispatchEvent(new CustomEvent("eftpos-message", { detail: String(text) }));
        }
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.eftposBridge;
        var queued = waiting;
        waiting = [];
        queued.forEach(function (entry) { host[entry[0]](entry[1]); });
        window.dispatchEvent(new Event("eftpos-bridge-ready"));
    });
})();
