// What the learner does with the window's controls, handed to the flow (quiborant.input): a
// control's activation and Enter in a control. Bound to the document before the window is
// there, since the browser may draw the window before it has read the page's other scripts:
// what is done before the flow has started is kept, in order, and carried out once it has, as
// the window then stands (a control hidden meanwhile is no longer there to press, a box keeps
// the rest out of reach).
quiborant.input = (() => {
  let flow = null;
  const early = [];
  // One handler at a time: while its boxes are open, and until the changes that follow them
  // are made, no other handler runs (the box keeps every other control out of reach). What the
  // flow answers, or false where it is not asked.
  function run(ask) {
    const window = quiborant.window;
    if (window.busy)
      return false;
    document.documentElement.dataset.busy = "true";
    try {
      return ask();
    } finally {
      if (!window.busy && !window.leaving)
        delete document.documentElement.dataset.busy;
    }
  }
  const reachable = (control) => !control.closest("[hidden], .leaving") && !quiborant.window.busy;
  function activated(control) {
    if (flow)
      run(() => flow.activate(control.id));
    else
      early.push(() => reachable(control) && run(() => flow.activate(control.id)));
  }
  // The window's controls: the named elements inside it (the box's are not).
  const inWindow = (target) => target instanceof Element && target.id !== "" &&
                               target.parentElement?.closest("#Fm") !== null;

  // A button's activation is its click; a radio button's, becoming checked. The flow knows
  // which handler each runs.
  document.addEventListener("click", (event) => {
    if (inWindow(event.target) && event.target.tagName === "BUTTON")
      activated(event.target);
  });
  document.addEventListener("change", (event) => {
    const control = event.target;
    if (inWindow(control) && control.type === "radio" && control.checked)
      activated(control);
  });
  // What Enter does in a control is the flow's answer, which it carries out in the same call:
  // the browser's own, nothing, the next field, or a button's handler run. On a button, Enter
  // with a modifier is left to the browser. Before the flow has started the key is kept, and the
  // browser's own answer (a button's click; nothing in a field) given when the flow gives its own.
  document.addEventListener("keydown", (event) => {
    const control = event.target;
    if (event.key !== "Enter" || !inWindow(control))
      return;
    if (control.tagName === "BUTTON" && (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey))
      return;
    if (flow) {
      if (run(() => flow.enter(control.id, event.repeat)))
        event.preventDefault();
      return;
    }
    event.preventDefault();
    const repeat = event.repeat;
    early.push(() => {
      if (reachable(control) && !run(() => flow.enter(control.id, repeat)) && control.tagName === "BUTTON")
        control.click();
    });
  });

  return {
    // The flow has started: what it does with a control's activation (activate(name)) and with
    // Enter (enter(name, repeat), true where the key is the flow's). What the learner did
    // before is carried out now.
    start(started) {
      flow = started;
      for (const action of early.splice(0))
        action();
    },
  };
})();
