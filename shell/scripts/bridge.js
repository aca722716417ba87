// The page bridge: the frozen globals window.ipc and window.__CORVEL_SHELL__,
// and the registry that matches the shell's answers to pending invocations.
// A function of (config, transport); config = {windowLabel, webviewLabel,
// token}. Only the top-level document presents the token; frames present "".
(function (config, transport) {
  "use strict";
  var parse = JSON.parse;
  var stringify = JSON.stringify;
  var freeze = Object.freeze;
  var create = Object.create;
  var defineProperty = Object.defineProperty;
  var PromiseConstructor = Promise;
  var isTopDocument = window.top === window;
  var token = isTopDocument ? config.token : "";

  var pending = create(null);
  var nextId = 1;

  function deliver(answerText) {
    if (typeof answerText !== "string") {
      return;
    }
    var answer;
    try {
      answer = parse(answerText);
    } catch (error) {
      return;
    }
    if (answer === null || typeof answer !== "object" || typeof answer.id !== "number") {
      return;
    }
    var entry = pending[answer.id];
    if (entry === undefined) {
      return;
    }
    delete pending[answer.id];
    if (answer.ok === true) {
      entry.resolve(answer.value);
    } else {
      entry.reject(typeof answer.error === "string" ? answer.error : "malformed answer from the shell");
    }
  }

  function postMessage(message) {
    transport.post(token, String(message), deliver);
  }

  function invoke(key, args) {
    return new PromiseConstructor(function (resolve, reject) {
      var id = nextId++;
      var body;
      try {
        body = stringify({ id: id, key: String(key), args: args === undefined ? {} : args });
      } catch (error) {
        reject("arguments are not JSON: " + String(error && error.message));
        return;
      }
      pending[id] = { resolve: resolve, reject: reject };
      postMessage(body);
    });
  }

  var ipc = freeze({ postMessage: postMessage });
  var shell = freeze({
    inShell: true,
    windowLabel: config.windowLabel,
    webviewLabel: config.webviewLabel,
    invoke: invoke,
  });
  defineProperty(window, "ipc", { value: ipc, enumerable: true });
  defineProperty(window, "__CORVEL_SHELL__", { value: shell, enumerable: true });
  return shell;
})
