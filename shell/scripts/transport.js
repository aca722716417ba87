// How the bridge reaches the shell in this engine. Evaluates to an object:
//   post(token, body)   hands one message to the shell: the page token, a
//                       line feed and the body, as one string (one string
//                       crosses to the shell faster than an object would)
//   repliesDirectly     true when post returns a promise of the answer text
//                       (the engine answers each message itself); false when
//                       answers come back on their own, to listen's receiver
//   listen(deliver)     calls deliver(answerText) for each such answer
// Builtins are taken before any page script runs, so a page that replaces
// them later changes nothing here. The message with the page token goes out
// through the Reflect.apply taken then, never through a method looked up at
// call time (Function.prototype.call): a page that replaced one would catch
// its token and could hand it to a frame of another origin.
(function () {
  "use strict";
  var apply = Reflect.apply;
  function ignore() {}

  // WebKitGTK: a script message handler that replies with a promise.
  var webkit = window.webkit;
  var handler = webkit && webkit.messageHandlers && webkit.messageHandlers.corvel;
  if (handler) {
    var postToHandler = handler.postMessage;
    return {
      repliesDirectly: true,
      post: function (token, body) {
        return apply(postToHandler, handler, [token + "\n" + body]);
      },
      listen: ignore,
    };
  }

  // WebView2: messages out through chrome.webview, answers back as message
  // events carrying the answer text.
  var chrome = window.chrome;
  var channel = chrome && chrome.webview;
  if (channel) {
    var postToChannel = channel.postMessage;
    var addListener = channel.addEventListener;
    return {
      repliesDirectly: false,
      post: function (token, body) {
        apply(postToChannel, channel, [token + "\n" + body]);
      },
      listen: function (deliver) {
        apply(addListener, channel, ["message", function (event) {
          if (typeof event.data === "string") {
            deliver(event.data);
          }
        }]);
      },
    };
  }

  return { repliesDirectly: false, post: ignore, listen: ignore };
})()
