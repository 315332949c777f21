// Which layout the window takes, decided before the first paint and again whenever it may
// change: the desktop's, each control where the desktop window has it, or the flowing one (the
// style's rules under the root's class "flowing") for fingers, for a window narrower than the
// desktop's and for text that the desktop's geometry no longer holds. The learner's default and
// minimum text sizes, and a style sheet of their own that spaces the text, reach the page only
// as the text it draws: the window's own text is drawn where nobody sees it and measured against
// the same text on a canvas, which none of them reach. Larger, or taller than its line, it gives
// the root the class "larger-text" too.
(() => {
  const root = document.documentElement;
  const fingersOrNarrow = matchMedia("@TOUCH_OR_NARROW@");
  // Before the body is read: the root holds it, and it is measured before the first paint.
  const probe = document.createElement("span");
  probe.className = "text-probe";
  probe.setAttribute("aria-hidden", "true");
  probe.textContent = "Je ne peux pas proposer une forme simplifiée";
  root.append(probe);
  const canvas = document.createElement("canvas").getContext("2d");

  function textLarger() {
    const style = getComputedStyle(probe);
    // The window's text size as the style gives it, in rem: its pixels at the default 16.
    const size = style.getPropertyValue("--window-text").trim();
    const pixels = size.endsWith("rem") ? 16 * parseFloat(size) : parseFloat(size);
    canvas.font = `${pixels}px ${style.fontFamily}`;
    const drawn = probe.getBoundingClientRect();
    return drawn.width > canvas.measureText(probe.textContent).width * 1.01 + 0.5
           || drawn.height > parseFloat(style.getPropertyValue("--line")) + 0.5;
  }
  function decide() {
    const larger = textLarger();
    root.classList.toggle("flowing", larger || fingersOrNarrow.matches);
    root.classList.toggle("larger-text", larger);
  }
  // At once for the pointer and the width, which a script reads as soon as the window is there;
  // the text's size as soon as it is drawn (the font loaded, a setting changed), before it shows.
  root.classList.toggle("flowing", fingersOrNarrow.matches);
  fingersOrNarrow.addEventListener("change", decide);
  // A resize (a zoom, a turned tablet) is told to the page's other listeners after this one:
  // what they measure is already in its layout.
  addEventListener("resize", decide);
  // A browser without it cannot run the page, and says so (page.html); this script still ends,
  // so that the page's next scripts run.
  if (typeof ResizeObserver === "function")
    new ResizeObserver(decide).observe(probe);
})();
