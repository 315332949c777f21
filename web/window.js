// The window the C++ flow talks to (page.cpp), quiborant.window: it reads and changes the
// elements by the controls' names, which are their ids. It is made of three parts, each named
// for what it does: results (a long result fitted to its field), leaving (a control hidden with
// the focus leaves the accessibility tree only once the focus's move is told) and box (the
// message box, behind which the changes a handler makes after showing it wait).
quiborant.window = (() => {
  const root = document.documentElement;
  const element = (name) => document.getElementById(name);
  // A radio button shows and hides with its caption.
  const shown = (name) => element(name).type === "radio" ? element(name).parentElement : element(name);
  // A browser may give the radio buttons back the state they had as the page was left (Firefox,
  // as it loads the page again): the window starts with none checked, as the flow does.
  for (const radio of document.querySelectorAll("#Fm input[type=radio]"))
    radio.checked = false;

  // Results: a result too long for its field is drawn smaller, down to the field's smallest size
  // (10 pixels on the desktop's layout; none smaller than the text on the flowing layout); past
  // that its start shows with an ellipsis, and the whole of it is in the tooltip and the field's
  // value. The text is measured on a canvas in the field's font, so that a click never waits for
  // the page's layout; each field's room is read once, and again when the layout changes. Where
  // the learner's own text is larger or spaced wider (the root's class "larger-text"), which a
  // canvas does not know, it is measured as the page draws it.
  const results = (() => {
    const fields = [...document.querySelectorAll("input.result")];
    let canvas = null;
    let ruler = null;
    const rooms = new Map();
    // A result the learner scrolled along starts again from its first character.
    const scrolled = new Set();
    for (const field of fields)
      field.addEventListener("scroll", () => {
        if (field.scrollLeft !== 0)
          scrolled.add(field);
      });
    // A size of the style's in pixels: its text sizes are in rem.
    const pixels = (size) => size.trim().endsWith("rem")
      ? parseFloat(size) * parseFloat(getComputedStyle(root).fontSize) : parseFloat(size);
    function prepare() {
      if (rooms.size)
        return;
      canvas ??= document.createElement("canvas").getContext("2d");
      for (const field of fields) {
        const style = getComputedStyle(field);
        rooms.set(field, {
          font: style.fontFamily,
          room: field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
          largest: pixels(style.getPropertyValue("--fit-largest")),
          smallest: pixels(style.getPropertyValue("--fit-smallest")),
        });
      }
    }
    function width(text, size, font) {
      if (!root.classList.contains("larger-text")) {
        canvas.font = `${size}px ${font}`;
        return canvas.measureText(text).width;
      }
      if (!ruler) {
        ruler = document.createElement("span");
        ruler.className = "text-probe";
        ruler.setAttribute("aria-hidden", "true");
        document.body.append(ruler);
      }
      ruler.style.font = `${size}px ${font}`;
      ruler.textContent = text;
      return ruler.getBoundingClientRect().width;
    }
    function fit(field) {
      prepare();
      const { font, room, largest, smallest } = rooms.get(field);
      let size = largest;
      const drawn = () => Math.ceil(width(field.value, size, font));
      while (size > smallest && drawn() > room)
        size -= 1;
      const cut = drawn() > room;
      field.style.fontSize = size + "px";
      field.title = cut ? field.value : "";
      field.dataset.cut = cut;
      if (scrolled.delete(field))
        field.scrollLeft = 0;
    }
    // A turned tablet, a zoom, a resized window or the other layout may change each field's
    // room and sizes.
    function refit() {
      if (!rooms.size)
        return;
      rooms.clear();
      for (const field of fields)
        fit(field);
    }
    addEventListener("resize", refit);
    new MutationObserver(refit).observe(root, { attributeFilter: ["class"] });
    return { prepare, fit, isOne: (control) => fields.includes(control) };
  })();

  // Whether a handler's boxes, the changes after them and its controls' leaving are all done:
  // the root's data-busy goes once they are.
  const settled = () => {
    if (!box.busy && !leaving.any)
      delete root.dataset.busy;
  };

  // Leaving: a control hidden while it has the focus, the focus then moving on, leaves the eye
  // at once but the accessibility tree only once the browser has told the focus's move, a hold
  // later. Told in the other order, a screen reader takes the control's removal for the focus
  // moving, says nothing, and stays in its reading mode, where the keys typed next do not reach
  // the field. Meanwhile Tab does not reach it.
  const leaving = (() => {
    // Each leaving control, with its tab index to give back.
    const controls = new Map();
    let hold = 200;
    // The controls the focus left in this task: the browser has not told their leaving yet.
    const blurred = new Set();
    const tabStop = (control) => control.matches("input, button") ? control : control.querySelector("input");
    function stay(control) {
      control.classList.remove("leaving");
      tabStop(control).setAttribute("tabindex", controls.get(control));
      controls.delete(control);
    }
    function leave(control) {
      if (controls.size === 0)
        setTimeout(() => {
          for (const gone of [...controls.keys()]) {
            gone.hidden = true;
            stay(gone);
          }
          settled();
        }, hold);
      if (!controls.has(control))
        controls.set(control, tabStop(control).getAttribute("tabindex"));
      control.classList.add("leaving");
      tabStop(control).tabIndex = -1;
    }
    return {
      get any() { return controls.size > 0; },
      set hold(milliseconds) { hold = milliseconds; },
      focus(control) {
        const from = document.activeElement;
        control.focus();
        if (from && from !== document.body && from !== control) {
          if (blurred.size === 0)
            queueMicrotask(() => blurred.clear());
          blurred.add(from);
        }
      },
      show(control, visible) {
        const focused = [document.activeElement, ...blurred].some((focus) => control.contains(focus));
        if (!visible && !control.hidden && focused) {
          leave(control);
          return;
        }
        if (controls.has(control))
          stay(control);
        control.hidden = !visible;
      },
    };
  })();

  // The box: a handler runs to its end at once. What it does to the window after showing a box
  // waits, in order, until the box is closed, as the handler itself waits on the desktop. It
  // reads all it needs before its first box, so reads never wait: they read the elements.
  const box = (() => {
    const dialog = element("box");
    const waiting = [];
    // The selection went to the box's message as it opened (show). Chromium gives the focus
    // back to a field without it, and Ctrl+A would then select the page instead of the field's
    // text: it goes back to the field the focus is in, or goes.
    function giveSelectionBack() {
      const focused = document.activeElement;
      if (focused instanceof HTMLInputElement && focused.selectionStart !== null)
        focused.setSelectionRange(focused.selectionStart, focused.selectionEnd, focused.selectionDirection);
      else
        getSelection().removeAllRanges();
    }
    // Closed by the page, it goes back with the focus's return; closed by Esc, as the box tells it.
    function close() {
      dialog.close();
      giveSelectionBack();
    }
    dialog.addEventListener("close", () => {
      while (waiting.length && !dialog.open)
        waiting.shift()();
      if (!dialog.open) {
        giveSelectionBack();
        settled();
      }
    });
    // Enter presses "OK" wherever the focus is in the box; Esc closes it as the browser does.
    dialog.addEventListener("keydown", (event) => {
      if (event.key === "Enter") {
        event.preventDefault();
        if (!event.repeat)
          close();
      }
    });
    element("box-ok").addEventListener("click", close);
    // Firefox takes the page behind the box out of the accessibility tree before it tells the
    // focus's move to "OK": a screen reader already inside the box by then (Orca) reads only the
    // button. There "OK" is described by the box's title and text as well. Chromium shows the box
    // as an alert, read as it opens: a description on "OK" would have the text said once more.
    if (CSS.supports("-moz-appearance", "none"))
      element("box-ok").setAttribute("aria-describedby", "box-title box-text");
    return {
      get busy() { return dialog.open || waiting.length > 0; },
      // A change to the window: at once, or once the box is closed.
      wait(change) {
        if (this.busy)
          waiting.push(change);
        else
          change();
      },
      // In this order: the live region emptied, a new message with its text, the box opened, the
      // focus on OK, then the selection on the message; each step's place decides what a screen
      // reader says as the box opens.
      show(error, text) {
        // The page behind a modal box leaves the accessibility tree, and comes back as it
        // closes: a live region still holding its last words would have them said again.
        element("said").textContent = "";
        dialog.classList.toggle("error", error);
        // Each box's message is made anew, as each box is a new window on the desktop: a screen
        // reader that met the last one's elements again would take them for the ones it knew.
        const message = element("box-message").cloneNode(true);
        element("box-message").replaceWith(message);
        // An error's text is English: a screen reader reads it with English rules.
        element("box-text").lang = error ? "en" : "fr";
        element("box-text").textContent = text;
        dialog.showModal();
        element("box-ok").focus();
        // Chromium takes the page behind out of the accessibility tree without telling it: a
        // screen reader whose place was there would say nothing of the focus. The selection, the
        // place a screen reader reads from, moves to the message, and Chromium tells that first.
        getSelection().collapse(message, 0);
      },
    };
  })();

  let separator = null;
  return {
    // The browser's language's decimal separator, read once. A language Intl does not know
    // ("C", which WebKitGTK gives under the C locale) takes Intl's own.
    get separator() {
      if (separator === null) {
        let format;
        try {
          format = new Intl.NumberFormat(navigator.language);
        } catch {
          format = new Intl.NumberFormat();
        }
        separator = format.formatToParts(1.5).find((part) => part.type === "decimal").value;
      }
      return separator;
    },
    // What the first result needs, made ready once the page is drawn rather than before the
    // learner can use it.
    prepareLater() {
      if (window.requestIdleCallback)
        requestIdleCallback(results.prepare, { timeout: 500 });
      else
        setTimeout(results.prepare, 100);
    },
    // Whether a handler's boxes and the changes after them are still to come.
    get busy() { return box.busy; },
    // Whether a control is still leaving the accessibility tree.
    get leaving() { return leaving.any; },
    // How long, in milliseconds, a control stays there (tests that read no accessibility tree
    // shorten it).
    set hold(milliseconds) { leaving.hold = milliseconds; },
    text(name) {
      const control = element(name);
      return control.tagName === "INPUT" ? control.value : control.textContent;
    },
    // A number's accessible name comes with its text ("Numérateur de la première fraction : 2").
    setText(name, text, label = "") {
      box.wait(() => {
        const control = element(name);
        if (control.tagName === "INPUT") {
          control.value = text;
          if (results.isOne(control))
            results.fit(control);
        } else {
          control.textContent = text;
        }
        if (label)
          control.setAttribute("aria-label", label);
      });
    },
    setVisible(name, visible) { box.wait(() => leaving.show(shown(name), visible)); },
    isChecked(name) { return element(name).checked; },
    uncheck(name) { box.wait(() => { element(name).checked = false; }); },
    focus(name) { box.wait(() => leaving.focus(element(name))); },
    // Enter's move to a field, as Tab moves there, and as on the desktop: its text selected, so
    // that what is typed replaces it.
    select(name) {
      const field = element(name);
      field.focus();
      field.select();
    },
    announce(text) { box.wait(() => { element("said").textContent = text; }); },
    showBox(error, text) { box.wait(() => box.show(error, text)); },
    // A browser lets a page close only a window a script opened: otherwise the page starts again.
    close() {
      box.wait(() => {
        window.close();
        if (!window.closed)
          location.reload();
      });
    },
  };
})();
