// The terminal's side of a page it shows, run after qwebchannel.js at every
// finished load on an allowed origin. The page posts {name, data} through
// WebViewJavascriptBridge.postMessage(message); a post made before the
// channel is up waits for it.
(function () {
    if (window.WebViewJavascriptBridge && window.WebViewJavascriptBridge.__terminal)
        return;
    var host = null;
    var waiting = [];
    function send(text) {
        if (host)
            host.postMessage(text);
        else
            waiting.push(text);
    }
    window.WebViewJavascriptBridge = {
        __terminal: true,
        postMessage: function (message) {
            send(typeof message === "string" ? message : JSON.stringify(message));
        }
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.webPageHost;
        var queued = waiting;
        waiting = [];
        queued.forEach(send);
        window.dispatchEvent(new Event("webpage-bridge-ready"));
    });
})();
