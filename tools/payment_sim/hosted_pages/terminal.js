// Our simulated hosted page: takes the plug-in's calls through the bridge,
// hands them to the simulated terminal over a WebSocket, and reports back
// on the bridge's channels. What the page received is kept in
// window.hostedCalls for the tests.
(function () {
    var vendor = window.HOSTED.vendor;
    var socket = null;
    var outbox = [];
    var callbacks = 0;
    var leaving = false;
    window.hostedCalls = [];

    function say(text, amount) {
        document.getElementById("status").textContent = text;
        document.getElementById("amount").textContent = amount || "";
    }
    function post(channel, params) {
        window[channel].postMessage(JSON.stringify({ callbackId: String(++callbacks), params: params }));
    }
    function raw(channel, text) {
        window[channel].postMessage(text);
    }
    function toTerminal(message) {
        message.vendor = vendor;
        if (socket && socket.readyState === WebSocket.OPEN)
            socket.send(JSON.stringify(message));
        else
            outbox.push(message);
    }
    function open() {
        socket = new WebSocket(window.HOSTED.socket);
        socket.onopen = function () {
            socket.send(JSON.stringify({ op: "hello", vendor: vendor }));
            var queued = outbox;
            outbox = [];
            queued.forEach(function (message) { socket.send(JSON.stringify(message)); });
        };
        socket.onmessage = function (event) { fromTerminal(JSON.parse(event.data)); };
        socket.onclose = function () {
            // The terminal link dropped: start again, as the makers' pages do.
            if (!leaving)
                location.reload();
        };
    }
    window.addEventListener("beforeunload", function () { leaving = true; });

    function report(channel, params, message) {
        if (message.garbage) {
            raw(channel, "this is not JSON {");
            post(channel, { type: params.type || "purchase", result: "approved" });
        }
        post(channel, params);
        if (message.twice)
            post(channel, params);
    }

    function fromTerminal(message) {
        if (message.op === "result") {
            say(message.result.success ? "Approved" : "Declined");
            report("returnTxnResult", { type: message.type, result: message.result }, message);
            raw("closePage", "{}");
        } else if (message.op === "last") {
            report("returnGetTxnResult", { result: message.result }, message);
        } else if (message.op === "sign") {
            say("Please sign the receipt");
            post("printToSign", { receipt: message.receipt });
        } else if (message.op === "paired") {
            post("saveSettings", { settings: message.settings });
            post("saveLogs", { content: "paired with the terminal" });
            say("Paired");
            raw("closePage", "{}");
        }
    }

    window.addEventListener("eftpos-message", function (event) {
        var call = JSON.parse(event.detail);
        window.hostedCalls.push(call);
        var data = call.data || {};
        if (call.name === "init") {
            say("Ready");
            toTerminal({ op: "init", members: Object.keys(data) });
        } else if (call.name === "prepare") {
            toTerminal({ op: "prepare" });
        } else if (call.name === "config") {
            say("Pairing with the terminal");
            toTerminal({ op: "config", members: Object.keys(data) });
        } else if (call.name === "purchase" || call.name === "refund") {
            say("Follow the terminal", "$" + Number(data.amount || 0).toFixed(2));
            var message = { op: call.name };
            Object.keys(data).forEach(function (key) { message[key] = data[key]; });
            toTerminal(message);
        } else if (call.name === "getTransaction") {
            toTerminal({ op: "last" });
        }
    });
    open();
})();
