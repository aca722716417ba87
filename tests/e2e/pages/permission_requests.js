// Asks for one kind of permission and says how it went: "granted",
// "denied", or what else the engine answered.
async function requestPermission(kind) {
  const media = (constraints) =>
    navigator.mediaDevices.getUserMedia(constraints).then(
      (stream) => (stream.getTracks().forEach((track) => track.stop()), "granted"),
      (error) => (error.name === "NotAllowedError" ? "denied" : error.name));
  switch (kind) {
    case "notifications":
      return Notification.requestPermission();
    case "geolocation":
      // Granted, the engine looks for a position; this machine has none to give.
      return new Promise((resolve) =>
        navigator.geolocation.getCurrentPosition(() => resolve("granted"),
          (error) => resolve(error.code === error.PERMISSION_DENIED ? "denied" : "granted"), { timeout: 10000 }));
    case "clipboard-read":
      return navigator.clipboard.readText().then(() => "granted",
        (error) => (error.name === "NotAllowedError" ? "denied" : error.name));
    case "camera":
      return navigator.mediaDevices ? media({ video: true }) : "no media devices";
    case "microphone":
      return navigator.mediaDevices ? media({ audio: true }) : "no media devices";
  }
  return "unknown kind " + kind;
}
