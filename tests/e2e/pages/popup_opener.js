// The opener's side of a window it opened: answers the window's greeting
// with a ping, reports the pong (what the window said, its origin, and
// whether it came from the window open() returned), then tells the window to
// close itself.
let opened = null;
addEventListener("message", async (event) => {
  if (event.data.hello) {
    event.source.postMessage("ping", "*");
  } else if (event.data.pong) {
    await report({ from: event.data.pong, origin: event.origin, sameWindow: event.source === opened });
    event.source.postMessage("close", "*");
  }
});
