// How the bridge reaches the shell in this engine. Evaluates to an object
// whose post(token, body, deliver) hands one message to the shell and calls
// deliver(answerText) with the shell's answer. The message is one string,
// the page token, a line feed and the body: one string crosses to the shell
// faster than an object would. Builtins are taken before any page script
// runs, so a page that replaces them later changes nothing here.
(function () {
  "use strict";
  var then = Promise.prototype.then;
  function ignore() {}

  // WebKitGTK: a script message handler that replies with a promise.
  var webkit = window.webkit;
  var handler = webkit && webkit.messageHandlers && webkit.messageHandlers.corvel;
  if (handler) {
    var postToHandler = handler.postMessage;
    return {
      post: function (token, body, deliver) {
        var reply = postToHandler.call(handler, token + "\n" + body);
        then.call(reply, deliver, ignore);
      },
    };
  }

  // WebView2: messages out through chrome.webview, answers back as message
  // events carrying the answer text.
  var chrome = window.chrome;
  var channel = chrome && chrome.webview;
  if (channel) {
    var postToChannel = channel.postMessage;
    var deliverAnswer = ignore;
    channel.addEventListener("message", function (event) {
      if (typeof event.data === "string") {
        deliverAnswer(event.data);
      }
    });
    return {
      post: function (token, body, deliver) {
        deliverAnswer = deliver;
        postToChannel.call(channel, token + "\n" + body);
      },
    };
  }

  return { post: ignore };
})()
