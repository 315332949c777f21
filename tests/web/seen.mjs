// What a learner sees, measured in the page: functions that the drivers run there, each whole in
// itself. They read the page's text boxes, fields and computed colours, not a picture.

// What overlaps, is cut or leaves the width, as sentences; none where everything is seen whole.
// The window's controls where no box is open; the box and its OK where one is. A typed field
// longer than four characters may scroll (the desktop's fields do); every other text, in the
// flowing layout a result's included, must show whole. In the desktop's layout, the fields lie over the fraction
// bars (their underscores) and the bars under the numbers by design.
export function layoutFaults() {
  const faults = [];
  const width = document.documentElement.clientWidth;
  const box = document.getElementById("box");
  const flowing = document.documentElement.classList.contains("flowing");
  const seen = (element) => element.checkVisibility() && !element.closest(".unseen, .leaving, [hidden]");
  const name = (element) => element.id || element.querySelector("[id]")?.id || element.tagName;
  const round = (r) => `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}`;
  const inside = (r, outer) => r.left >= outer.left - 0.5 && r.right <= outer.right + 0.5
                               && r.top >= outer.top - 0.5 && r.bottom <= outer.bottom + 0.5;
  // A text as the page draws it in an element's font and spacing.
  const ruler = document.createElement("span");
  ruler.style.cssText = "position: fixed; left: 0; top: 0; visibility: hidden; white-space: pre";
  document.body.append(ruler);
  const drawnWidth = (text, element) => {
    const style = getComputedStyle(element);
    for (const property of ["font-family", "font-size", "font-weight", "font-style", "letter-spacing", "word-spacing"])
      ruler.style.setProperty(property, style.getPropertyValue(property));
    ruler.textContent = text;
    return ruler.getBoundingClientRect().width;
  };
  // Each thing drawn: its owner (a control, the box's parts), what it is, its rectangle.
  const drawn = [];
  const texts = (owner, element) => {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim() || !seen(node.parentElement))
        continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const r of range.getClientRects())
        if (r.width > 0 && r.height > 0)
          drawn.push({ owner, what: `text "${node.data.trim()}"`, r, element: node.parentElement });
    }
  };
  const controls = box.open ? [box]
    : [...document.querySelectorAll("#Fm > [id], #Fm > .radio, #Fm fieldset > [id], #Fm legend")]
      .filter((element) => element.id !== "said");
  for (const control of controls) {
    if (!seen(control))
      continue;
    const owner = control.tagName === "LEGEND" ? control.parentElement.id : name(control);
    const r = control.getBoundingClientRect();
    if (control.matches("input[type=text]")) {
      drawn.push({ owner, what: "field", r, element: control });
      const style = getComputedStyle(control);
      // From the border box: Firefox gives a field's clientWidth without its padding.
      const room = r.width - ["border-left-width", "padding-left", "padding-right", "border-right-width"]
        .reduce((sum, side) => sum + parseFloat(style.getPropertyValue(side)), 0);
      const text = drawnWidth(control.value, control);
      // The desktop's layout draws a long result smaller, then cut with its whole in the
      // tooltip, as the desktop window does.
      const mayScroll = control.readOnly ? !flowing : control.value.length > 4;
      if (!mayScroll && text > room + 0.5)
        faults.push(`${owner}: "${control.value}" is ${text.toFixed(1)} px in ${room.toFixed(1)} px`);
      if (!mayScroll && control.dataset.cut === "true")
        faults.push(`${owner}: "${control.value}" is cut`);
    } else if (control.tagName === "FIELDSET") {
      // Its controls are each their own.
    } else if (getComputedStyle(control).fontSize === "0px") {
      drawn.push({ owner, what: "line", r, element: control });
    } else {
      texts(owner, control);
    }
    // A button's, a radio button's, the legend's and the box's texts stay inside their control.
    if (control.matches("button, .radio, legend, dialog")) {
      const frame = control.tagName === "LEGEND" ? control.parentElement.getBoundingClientRect() : r;
      for (const one of drawn.filter((d) => d.owner === owner && d.what.startsWith("text")))
        if (!inside(one.r, frame))
          faults.push(`${owner}: ${one.what} at ${round(one.r)} runs out of ${round(frame)}`);
    }
  }
  if (box.open) {
    for (const part of ["box-title", "box-text", "box-ok"]) {
      const r = document.getElementById(part).getBoundingClientRect();
      if (!inside(r, box.getBoundingClientRect()))
        faults.push(`${part} at ${round(r)} runs out of the box`);
    }
    const ok = document.getElementById("box-ok");
    if (ok.scrollWidth > ok.clientWidth || ok.scrollHeight > ok.clientHeight)
      faults.push("OK is cut");
  }
  ruler.remove();
  for (const one of drawn)
    if (one.r.left < -0.5 || one.r.right > width + 0.5)
      faults.push(`${one.owner}: ${one.what} at ${round(one.r)} leaves the width of ${width}`);
  if (document.documentElement.scrollWidth > width)
    faults.push(`the page is ${document.documentElement.scrollWidth} px wide in ${width}`);
  const bar = (one) => /^text "_+"$/.test(one.what);
  const designed = (a, b) => !flowing && (bar(a) && (b.what === "field" || b.element.matches(".number"))
                                          || bar(b) && (a.what === "field" || a.element.matches(".number")));
  if (!box.open)
    for (let i = 0; i < drawn.length; ++i)
      for (let j = i + 1; j < drawn.length; ++j) {
        const [a, b] = [drawn[i], drawn[j]];
        if (a.owner === b.owner || designed(a, b))
          continue;
        const across = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left);
        const down = Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top);
        if (across > 0.5 && down > 0.5)
          faults.push(`${a.owner}'s ${a.what} at ${round(a.r)} overlaps ${b.owner}'s ${b.what} at ${round(b.r)}`);
      }
  return faults;
}

// The contrast of each thing a learner must see against what is behind it, from the computed
// colours: every text (4.5:1 needed), every field's and button's border, fraction bar, focus
// ring, the box's frame, its OK and the error's sign (3:1). Each as { what, ratio, needs }.
export function contrasts() {
  const parse = (colour) => {
    const [r, g, b, a = 1] = colour.match(/[\d.]+/g).map(Number);
    return [r, g, b, a];
  };
  const over = ([r, g, b, a], [R, G, B]) => [r * a + R * (1 - a), g * a + G * (1 - a), b * a + B * (1 - a), 1];
  const luminance = ([r, g, b]) => {
    const linear = (c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (one, two) => {
    const [l1, l2] = [luminance(one), luminance(two)].sort((x, y) => y - x);
    return (l1 + 0.05) / (l2 + 0.05);
  };
  // The colours an element's background may show: its colour, and each colour of a gradient,
  // over what is behind it; the page's canvas last.
  const backgrounds = (element) => {
    const layers = [];
    for (let e = element; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      const stops = (style.backgroundImage.match(/rgba?\([^)]*\)/g) ?? []).map(parse);
      layers.push({ colour: parse(style.backgroundColor), stops });
      if (parse(style.backgroundColor)[3] === 1 || stops.length)
        break;
    }
    let base = [[255, 255, 255, 1]];
    if (layers.at(-1).colour[3] < 1 && !layers.at(-1).stops.length) {
      const dark = getComputedStyle(document.documentElement).colorScheme.includes("dark");
      base = [dark ? [18, 18, 18, 1] : [255, 255, 255, 1]];
    }
    for (const layer of layers.reverse())
      base = layer.stops.length ? layer.stops.map((stop) => over(stop, base[0]))
        : base.map((colour) => over(layer.colour, colour));
    return base;
  };
  const worst = (colour, element) => Math.min(...backgrounds(element).map((bg) => ratio(over(parse(colour), bg), bg)));
  const seen = (element) => element.checkVisibility() && !element.closest(".unseen, .leaving, [hidden]");
  const found = [];
  const box = document.getElementById("box");
  const scope = box.open ? box : document.getElementById("Fm");
  for (const element of [scope, ...scope.querySelectorAll("*")]) {
    if (!seen(element))
      continue;
    const style = getComputedStyle(element);
    const label = element.id || element.querySelector("[id]")?.id || element.tagName.toLowerCase();
    const ownText = [...element.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.data.trim());
    if ((ownText || element.matches("input[type=text]")) && style.fontSize !== "0px")
      found.push({ what: `${label}'s text`, ratio: worst(style.color, element), needs: 4.5 });
    if (element.matches("input[type=text], button, dialog"))
      found.push({ what: `${label}'s border`, ratio: worst(style.borderTopColor, element.parentElement), needs: 3 });
    // A fraction bar of the flowing layout: a line drawn by its border or its background.
    if (style.fontSize === "0px" && element.matches(".caption")) {
      const line = parseFloat(style.borderTopWidth) > 0 && style.borderTopStyle !== "none"
        ? style.borderTopColor : style.backgroundColor;
      found.push({ what: `${label}, a fraction bar`, ratio: worst(line, element.parentElement), needs: 3 });
    }
    if (element.id === "box-icon")
      found.push({ what: "the error's sign", ratio: Math.max(worst(style.backgroundColor, box), worst(style.borderTopColor, box)), needs: 3 });
    // The focus ring, where the browser draws one: on a field, and on a button the keyboard reached.
    if (element === document.activeElement && element.matches(":focus-visible") && element !== box) {
      const ring = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2
        ? worst(style.outlineColor, element.parentElement) : 1;
      found.push({ what: `${label}'s focus ring`, ratio: ring, needs: 3 });
    }
  }
  return found.map((one) => ({ ...one, ratio: Math.round(one.ratio * 100) / 100 }));
}
