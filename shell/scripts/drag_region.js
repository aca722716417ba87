// The window module's drag regions: pressing the main button on an element
// that carries data-corvel-drag-region asks the shell to start moving the
// window, and double-clicking it asks to maximize or restore the window.
// A function of the bridge's __CORVEL_SHELL__ object.
(function (shell) {
  "use strict";
  var addEventListener = EventTarget.prototype.addEventListener;
  var then = Promise.prototype.then;
  function ignore() {}

  function onDragRegion(event) {
    var target = event.target;
    return target !== null && target.nodeType === 1 && target.hasAttribute("data-corvel-drag-region");
  }

  function request(key) {
    then.call(shell.invoke(key), ignore, ignore);
  }

  addEventListener.call(window, "mousedown", function (event) {
    // The second press of a double click belongs to the double click.
    if (event.button === 0 && event.detail <= 1 && onDragRegion(event)) {
      request("plugin:window|start_dragging");
    }
  }, true);
  addEventListener.call(window, "dblclick", function (event) {
    if (event.button === 0 && onDragRegion(event)) {
      request("plugin:window|internal_toggle_maximize");
    }
  }, true);
})
