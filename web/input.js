// What the learner does with the window's controls, handed to the flow: a control's activation
// and Enter in a control. This is bound to the document before the window is there, since the
// browser may draw the window before it has read the page's other scripts: from the first
// paint, nothing done is lost. Until the flow has started (start(), from start.js), what is done
// is kept, in order, and carried out as soon as it has, so the controls look, and are told to a
// screen reader, as they will be: a click made while the page starts comes late, never to
// nothing. What is carried out later meets the window as what came before it left it: a control
// hidden meanwhile is no longer there to press, and a box shown keeps the rest out of reach, as
// they would have then.
var quiborantInput = (() => {
  let flow = null;
  const early = [];
  // One handler at a time: while its boxes are open, and until the changes that follow them
  // are made, no other handler runs (the box keeps every other control out of reach).
  function raise(name) {
    if (quiborantPage.busy)
      return;
    document.documentElement.dataset.busy = "true";
    try {
      flow.activate(name);
    } finally {
      if (!quiborantPage.busy && !quiborantPage.leaving)
        delete document.documentElement.dataset.busy;
    }
  }
  const reachable = (control) => !control.closest("[hidden], .leaving") && !quiborantPage.busy;
  function activated(control) {
    if (flow)
      raise(control.id);
    else
      early.push(() => reachable(control) && raise(control.id));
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
  // What Enter does in a control is the flow's answer: the browser's own, nothing, the next
  // field, or a button pressed (as a click, through raise). On a button, Enter with a modifier
  // is left to the browser. Before the flow has started the key is kept, and the browser's own
  // answer (a button's click; nothing in a field) given when the flow gives its own.
  document.addEventListener("keydown", (event) => {
    const control = event.target;
    if (event.key !== "Enter" || !inWindow(control))
      return;
    if (control.tagName === "BUTTON" && (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey))
      return;
    if (flow) {
      if (flow.enter(control.id, event.repeat))
        event.preventDefault();
      return;
    }
    event.preventDefault();
    const repeat = event.repeat;
    early.push(() => {
      if (reachable(control) && !flow.enter(control.id, repeat) && control.tagName === "BUTTON")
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
