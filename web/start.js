// The start-up: the module compiled from the page's bytes, the flow started and handed each
// control's activation and Enter (input.js), then what the installed application needs.
var Module = {
  // Before the page is ready, the sentence that it cannot run here; after, that it stopped.
  onAbort: () => quiborant.stop(),
  // The module's bytes are in the page. They are compiled and the module made and started on
  // the page's thread, as the page is read: V8 compiles each function only when it is first
  // called, so compiling costs about a millisecond, where a compilation off the thread had the
  // start wait a task of its own behind the window's first paint.
  instantiateWasm(imports, receive) {
    // A browser that lacks what the page needs already says so (page.html): nothing starts.
    if (quiborant.lacks.length)
      return {};
    const base64 = document.getElementById("quiborant-wasm").firstChild.data;
    let bytes;
    if (Uint8Array.fromBase64) {
      bytes = Uint8Array.fromBase64(base64);
    } else {
      const text = atob(base64);
      bytes = new Uint8Array(text.length);
      for (let at = 0; at < text.length; ++at)
        bytes[at] = text.charCodeAt(at);
    }
    let instance;
    try {
      instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
    } catch (error) {
      quiborant.stop();
      throw error;
    }
    receive(instance);
    return instance.exports;
  },
  onRuntimeInitialized() {
    // Only tests give a fragment: "#draw=1,5,1,4" scripts the draw, "#hold=0" shortens the hold
    // of a leaving control (milliseconds), or both, joined by "&" in any order. A fragment not
    // understood in whole is set aside, said on the console: the page is then as learners have it.
    const given = (() => {
      const given = {};
      const forms = { draw: /^[0-9]+(,[0-9]+)*$/, hold: /^[0-9]+$/ };
      for (const part of location.hash ? location.hash.slice(1).split("&") : []) {
        const [, key, value] = /^([a-z]+)=(.*)$/.exec(part) ?? [];
        if (!Object.hasOwn(forms, key) || Object.hasOwn(given, key) || !forms[key].test(value)) {
          console.warn(`QUIBORANT: the fragment ${location.hash} is set aside (${part})`);
          return {};
        }
        given[key] = value;
      }
      return given;
    })();
    if (given.hold !== undefined)
      quiborant.window.hold = Number(given.hold);
    // The module's entry points, bound once.
    const start = Module.cwrap("quiborant_start", null, ["number", "string"]);
    const activate = Module.cwrap("quiborant_event", null, ["string"]);
    const enter = Module.cwrap("quiborant_enter", "number", ["string", "number"]);
    start(crypto.getRandomValues(new Uint32Array(1))[0], given.draw ?? "");

    // What the first result and the installed application need, each in a task of its own once
    // the browser is idle.
    const idle = (step) => window.requestIdleCallback ? requestIdleCallback(step, { timeout: 500 })
                                                      : setTimeout(step, 100);
    // The installed application waits for the learner's first action to be carried out, then
    // for the browser to be idle: the first click meets none of its work (the worker's script
    // fetched and started, the page, its manifest and its icon fetched and kept; started from
    // the copy, the copy refreshed). A page only opened installs once it has been left alone for
    // a second: a teacher may open it once on each machine while the school's network is there,
    // for the days it is not. From disk there is nothing to install.
    let installing = location.protocol !== "https:" && location.protocol !== "http:";
    const installSoon = () => {
      if (!installing) {
        installing = true;
        idle(install);
      }
    };
    setTimeout(installSoon, 1000);

    // The controls answer from the first paint (input.js): the flow takes what they tell now,
    // and what they told before.
    quiborant.input.start({
      activate: (name) => {
        activate(name);
        installSoon();
      },
      enter: (name, repeat) => {
        const taken = enter(name, repeat ? 1 : 0) !== 0;
        installSoon();
        return taken;
      },
    });

    document.documentElement.dataset.ready = "true";
    performance.mark("quiborant-ready");

    quiborant.window.prepareLater();
    // The language's decimal separator comes from the browser's locale data, whose first use
    // holds a phone's processor for a long while: it is read as the learner enters the division
    // calculator, ahead of the first quotient.
    document.querySelector("input.quotient").closest("fieldset")
      .addEventListener("focusin", () => idle(() => void quiborant.window.separator), { once: true });
    // Served over HTTP(S), the page installs as an application that also starts offline.
    function install() {
      const manifest = document.createElement("link");
      manifest.rel = "manifest";
      manifest.href = "quiborant.webmanifest";
      document.head.append(manifest);
      // The worker's script is asked of the server at each check, never taken from the HTTP cache.
      // A page started from the installed copy has its worker refresh the copy from the server
      // now. A frame sandboxed without its own origin is refused the worker, at once (a
      // SecurityError): the page then runs without the installed copy.
      try {
        if ("serviceWorker" in navigator) {
          navigator.serviceWorker.register("quiborant-sw.js", { updateViaCache: "none" }).catch(() => {});
          navigator.serviceWorker.controller?.postMessage("refresh");
        }
      } catch {
        // Not installable here.
      }
    }
  },
};
