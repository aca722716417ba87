(function(){
      try {
        var data = /*DEVICE_RECORD*/;
        window.__CORVEL_DEVICE__ = data;
        try {
          localStorage.setItem('corvel_device_fingerprint', JSON.stringify(data));
        } catch (e) {}
        try {
          window.dispatchEvent(new CustomEvent('corvel-device-ready', { detail: data }));
        } catch (e) {}
      } catch (e) {}
    })();
