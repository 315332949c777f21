// The page's checks in every engine (Chromium, Firefox ESR, WebKitGTK), driven as a learner drives
// it: the whole exercises of tests/scripts/exercises.json (which the desktop window test plays
// too), the window, the boxes and the keyboard.
//
//     node test_engines.mjs ENGINE PATH/TO/quiborant.html PART...
//
// ENGINE is chromium, firefox or webkitgtk; PART is scripts, window, keyboard, language or (in
// Chromium and Firefox) seen.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";
import { ENGINES, ENTER, ESCAPE, TAB, startTab, until } from "./browsers.mjs";
import { contrasts, layoutFaults } from "./seen.mjs";

const [engine, pagePath, ...parts] = process.argv.slice(2);
if (!ENGINES.includes(engine) || !pagePath || parts.length === 0) {
  console.error(`usage: test_engines.mjs ${ENGINES.join("|")} PATH/TO/quiborant.html PART...`);
  process.exit(2);
}
const PAGE = pathToFileURL(resolve(pagePath)).href;
const SCRIPTS = JSON.parse(readFileSync(new URL("../scripts/exercises.json", import.meta.url), "utf8"));
// The scripted draw, with no hold for a control leaving the accessibility tree: no check here
// reads that tree.
const DRAW = "#draw=" + SCRIPTS.draw.join(",") + "&hold=0";

// The desktop window's layout: left, top in the window's client area, and the size where the
// control does not size itself to its caption.
const LAYOUT = {
  Label1: [148, 124], Label2: [36, 124], Label3: [220, 124], Label5: [92, 124],
  Numer1: [32, 112, 41, 18], Denom1: [32, 144, 41, 18], Numer2: [88, 112, 41, 18],
  Denom2: [88, 144, 41, 18], Label6: [134, 123], sign1: [78, 123], sign2: [198, 123],
  Label11: [24, 16], Label13: [24, 48], Edit1: [149, 104, 41, 26], Button1: [352, 16, 97, 25],
  Button2: [464, 16, 89, 25], Edit2: [149, 144, 41, 26], Edit3: [221, 104, 41, 26],
  Edit4: [221, 144, 41, 26], valid: [432, 120, 73, 25], sos: [8, 272, 273, 65],
  Label12: [136, 296], Label10: [73, 296], Button3: [208, 296, 57, 25], Edit9: [24, 296, 41, 26],
  Edit10: [88, 296, 41, 26], Edit11: [152, 296, 49, 26], GroupBox1: [296, 272, 273, 65],
  Label14: [424, 296], Label15: [363, 296], Button4: [496, 296, 57, 25],
  Edit12: [312, 296, 41, 26], Edit13: [376, 296, 41, 26], Edit14: [440, 296, 49, 26],
  more: [152, 192, 305, 17], nomore: [152, 224, 297, 17],
};
const NAMES = Object.keys(LAYOUT);

// What a driver cannot do in an engine, with the reason; the check is skipped there alone.
const CANNOT = {
  // WebKit tells a page no scroll of a field's text, and a learner cannot scroll one without
  // giving it the focus (a wheel does not), which resets it as the focus leaves; the next check
  // plays that.
  "a scroll the page is told of": {
    webkitgtk: "WebKit fires no scroll event for a text field, so a script's scroll is not seen",
  },
  "held Enter": {
    webkitgtk: "WebKitWebDriver drops a key pressed again while it is down: it cannot repeat a key",
  },
};

function unless(check) {
  return { skip: CANNOT[check]?.[engine] ?? false };
}

// The page in one tab: plays actions, records the boxes and closes them.
class Page {
  constructor(tab) {
    this.tab = tab;
    this.boxes = [];
  }

  async open(url = PAGE, draw = DRAW) {
    await this.tab.open("about:blank");
    await this.tab.open(url + draw);
    await this.waitReady();
    if (this.style) {
      this.styleSheet = await this.tab.addStyle(this.style);
      await this.nextPaint();
    }
    this.boxes = [];
  }

  waitReady() {
    return until(() => this.js(() => document.documentElement.dataset.ready === "true")
      .catch(() => false), "the page to be ready", 30);
  }

  js(script, ...args) {
    return this.tab.js(script, ...args);
  }

  // Once the browser has drawn the page again: what the learner sees of a change of style, which
  // the page answers as the page is drawn (its layout follows the text it draws).
  nextPaint() {
    return this.js(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  }

  boxOpen() {
    return this.js(() => document.getElementById("box").open);
  }

  boxText() {
    return this.js(() => document.getElementById("box-text").textContent);
  }

  // Records and closes every box the handler shows, until it has run to its end.
  async settle(closeWith = ENTER) {
    for (;;) {
      const box = await until(() => this.js(() => {
        const box = document.getElementById("box");
        if (box.open)
          return { error: box.classList.contains("error"),
                   text: document.getElementById("box-text").textContent };
        return document.documentElement.dataset.busy !== "true" && { closed: true };
      }), "a box, or the handler's end");
      if (box.closed)
        return;
      this.boxes.push((box.error ? "error: " : "") + box.text.replace(/[\u2068\u2069]/g, ""));
      await this.whileOpen?.();
      // The box closes, or the handler's next box takes its place (a new text node).
      await this.js(() => { window.quiborantSeenBox = document.getElementById("box-text").firstChild; });
      await this.tab.keys(closeWith);
      await until(() => this.js(() => !document.getElementById("box").open
        || document.getElementById("box-text").firstChild !== window.quiborantSeenBox),
      "the box to close");
    }
  }

  take() {
    const boxes = this.boxes;
    this.boxes = [];
    return boxes;
  }

  async type(name, text) {
    await this.tab.clear(name);
    if (text)
      await this.tab.sendKeys(name, text);
  }

  // "Edit1 10" types, "enter Edit2" presses Enter in a field, a name clicks its control.
  async play(action) {
    if (action.startsWith("enter ")) {
      await this.tab.sendKeys(action.slice(6), ENTER);
    } else if (action.startsWith("Edit")) {
      const [name, ...text] = action.split(" ");
      await this.type(name, text.join(" "));
    } else {
      await this.tab.click(action);
    }
    await this.settle();
  }

  // Keys to the focused control, then every box they bring.
  async keys(...keys) {
    await this.tab.keys(...keys);
    await this.settle();
  }

  async shown() {
    return (await this.js((names) => names.filter((name) => {
      const control = document.getElementById(name);
      return (control.type === "radio" ? control.parentElement : control).checkVisibility();
    }), NAMES)).sort();
  }

  text(name) {
    return this.js((name) => {
      const control = document.getElementById(name);
      return control.tagName === "INPUT" ? control.value : control.textContent;
    }, name);
  }

  focused() {
    return this.js(() => document.activeElement ? document.activeElement.id : "");
  }
}

// One browser for the whole suite, and the page opened afresh for each check; settings are what
// the learner set in the browser, style a style sheet of their own.
function suite(name, checks, { language = "fr", width = 800, settings = {}, style = "" } = {}) {
  describe(name, () => {
    const page = new Page(null);
    page.style = style;
    before(async () => { page.tab = await startTab(engine, { language, width, settings }); });
    after(async () => { await page.tab?.quit(); });
    const check = (name, ...rest) => test(name, ...rest.slice(0, -1), async (t) => {
      await page.open();
      await rest.at(-1)(t);
    });
    checks(page, check);
  });
}

// WCAG's text spacing, as its checks give it: a style sheet of the learner's over the page's.
const TEXT_SPACING = `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
                         word-spacing: 0.16em !important; }
                     p { margin-bottom: 2em !important; }`;

// A whole exercise with a simplification, both calculators with four digits and their longest
// results, and an error box: seen() after each step, with each box open and with the focus on a
// button as the keyboard puts it there.
async function playWhole(page, seen) {
  page.whileOpen = () => seen("a box open");
  try {
    await seen("the start");
    for (const action of ["Button1", "Edit1 20", "Edit2 42", "valid", "more", "Edit3 20", "Edit4 42",
                          "valid", "Edit3 10", "Edit4 21", "valid", "Edit9 4096", "Edit10 4096",
                          "Button3", "Edit9 -2147483648", "Edit10 2147483647", "Button3",
                          "Edit12 1", "Edit13 -2147483647", "Button4", "Edit12 abc", "Button4"]) {
      await page.play(action);
      await seen(`after ${action}`);
    }
    await page.tab.sendKeys("Edit13", TAB);
    assert.match(await page.focused(), /^Button/);
    await seen("a button focused by the keyboard");
  } finally {
    page.whileOpen = null;
  }
  assert.deepEqual(page.take(), ["Bonne réponse !", "Ce n'est pas plus simple.", "Bonne réponse !",
                                 "error: 'abc' is not a valid integer value."]);
  assert.deepEqual(await page.js(() => [...["Edit11", "Edit14"].map((id) => document.getElementById(id).value)]),
                   ["-4611686016279904256", "-4,6566128752458E-10"]);
}

// What a contrast theme hides: each thing a learner must see that has less contrast than it
// needs.
async function unseen(page) {
  return (await page.js(contrasts)).filter(({ ratio, needs }) => ratio < needs);
}

function flowing(page) {
  return page.js(() => document.documentElement.classList.contains("flowing"));
}

const SUITES = {
  scripts: () => suite("WholeExercises", (page, check) => {
    check("every script", async (t) => {
      for (const script of SCRIPTS.scripts) {
        await t.test(script.name, async () => {
          await page.open();
          for (const action of script.actions)
            await page.play(action);
          assert.deepEqual(page.take(), script.boxes);
          assert.deepEqual(await page.shown(), [...SCRIPTS.stages[script.stage]].sort());
          for (const [name, text] of Object.entries(script.texts))
            assert.equal(await page.text(name), text, name);
          assert.equal(await page.js(() => Module._quiborant_product_step()),
                       script.stage === "product" ? 1 : 0);
          if (script.stage !== "choice")
            assert.deepEqual(await page.js(() => [document.getElementById("more").checked,
                                                  document.getElementById("nomore").checked]),
                             [false, false]);
        });
      }
    });
    // The file a learner opens, as every check opens it: the page runs from disk alone.
    check("opened from disk", async () => {
      assert.equal(await page.js(() => location.protocol), "file:");
      for (const action of ["Button1", "Edit1 10", "Edit2 21", "valid"])
        await page.play(action);
      assert.deepEqual(page.take(), ["Bonne réponse !"]);
    });
    // A browser without Uint8Array.fromBase64 (Chrome before 140, Firefox before 133, Safari
    // before 18.2), which every engine here has: the page's own decoding of the module's bytes
    // must give the very module the build made (quiborant-module.wasm, beside the page), and the
    // page plays.
    check("without Uint8Array.fromBase64", async () => {
      const folder = mkdtempSync(join(tmpdir(), "quiborant-page-"));
      try {
        const copy = join(folder, "quiborant.html");
        writeFileSync(copy, readFileSync(pagePath, "utf8").replace("<head>", `<head><script>
          delete Uint8Array.fromBase64;
          {
            const compile = WebAssembly.Module;
            WebAssembly.Module = function Module(bytes) {
              window.quiborantCompiled = bytes;
              return new compile(bytes);
            };
          }
          </script>`));
        await page.tab.open("about:blank");
        await page.tab.open(pathToFileURL(copy).href + DRAW);
        const started = await until(() => page.js(() => {
          const { ready, cannotRun } = document.documentElement.dataset;
          return (ready || cannotRun) && { ready: ready === "true", cannotRun: cannotRun === "true" };
        }).catch(() => false), "the page to be ready or to say it cannot run", 30);
        assert.deepEqual(started, { ready: true, cannotRun: false });
        assert.equal(await page.js(() => typeof Uint8Array.fromBase64), "undefined");
        const compiled = Buffer.from(await page.js(() => Array.from(window.quiborantCompiled)));
        const module = readFileSync(resolve(pagePath, "..", "quiborant-module.wasm"));
        const apart = compiled.findIndex((byte, at) => byte !== module[at]);
        assert.ok(compiled.equals(module), `${compiled.length} bytes compiled, the module's ${module.length}; `
                  + `the first one apart: ${apart}`);
        for (const action of ["Button1", "Edit1 10", "Edit2 21", "valid", "Edit9 6", "Edit10 7",
                              "Button3", "Edit12 9", "Edit13 4", "Button4"])
          await page.play(action);
        assert.deepEqual(page.take(), ["Bonne réponse !"]);
        assert.deepEqual([await page.text("Edit11"), await page.text("Edit14")], ["42", "2,25"]);
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    });
  }),

  window: () => suite("Window", (page, check) => {
    check("start state and layout", async (t) => {
      assert.equal(await page.tab.title(), "QUIBORANT");
      assert.deepEqual(await page.shown(), [...SCRIPTS.stages.start].sort());
      // Every control is in its place once shown.
      for (const action of ["Button1", "Edit1 20", "Edit2 42", "valid", "Button3"])
        await page.play(action);
      await page.js(() => {
        for (const id of ["Label3", "sign2", "Edit3", "Edit4", "valid", "Button1"])
          document.getElementById(id).hidden = false;
      });
      for (const [name, [left, top, ...size]] of Object.entries(LAYOUT)) {
        await t.test(name, async () => {
          const box = await page.js((name) => {
            const c = document.getElementById(name);
            const r = (c.type === "radio" ? c.parentElement : c).getBoundingClientRect();
            const w = document.getElementById("Fm").getBoundingClientRect();
            return [r.left - w.left, r.top - w.top, r.width, r.height];
          }, name);
          assert.deepEqual(box.slice(0, 2), [left, top]);
          if (size.length)
            assert.deepEqual(box.slice(2), size);
          // Inside the window.
          assert.ok(box[0] + box[2] <= 583, `right edge ${box[0] + box[2]}`);
          assert.ok(box[1] + box[3] <= 345, `bottom edge ${box[1] + box[3]}`);
        });
      }
    });

    check("texts and font", async () => {
      for (const [name, text] of [
        ["Label11", "Entraînez-vous à calculer des produits de fractions."],
        ["Label13", "Cliquez sur Nouveau Calcul pour commencer."],
        ["Button1", "Nouveau calcul"], ["Button2", "Quitter"], ["valid", "Valider"],
        ["Button3", "Exécuter"], ["Button4", "Exécuter"], ["Label1", "_______"],
        ["Label2", "_____"], ["sign1", "x"], ["Label15", ":"], ["Numer1", ""]])
        assert.equal(await page.text(name), text, name);
      for (const [name, caption] of [["more", "Je peux proposer une forme simplifiée"],
                                     ["nomore", "Je ne peux pas proposer une forme simplifiée"]])
        assert.equal(await page.js((name) => document.getElementById(name).labels[0].textContent,
                                   name), caption);
      for (const [name, legend] of [["sos", "Calculette à multiplication"],
                                    ["GroupBox1", "Calculette à division"]])
        assert.equal(await page.js((name) => document.querySelector(`#${name} > legend`).textContent,
                                   name), legend);
      // The text is drawn in Comic Neue, nothing on this machine being Comic Sans: the page's
      // own, or the system's where its fonts map "Comic Sans MS" to Comic Neue (Debian's
      // fonts-comic-neue does, and Firefox and WebKitGTK follow it). The page's is its only font.
      assert.deepEqual(await page.js(() => [...document.fonts].map((f) => f.family.replace(/"/g, ""))),
                       ["Comic Neue"]);
      const widths = await page.js(async () => {
        await document.fonts.load('13px "Comic Neue"');
        const label = document.getElementById("Label11");
        const measure = document.createElement("canvas").getContext("2d");
        const width = (family) => {
          measure.font = `13px ${family}`;
          return measure.measureText(label.textContent).width;
        };
        return { drawn: label.getBoundingClientRect().width, comicNeue: width('"Comic Neue"'),
                 sansSerif: width("sans-serif") };
      });
      assert.ok(Math.abs(widths.drawn - widths.comicNeue) < 1
                && Math.abs(widths.drawn - widths.sansSerif) > 5, JSON.stringify(widths));
    });

    check("plain-text boxes", async (t) => {
      await page.play("Button1");
      // Typed, or pasted (a paste may bring a NUL, which no driver types): the whole text is shown.
      for (const [typed, pasted] of [["<b>1</b>", false],
                                     ["<img src=x onerror=\"document.title='pwned'\">", false],
                                     ["\u202eabc", false], ["1\u00002", true]]) {
        await t.test(JSON.stringify(typed), async () => {
          await page.type("Edit1", "10");
          if (pasted)
            await page.js((text) => { document.getElementById("Edit2").value = text; }, typed);
          else
            await page.type("Edit2", typed);
          await page.tab.click("valid");
          await until(() => page.boxOpen(), "the box");
          // The characters as typed, between isolates, and nothing made of them.
          assert.equal(await page.boxText(), `'\u2068${typed}\u2069' is not a valid integer value.`);
          assert.equal(await page.js(() => document.querySelectorAll("#box b, #box img, body img")
            .length), 0);
          await page.settle();
          assert.equal(await page.tab.title(), "QUIBORANT");
          assert.deepEqual(page.take(), [`error: '${typed}' is not a valid integer value.`]);
        });
      }
    });

    check("what a handler changes after its box waits for the box", async () => {
      // In order. A handler reads all it needs before its first box: reads are never held.
      await page.play("Button1");
      const seen = await page.js(() => {
        const p = quiborant.window, e = (name) => document.getElementById(name);
        e("Edit9").value = "before";
        e("more").checked = true;
        // Marked busy as a handler's run marks it, so that settling waits for the box that
        // follows the first, shown as the first closes.
        document.documentElement.dataset.busy = "true";
        p.showBox(false, "first");
        p.setText("Edit9", "after");
        p.uncheck("more");
        p.setVisible("Button3", false);
        p.showBox(true, "second");
        p.focus("Edit10");
        return [p.busy, p.text("Edit9"), e("Edit9").value, p.isChecked("more"),
                e("more").checked, e("Button3").hidden];
      });
      assert.deepEqual(seen, [true, "before", "before", true, true, false]);
      await page.settle();
      assert.deepEqual(page.take(), ["first", "error: second"]);
      assert.deepEqual(await page.js(() => [quiborant.window.busy,
                                            document.getElementById("Edit9").value,
                                            document.getElementById("more").checked,
                                            document.getElementById("Button3").hidden]),
                       [false, "after", false, true]);
      assert.equal(await page.focused(), "Edit10");
    });

    check("a box is modal", async () => {
      await page.play("Button1");
      const said = () => page.js(() => document.getElementById("said").textContent);
      assert.equal(await said(), "2 sur 3 multiplié par 5 sur 7");
      await page.tab.click("valid");
      await until(() => page.boxOpen(), "the box");
      assert.equal(await page.focused(), "box-ok");
      // The live region is emptied, or its words would be said again as the page comes back.
      assert.equal(await said(), "");
      // Nothing behind the box takes a click or a key.
      assert.equal(await page.js(() => document.getElementById("Fm").matches(":modal") === false
        && document.querySelector("#box:modal") !== null), true);
      await page.js(() => document.getElementById("Edit9").focus());
      assert.equal(await page.focused(), "box-ok");
      await page.js(() => document.getElementById("Button3").click());
      assert.equal(await page.boxOpen(), true);
      // Esc presses "OK"; the flow goes on and puts the focus back.
      await page.settle(ESCAPE);
      assert.deepEqual(page.take(), ["error: '' is not a valid integer value."]);
      assert.equal(await page.focused(), "valid");
    });

    // Firefox takes the page out of the accessibility tree before it tells the focus's move to
    // "OK", so that a screen reader there reads only the button: there OK is described by the
    // box's title and text. Elsewhere the box is an alert read as it opens, and a description
    // on OK would have its text said once more (Chromium's accessibility tree: test_page.py).
    check("OK is described by the box's text in Firefox alone", async () => {
      await page.play("Button1");
      await page.tab.click("valid");
      await until(() => page.boxOpen(), "the box");
      // The message, an alert dialog inside the box, is described by its text.
      assert.deepEqual(await page.js(() => ["box-message", "box-ok"].map(
        (name) => document.getElementById(name).getAttribute("aria-describedby"))),
                       ["box-text", engine === "firefox" ? "box-title box-text" : null]);
      await page.settle();
      assert.deepEqual(page.take(), ["error: '' is not a valid integer value."]);
    });

    check("long results show that they go on", async (t) => {
      // The font size drawn where the table gives it; a short result after long ones is fitted
      // from the full size again.
      for (const [a, b, result, whole, size] of [
        ["6", "7", "42", true, 13], ["999", "999", "998001", true],
        ["1111", "1111", "1234321", true], ["4000", "4000", "16000000", false, 10],
        ["5", "5", "25", true, 13],
        ["-2147483648", "2147483647", "-4611686016279904256", false, 10]]) {
        await t.test(`${a} x ${b}`, async () => {
          await page.type("Edit9", a);
          await page.type("Edit10", b);
          await page.play("Button3");
          const field = await page.js(() => {
            const f = document.getElementById("Edit11");
            return { value: f.value, cut: f.dataset.cut, title: f.title,
                     size: parseFloat(getComputedStyle(f).fontSize),
                     // What the field draws agrees with what was measured.
                     overflows: f.scrollWidth > f.clientWidth, scrollLeft: f.scrollLeft };
          });
          assert.deepEqual(field, { value: result, cut: String(!whole), title: whole ? "" : result,
                                    size: size ?? field.size, overflows: !whole, scrollLeft: 0 });
          assert.ok(field.size >= 10 && field.size <= 13, `font size ${field.size}`);
        });
      }
      // A result scrolled along shows from its start once it changes.
      await t.test("scrolled along", unless("a scroll the page is told of"), async () => {
        await page.js(() => { document.getElementById("Edit11").scrollLeft = 30; });
        assert.ok(await page.js(() => document.getElementById("Edit11").scrollLeft) > 0);
        await page.type("Edit9", "-2147483647");
        await page.play("Button3");
        assert.equal(await page.text("Edit11"), "-4611686014132420609");
        assert.equal(await page.js(() => document.getElementById("Edit11").scrollLeft), 0);
      });
      await t.test("pressed in and scrolled along", async () => {
        await page.tab.click("Edit11");
        await page.js(() => { document.getElementById("Edit11").scrollLeft = 30; });
        await page.type("Edit9", "-2147483648");
        await page.play("Button3");
        assert.equal(await page.text("Edit11"), "-4611686016279904256");
        assert.equal(await page.js(() => document.getElementById("Edit11").scrollLeft), 0);
      });
    });

    check("each calculator leaves the other's result", async (t) => {
      // Each calculator's numbers, its result, and a number changed after that result: the
      // other calculator's handler, were it run too, would change the result.
      const calculators = {
        Button3: { typed: [["Edit9", "6"], ["Edit10", "7"]], result: ["Edit11", "42"],
                   changed: ["Edit9", "8"] },
        Button4: { typed: [["Edit12", "9"], ["Edit13", "4"]], result: ["Edit14", "2,25"],
                   changed: ["Edit12", "10"] },
      };
      for (const [button, otherButton] of [["Button3", "Button4"], ["Button4", "Button3"]]) {
        await t.test(button, async () => {
          const [own, other] = [calculators[button], calculators[otherButton]];
          await page.open();
          for (const [name, text] of other.typed)
            await page.type(name, text);
          await page.play(otherButton);
          await page.type(...other.changed);
          for (const [name, text] of own.typed)
            await page.type(name, text);
          await page.play(button);
          assert.deepEqual(page.take(), []);
          assert.equal(await page.text(own.result[0]), own.result[1]);
          assert.equal(await page.text(other.result[0]), other.result[1]);
        });
      }
    });

    check("each start draws its own exercises", async () => {
      const draws = [];
      for (let start = 0; start < 2; ++start) {
        await page.open(PAGE, "");
        const drawn = [];
        // Four exercises a start: two starts drawing alike by chance is out of reach.
        for (let exercise = 0; exercise < 4; ++exercise) {
          // "Nouveau calcul", hidden while an exercise waits, runs its handler as a click would.
          await page.js(() => document.getElementById("Button1").click());
          await page.settle();
          drawn.push(await page.js(() => ["Numer1", "Denom1", "Numer2", "Denom2"]
            .map((name) => Number(document.getElementById(name).textContent))));
        }
        for (const [num1, den1, num2, den2] of drawn)
          assert.ok(num1 >= 1 && den1 >= 2 && num2 >= 1 && den2 >= 2, JSON.stringify(drawn));
        draws.push(drawn);
      }
      assert.notDeepEqual(draws[0], draws[1]);
    });

    check("Quitter starts again in a tab it cannot close", async () => {
      for (const action of ["Button1", "Edit1 10", "Edit2 21", "valid", "Edit9 6", "Edit10 7",
                            "Button3", "Edit12 9", "Edit13 4", "Button4"])
        await page.play(action);
      page.take();
      assert.deepEqual([await page.text("Edit11"), await page.text("Edit14")], ["42", "2,25"]);
      await page.js(() => { window.quiborantBeforeQuit = true; });
      await page.tab.click("Button2");
      await until(() => page.js(() => !window.quiborantBeforeQuit
        && document.documentElement.dataset.ready === "true").catch(() => false),
      "the page to start again");
      assert.deepEqual(await page.shown(), [...SCRIPTS.stages.start].sort());
      // Every field starts empty, the results too: a browser may refill fields as it reloads.
      for (const name of ["Edit1", "Edit2", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13",
                          "Edit14", "Numer1"])
        assert.equal(await page.text(name), "", name);
    });

    // A radio button's activation is its becoming checked, not its click: the one the choice's
    // error box left checked, clicked again, does nothing; the other, becoming checked, reads
    // the fields again.
    check("a radio button clicked again does nothing", async (t) => {
      const error = "error: 'b' is not a valid integer value.";
      for (const [again, other] of [["more", "nomore"], ["nomore", "more"]]) {
        await t.test(again, async () => {
          await page.open();
          for (const action of ["Button1", "Edit1 10", "Edit2 21", "valid", "Edit2 b", again])
            await page.play(action);
          assert.deepEqual(page.take(), ["Bonne réponse !", error]);
          assert.equal(await page.js((name) => document.getElementById(name).checked, again), true);
          await page.play(again);
          assert.deepEqual(page.take(), []);
          await page.play(other);
          assert.deepEqual(page.take(), [error]);
        });
      }
    });

    // A browser may restore the controls' state as the page starts again: a radio button left
    // checked by an error as the choice was read must not come back checked with the next
    // exercise's choice, where a click on it would do nothing.
    check("Quitter leaves no radio button checked", async () => {
      const toTheChoice = ["Button1", "Edit1 20", "Edit2 42", "valid"];
      for (const action of toTheChoice)
        await page.play(action);
      await page.type("Edit1", "abc");
      await page.play("nomore");
      assert.deepEqual(page.take(), ["Bonne réponse !", "error: 'abc' is not a valid integer value."]);
      assert.equal(await page.js(() => document.getElementById("nomore").checked), true);
      await page.js(() => { window.quiborantBeforeQuit = true; });
      await page.tab.click("Button2");
      await until(() => page.js(() => !window.quiborantBeforeQuit
        && document.documentElement.dataset.ready === "true").catch(() => false),
      "the page to start again");
      for (const action of toTheChoice)
        await page.play(action);
      assert.deepEqual(page.take(), ["Bonne réponse !"]);
      assert.deepEqual(await page.js(() => ["more", "nomore"].map(
        (name) => document.getElementById(name).checked)), [false, false]);
    });

    check("Quitter closes a window a script opened", async () => {
      await page.js((url) => { window.open(url, "quiborant"); }, PAGE);
      await until(async () => await page.tab.windows() === 2, "the second window");
      await page.tab.switchTo(true);
      try {
        await page.waitReady();
        // The window closes as the click ends: Chromium may close the tab before it answers the
        // click's release, which puppeteer then reports as the target closed.
        await page.tab.click("Button2").catch((error) => {
          if (error.name !== "TargetCloseError")
            throw error;
        });
        await until(async () => await page.tab.windows() === 1, "the second window to close");
      } finally {
        await page.tab.switchTo(false);
      }
    });

    check("nothing leaves the page", async () => {
      for (const action of ["Button1", "Edit1 10", "Edit2 21", "valid", "more", "Edit12 1",
                            "Edit13 3", "Button4"])
        await page.play(action);
      assert.deepEqual(await page.js(() => performance.getEntriesByType("resource")
        .map((e) => e.name)), []);
      assert.equal(await page.js(() => document.cookie), "");
      assert.deepEqual(await page.js(() => [localStorage.length, sessionStorage.length]), [0, 0]);
      assert.match(await page.js(() => document.querySelector(
        "meta[http-equiv=Content-Security-Policy]").content), /default-src 'none'/);
    });
  }),

  keyboard: () => suite("Keyboard", (page, check) => {
    // Enter is answered in one call of the flow: the button's handler runs in it, with no
    // click, whose listener would call the module again while it still runs.
    check("Enter runs a button's handler with no click", async () => {
      await page.type("Edit9", "6");
      await page.type("Edit10", "8");
      await page.js(() => {
        window.quiborantClicks = 0;
        document.addEventListener("click", () => ++window.quiborantClicks, { capture: true });
      });
      await page.tab.sendKeys("Edit10", ENTER);
      await page.settle();
      assert.equal(await page.text("Edit11"), "48");
      assert.equal(await page.js(() => window.quiborantClicks), 0);
    });

    check("a whole exercise by keyboard", async () => {
      await page.js(() => document.activeElement.blur());
      await page.keys(TAB);
      assert.equal(await page.focused(), "Button1");
      await page.keys(ENTER);
      assert.deepEqual(await page.shown(), [...SCRIPTS.stages.product].sort());
      assert.equal(await page.focused(), "Edit1");
      await page.keys("20", ENTER);
      assert.equal(await page.focused(), "Edit2");
      await page.keys("42", ENTER);
      assert.deepEqual(page.take(), ["Bonne réponse !"]);
      assert.equal(await page.focused(), "more");
      // While the choice is asked "Valider" is hidden: Enter in Edit2 does nothing.
      await page.play("enter Edit2");
      assert.deepEqual(page.take(), []);
      await page.js(() => document.getElementById("more").focus());
      await page.keys(" ");
      assert.deepEqual(await page.shown(), [...SCRIPTS.stages.simplification].sort());
      assert.equal(await page.focused(), "Edit3");
      await page.keys("10", ENTER);
      assert.equal(await page.focused(), "Edit4");
      await page.keys("21", ENTER);
      assert.deepEqual(page.take(), ["Bonne réponse !"]);
      assert.deepEqual(await page.shown(), [...SCRIPTS.stages["ended simplified"]].sort());
      assert.equal(await page.focused(), "Button1");
      await page.keys(" ");
      assert.deepEqual(await page.shown(), [...SCRIPTS.stages.product].sort());
      assert.equal(await page.focused(), "Edit1");
    });

    check("calculators by keyboard", async () => {
      await page.tab.click("Edit9");
      await page.keys("6", ENTER);
      assert.equal(await page.focused(), "Edit10");
      await page.keys("7", ENTER);
      assert.equal(await page.text("Edit11"), "42");
      assert.equal(await page.focused(), "Edit10");
      await page.tab.click("Edit12");
      await page.keys("10", ENTER, "0", ENTER);
      assert.deepEqual(page.take(), ["error: Floating point division by zero."]);
      assert.equal(await page.focused(), "Edit13");
    });

    check("tab order", async () => {
      await page.play("Button1");
      await page.js(() => {
        document.getElementById("Button1").hidden = false;
        document.getElementById("Button1").focus();
      });
      const order = [];
      for (let step = 0; step < 10; ++step) {
        await page.tab.keys(TAB);
        order.push(await page.focused());
      }
      // The result fields are not tab stops; hidden controls are skipped.
      assert.deepEqual(order, ["Edit1", "Edit2", "valid", "Edit9", "Edit10", "Button4", "Edit12",
                               "Edit13", "Button3", "Button2"]);
    });

    check("Enter held", unless("held Enter"), async (t) => {
      await t.test("on a button presses it once", async () => {
        await page.type("Edit9", "6");
        await page.type("Edit10", "7");
        await page.js(() => {
          // Each run of the multiplication's handler announces its product once.
          window.quiborantPresses = 0;
          const announce = quiborant.window.announce;
          quiborant.window.announce = (text) => {
            ++window.quiborantPresses;
            announce(text);
          };
          document.getElementById("Button3").focus();
        });
        // Held down: the key repeats, the button's handler runs once.
        await page.tab.holdEnter();
        await page.settle();
        assert.equal(await page.js(() => window.quiborantPresses), 1);
        assert.equal(await page.text("Edit11"), "42");
        assert.equal(await page.js(() => document.getElementById("said").textContent),
                     "Produit : 42");
      });
      // The press opens a box, which the key's repeats do not close: a fresh press does.
      await t.test("keeps the box its press opened", async () => {
        await page.type("Edit12", "1");
        await page.type("Edit13", "0");
        await page.js(() => document.getElementById("Button4").focus());
        await page.tab.holdEnter();
        assert.equal(await page.boxOpen(), true);
        await page.settle();
        assert.deepEqual(page.take(), ["error: Floating point division by zero."]);
        assert.equal(await page.focused(), "Button4");
      });
    });

    check("Enter selects the next field's text", async (t) => {
      await page.play("Button1");
      // What is typed after Enter replaces the next field's text.
      for (const [from, to] of [["Edit1", "Edit2"], ["Edit9", "Edit10"], ["Edit12", "Edit13"]]) {
        await t.test(from, async () => {
          await page.type(from, "5");
          await page.type(to, "98");
          await page.tab.sendKeys(from, ENTER);
          assert.equal(await page.focused(), to);
          await page.keys("7");
          assert.deepEqual([await page.text(from), await page.text(to)], ["5", "7"]);
        });
      }
    });

    // A focused control hidden leaves the accessibility tree only after the focus has moved
    // (see leave() in window.js); meanwhile it is gone for the keyboard too.
    check("a control hidden with the focus leaves after it, and Enter no longer reaches it",
          async () => {
      // The last key must reach the page while "Valider" leaves: held two seconds here rather
      // than 200 ms, and a driver too slow even for that tries again.
      const held = "#draw=" + SCRIPTS.draw.join(",") + "&hold=2000";
      for (let attempt = 1; ; ++attempt) {
        await page.open(PAGE, held);
        await page.play("Button1");
        await page.type("Edit1", "20");
        await page.type("Edit2", "42");
        await page.js(() => {
          const valid = document.getElementById("valid");
          const state = () => ({ leaving: valid.classList.contains("leaving"), hidden: valid.hidden,
                                 tabIndex: valid.tabIndex });
          window.quiborantSeen = {};
          // As the box closes and the flow goes on, hiding "Valider", the learner clicks back
          // into the product's denominator.
          document.getElementById("box").addEventListener("close", () => {
            window.quiborantSeen.closed = state();
            document.getElementById("Edit2").focus();
          }, { once: true });
          document.addEventListener("keydown", (event) => {
            if (event.key === "Enter" && event.target.id === "Edit2")
              window.quiborantSeen.enter = state();
          }, { capture: true });
          valid.focus();
        });
        await page.tab.keys(ENTER);
        await until(() => page.boxOpen(), "the box");
        assert.equal(await page.boxText(), "Bonne réponse !");
        await page.tab.keys(ENTER);
        await until(() => page.js(() => window.quiborantSeen.closed), "the box to close");
        await page.tab.keys(ENTER);
        await page.settle();
        const seen = await page.js(() => window.quiborantSeen);
        assert.deepEqual(seen.closed, { leaving: true, hidden: false, tabIndex: -1 });
        assert.ok(seen.enter, "Enter reached the product's denominator");
        if (!seen.enter.leaving && attempt < 5)
          continue;
        assert.equal(seen.enter.leaving, true, "Enter reached the page while Valider was leaving");
        // "Valider" was hidden: Enter in Edit2 did nothing.
        assert.deepEqual(page.take(), []);
        assert.equal(await page.focused(), "Edit2");
        assert.deepEqual(await page.shown(), [...SCRIPTS.stages.choice].sort());
        // Gone, with its tab stop back for when it shows again.
        assert.deepEqual(await page.js(() => {
          const valid = document.getElementById("valid");
          return [valid.classList.contains("leaving"), valid.hidden, valid.tabIndex];
        }), [false, true, 6]);
        break;
      }
    });

    // While it leaves, a control is still in the accessibility tree, where an assistive
    // technology may press it: the flow hides it, so the press does nothing.
    check("a control leaving is not activated", async () => {
      const seen = await page.js(() => {
        const button = document.getElementById("Button1");
        const numbers = () => ["Numer1", "Denom1", "Numer2", "Denom2"].map(
          (name) => document.getElementById(name).textContent).join(" ");
        button.focus();
        button.click();
        const drawn = numbers();
        document.getElementById("Edit1").value = "7";
        const leaving = button.classList.contains("leaving");
        button.click();
        return { leaving, drawn, after: numbers(), typed: document.getElementById("Edit1").value };
      });
      assert.equal(seen.leaving, true);
      assert.equal(seen.after, seen.drawn);
      assert.equal(seen.typed, "7");
      assert.deepEqual(page.take(), []);
    });

    check("Enter on Quitter starts again", async () => {
      await page.type("Edit9", "7");
      await page.js(() => {
        window.quiborantBeforeQuit = true;
        document.getElementById("Button2").focus();
      });
      await page.tab.keys(ENTER);
      await until(() => page.js(() => !window.quiborantBeforeQuit
        && document.documentElement.dataset.ready === "true").catch(() => false),
      "the page to start again");
      assert.equal(await page.text("Edit9"), "");
    });
  }),

  // What a learner sees with the settings low vision asks for: a contrast theme, a larger default
  // or minimum text size, wider text spacing, the dark and more contrast. Each plays a whole
  // exercise at the desktop's width and at 320 pixels (WCAG's reflow), checking what is seen at
  // every step and with every box open.
  seen: () => {
    const seenIn = (name, options, checks) => suite(name, (page, check) => {
      for (const width of [800, 320])
        check(`a whole exercise at ${width} pixels`, async () => {
          await page.tab.resize(width);
          await page.open();
          await checks(page, width);
        });
    }, options);

    seenIn("ContrastTheme", { settings: { forcedColors: true } }, async (page, width) => {
      assert.ok(await page.js(() => matchMedia("(forced-colors: active)").matches));
      await playWhole(page, async (step) => {
        assert.deepEqual(await unseen(page), [], step);
        assert.deepEqual(await page.js(layoutFaults), [], step);
      });
      assert.equal(await flowing(page), width < 583);
    });

    // The text larger or wider than the desktop's geometry holds: the flowing layout.
    seenIn("LargerDefaultText", { settings: { defaultSize: 24 } }, async (page) => {
      await playWhole(page, async (step) => {
        assert.deepEqual(await page.js(layoutFaults), [], step);
      });
      // The flowing layout's sizes at 16 pixels, each 1.5 times as large.
      const sizes = await page.js(() => ["Label11", "Numer1", "sign1", "Edit1", "Button2", "Edit9"]
        .map((name) => getComputedStyle(document.getElementById(name)).fontSize));
      assert.deepEqual(sizes, ["27px", "30px", "30px", "24px", "24px", "24px"]);
      assert.ok(await flowing(page));
    });

    seenIn("MinimumTextSize", { settings: { minimumSize: 20 } }, async (page) => {
      await playWhole(page, async (step) => {
        assert.deepEqual(await page.js(layoutFaults), [], step);
      });
      assert.ok(await flowing(page));
    });

    seenIn("TextSpacing", { style: TEXT_SPACING }, async (page, width) => {
      await playWhole(page, async (step) => {
        assert.deepEqual(await page.js(layoutFaults), [], step);
      });
      // Spaced: 0.12 of each text's size between its letters, in the flowing layout.
      assert.equal(await page.js(() => getComputedStyle(document.getElementById("Button1")).letterSpacing),
                   `${0.12 * 16}px`);
      assert.ok(await flowing(page));
      // The learner's style sheet taken away: the desktop's layout comes back where it fits, and
      // the longest product is fitted to its field again, smaller and cut there.
      await page.js((sheet) => sheet.remove(), page.styleSheet);
      await page.nextPaint();
      assert.equal(await flowing(page), width < 583);
      if (width >= 583)
        assert.deepEqual(await page.js(() => [getComputedStyle(document.getElementById("Edit11")).fontSize,
                                               document.getElementById("Edit11").dataset.cut]),
                         ["10px", "true"]);
    });

    // Both schemes: what shows in them, with every figure said.
    for (const scheme of ["light", "dark"])
      seenIn(scheme === "dark" ? "Dark" : "Light", { settings: { colorScheme: scheme } }, async (page, width) => {
        assert.equal(await page.js(() => matchMedia("(prefers-color-scheme: dark)").matches), scheme === "dark");
        const lowest = {};
        await playWhole(page, async (step) => {
          assert.deepEqual(await page.js(layoutFaults), [], step);
          for (const { what, ratio, needs } of await page.js(contrasts)) {
            assert.ok(ratio >= needs, `${step}: ${what} is ${ratio}:1, under ${needs}:1`);
            const kind = what.replace(/^.*'s |^.*, /, "");
            lowest[kind] = Math.min(lowest[kind] ?? Infinity, ratio);
          }
        });
        const window = await page.js(() => getComputedStyle(document.getElementById("Fm")).backgroundColor);
        assert.equal(window, scheme === "dark" ? "rgb(30, 30, 30)" : "rgb(239, 239, 239)");
        console.log(`# ${engine}, ${scheme}, ${width} px: lowest contrasts ${JSON.stringify(lowest)}`);
      });

    if (engine === "chromium")
      seenIn("MoreContrast", { settings: { contrast: "more" } }, async (page) => {
        await playWhole(page, async (step) => {
          for (const { what, ratio } of await page.js(contrasts))
            if (/border|ring/.test(what))
              assert.ok(ratio >= 4.5, `${step}: ${what} is ${ratio}:1`);
        });
        await page.tab.sendKeys("Edit12", TAB);
        assert.equal(await page.js(() => getComputedStyle(document.activeElement).outlineWidth), "3px");
      });
  },

  // A browser whose language Intl does not know: WebKitGTK under the C locale gives pages "C".
  language: () => suite("UnknownLanguage", (page, check) => {
    check("the division takes Intl's own separator", async () => {
      assert.equal(await page.js(() => navigator.language), "C");
      await page.type("Edit12", "9");
      await page.type("Edit13", "4");
      await page.play("Button4");
      assert.deepEqual(page.take(), []);
      assert.equal(await page.text("Edit14"), "2.25");
    });
  }, { language: "C" }),
};

for (const part of parts) {
  if (!SUITES[part]) {
    console.error(`unknown part "${part}": one of ${Object.keys(SUITES).join(", ")}`);
    process.exit(2);
  }
  SUITES[part]();
}
