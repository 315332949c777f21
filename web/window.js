// The window's adapter: the C++ flow (page.cpp) reads and changes the elements through these
// calls, by the controls' names, which are the elements' ids; long results fitted to their field,
// a focused control's leaving, and the message box, which holds what follows it.
var quiborantPage = (() => {
  const element = (name) => document.getElementById(name);
  // A radio button shows and hides with its caption.
  const shown = (name) => element(name).type === "radio" ? element(name).parentElement : element(name);

  // A result too long for its field is drawn smaller, down to the field's smallest size (10
  // pixels on the desktop's layout; none smaller than the text on the flowing layout); past that
  // its start shows with an ellipsis, and the whole of it is in the tooltip and the field's
  // value. The text is measured on a canvas in the field's font, so that a click never waits for
  // the page's layout; each field's room is read once, and again when the layout changes. Where
  // the learner's own text is larger or spaced wider (the root's class "larger-text"), which a canvas does
  // not know, it is measured as the page draws it.
  const root = document.documentElement;
  const results = [...document.querySelectorAll("input.result")];
  let measure = null;
  let ruler = null;
  const fitting = new Map();
  // A result the learner scrolled along starts again from its first character.
  const scrolled = new Set();
  for (const field of results)
    field.addEventListener("scroll", () => {
      if (field.scrollLeft !== 0)
        scrolled.add(field);
    });
  // A size of the style's in pixels: its text sizes are in rem.
  const pixels = (size) => size.trim().endsWith("rem")
    ? parseFloat(size) * parseFloat(getComputedStyle(root).fontSize) : parseFloat(size);
  function prepareMeasure() {
    if (fitting.size)
      return;
    measure ??= document.createElement("canvas").getContext("2d");
    for (const field of results) {
      const style = getComputedStyle(field);
      fitting.set(field, {
        font: style.fontFamily,
        room: field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
        largest: pixels(style.getPropertyValue("--fit-largest")),
        smallest: pixels(style.getPropertyValue("--fit-smallest")),
      });
    }
  }
  function drawnWidth(text, size, font) {
    if (!root.classList.contains("larger-text")) {
      measure.font = `${size}px ${font}`;
      return measure.measureText(text).width;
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
    prepareMeasure();
    const { font, room, largest, smallest } = fitting.get(field);
    let size = largest;
    const width = () => Math.ceil(drawnWidth(field.value, size, font));
    while (size > smallest && width() > room)
      size -= 1;
    const cut = width() > room;
    field.style.fontSize = size + "px";
    field.title = cut ? field.value : "";
    field.dataset.cut = cut;
    if (scrolled.delete(field))
      field.scrollLeft = 0;
  }
  // A turned tablet, a zoom, a resized window or the other layout may change each field's room
  // and sizes.
  function refit() {
    if (!fitting.size)
      return;
    fitting.clear();
    for (const field of results)
      fit(field);
  }
  addEventListener("resize", refit);
  new MutationObserver(refit).observe(root, { attributeFilter: ["class"] });

  // A handler runs to its end at once. What it does to the window after showing a box waits, in
  // order, until the box is closed, as the handler itself waits on the desktop. It reads all it
  // needs before its first box, so reads are never held: they read the elements.
  const box = element("box");
  const waiting = [];
  const holding = () => box.open || waiting.length > 0;
  // A control hidden while it has the focus, the focus then moving on: it leaves the eye at once
  // but the accessibility tree only once the browser has told the focus's move. Told in the other
  // order, a screen reader takes the control's removal for the focus moving, says nothing, and
  // stays in its reading mode, where the keys typed next do not reach the field.
  // Meanwhile Tab does not reach it. Each leaving control with its tab index.
  const leaving = new Map();
  let hold = 200;
  const tabStop = (control) => control.matches("input, button") ? control : control.querySelector("input");
  function stay(control) {
    control.classList.remove("leaving");
    tabStop(control).setAttribute("tabindex", leaving.get(control));
    leaving.delete(control);
  }
  function leave(control) {
    if (leaving.size === 0)
      setTimeout(() => {
        for (const gone of [...leaving.keys()]) {
          gone.hidden = true;
          stay(gone);
        }
        if (!holding())
          delete document.documentElement.dataset.busy;
      }, hold);
    if (!leaving.has(control))
      leaving.set(control, tabStop(control).getAttribute("tabindex"));
    control.classList.add("leaving");
    tabStop(control).tabIndex = -1;
  }
  // The controls the focus left in this task: the browser has not told their leaving yet.
  const left = new Set();
  function moveFocus(control) {
    const from = document.activeElement;
    control.focus();
    if (from && from !== document.body && from !== control) {
      if (left.size === 0)
        queueMicrotask(() => left.clear());
      left.add(from);
    }
  }
  function show(control, visible) {
    const focused = [document.activeElement, ...left].some((focus) => control.contains(focus));
    if (!visible && !control.hidden && focused) {
      leave(control);
      return;
    }
    if (leaving.has(control))
      stay(control);
    control.hidden = !visible;
  }
  function later(change) {
    if (holding())
      waiting.push(change);
    else
      change();
  }
  // The selection went to the box's message as it opened (showBox). Chromium gives the focus back
  // to a field without it, and Ctrl+A would then select the page instead of the field's text: it
  // goes back to the field the focus is in, or goes.
  function giveSelectionBack() {
    const focused = document.activeElement;
    if (focused instanceof HTMLInputElement && focused.selectionStart !== null)
      focused.setSelectionRange(focused.selectionStart, focused.selectionEnd, focused.selectionDirection);
    else
      getSelection().removeAllRanges();
  }
  // Closed by the page, it goes back with the focus's return; closed by Esc, as the box tells it.
  function closeBox() {
    box.close();
    giveSelectionBack();
  }
  box.addEventListener("close", () => {
    while (waiting.length && !box.open)
      waiting.shift()();
    if (!box.open)
      giveSelectionBack();
    if (!box.open && leaving.size === 0)
      delete document.documentElement.dataset.busy;
  });
  // Enter presses "OK" wherever the focus is in the box; Esc closes it as the browser does.
  box.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      if (!event.repeat)
        closeBox();
    }
  });
  element("box-ok").addEventListener("click", closeBox);
  // Firefox takes the page behind the box out of the accessibility tree before it tells the
  // focus's move to "OK": a screen reader already inside the box by then (Orca) reads only the
  // button. There "OK" is described by the box's title and text as well. Chromium shows the box
  // as an alert, read as it opens: a description on "OK" would have the text said once more.
  if (CSS.supports("-moz-appearance", "none"))
    element("box-ok").setAttribute("aria-describedby", "box-title box-text");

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
        requestIdleCallback(prepareMeasure, { timeout: 500 });
      else
        setTimeout(prepareMeasure, 100);
    },
    // Whether a handler's boxes and the changes after them are still to come.
    get busy() { return holding(); },
    // Whether a control is still leaving the accessibility tree (see leave()).
    get leaving() { return leaving.size > 0; },
    // How long, in milliseconds, a control stays there (tests that read no accessibility tree
    // shorten it).
    set hold(milliseconds) { hold = milliseconds; },
    text(name) {
      const control = element(name);
      return control.tagName === "INPUT" ? control.value : control.textContent;
    },
    // A number's accessible name comes with its text ("Numérateur de la première fraction : 2").
    setText(name, text, label = "") {
      later(() => {
        const control = element(name);
        if (control.tagName === "INPUT") {
          control.value = text;
          if (control.classList.contains("result"))
            fit(control);
        } else {
          control.textContent = text;
        }
        if (label)
          control.setAttribute("aria-label", label);
      });
    },
    setVisible(name, visible) { later(() => show(shown(name), visible)); },
    isChecked(name) { return element(name).checked; },
    uncheck(name) { later(() => { element(name).checked = false; }); },
    focus(name) { later(() => moveFocus(element(name))); },
    // Enter's moves. To a field as Tab moves there, and as on the desktop: its text selected, so
    // that what is typed replaces it.
    select(name) {
      const field = element(name);
      field.focus();
      field.select();
    },
    // A button pressed as a click presses it: its click listener runs the handler.
    press(name) { element(name).click(); },
    announce(text) { later(() => { element("said").textContent = text; }); },
    showBox(error, text) {
      later(() => {
        // The page behind a modal box leaves the accessibility tree, and comes back as it
        // closes: a live region still holding its last words would have them said again.
        element("said").textContent = "";
        box.classList.toggle("error", error);
        // An error's text is English: a screen reader reads it with English rules.
        // Each box's message is made anew, as each box is a new window on the desktop: a screen
        // reader that met the last one's elements again would take them for the ones it knew.
        const message = element("box-message").cloneNode(true);
        element("box-message").replaceWith(message);
        element("box-text").lang = error ? "en" : "fr";
        element("box-text").textContent = text;
        box.showModal();
        element("box-ok").focus();
        // Chromium takes the page behind out of the accessibility tree without telling it: a
        // screen reader whose place was there would say nothing of the focus. The selection, the
        // place a screen reader reads from, moves to the message, and Chromium tells that first.
        getSelection().collapse(message, 0);
      });
    },
    // A browser lets a page close only a window a script opened: otherwise the page starts again.
    close() {
      later(() => {
        window.close();
        if (!window.closed)
          location.reload();
      });
    },
  };
})();
