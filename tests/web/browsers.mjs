// One browser tab in Chromium, Firefox ESR or WebKitGTK, behind the same few calls: puppeteer-core
// drives Chromium (DevTools protocol) and Firefox (WebDriver BiDi), selenium-webdriver drives
// WebKitGTK through Debian's WebKitWebDriver. Debian's browsers and driver only: nothing is
// downloaded.
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, openSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";
import { setTimeout as sleep } from "node:timers/promises";
import puppeteer from "puppeteer-core";

const require = createRequire(import.meta.url);
const { Builder } = require("selenium-webdriver");
const remote = require("selenium-webdriver/remote");
const portprober = require("selenium-webdriver/net/portprober");

export const ENGINES = ["chromium", "firefox", "webkitgtk"];

// Keys as WebDriver codes them; puppeteer's names for them.
export const TAB = "\uE004";
export const ENTER = "\uE007";
export const ESCAPE = "\uE00C";
const KEY_NAMES = { [TAB]: "Tab", [ENTER]: "Enter", [ESCAPE]: "Escape" };

const tool = (variable, path) => process.env[variable] || path;

// Chromium headless as root, with nothing running in the background that reaches the network.
const CHROMIUM_FLAGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update",
                        "--disable-sync"];

// Polls check() until it gives a true value, which it returns.
export async function until(check, what = "a condition", seconds = 10) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value)
      return value;
    if (Date.now() > end)
      throw new Error(`waited ${seconds} s for ${what}`);
    await sleep(20);
  }
}

// What a learner may have set in the browser, as each engine takes it: Firefox's preferences
// ("use system colours" always, the default and minimum text sizes for Western text, the page's
// colour scheme); Chromium's text sizes as its profile's preferences, and the media features it
// emulates (a contrast theme, the dark, more contrast).
const FIREFOX_SETTINGS = {
  forcedColors: (on) => ({ "browser.display.document_color_use": on ? 2 : 0 }),
  defaultSize: (pixels) => ({ "font.size.variable.x-western": pixels }),
  minimumSize: (pixels) => ({ "font.minimum-size.x-western": pixels }),
  colorScheme: (scheme) => ({ "layout.css.prefers-color-scheme.content-override": scheme === "dark" ? 0 : 1 }),
};
const CHROMIUM_FONT_SIZES = { defaultSize: "default_font_size", minimumSize: "minimum_font_size" };
const CHROMIUM_MEDIA = {
  forcedColors: (on) => ({ name: "forced-colors", value: on ? "active" : "none" }),
  colorScheme: (scheme) => ({ name: "prefers-color-scheme", value: scheme }),
  contrast: (contrast) => ({ name: "prefers-contrast", value: contrast }),
};

function unknownSettings(settings, known) {
  const unknown = Object.keys(settings).filter((name) => !known.some((table) => name in table));
  if (unknown.length)
    throw new Error(`this engine cannot be given ${unknown.join(", ")}`);
}

// A tab driven by puppeteer-core: Chromium or Firefox.
class PuppeteerTab {
  static async start(engine, { language, width, settings }) {
    const viewport = { width, height: 600 };
    let profile = null;
    let browser;
    if (engine === "firefox") {
      unknownSettings(settings, [FIREFOX_SETTINGS]);
      const prefs = { "intl.accept_languages": language };
      for (const [name, value] of Object.entries(settings))
        Object.assign(prefs, FIREFOX_SETTINGS[name](value));
      browser = await puppeteer.launch({
        browser: "firefox", executablePath: tool("QUIBORANT_FIREFOX", "/usr/bin/firefox-esr"),
        headless: true, defaultViewport: viewport, extraPrefsFirefox: prefs,
      });
    } else {
      unknownSettings(settings, [CHROMIUM_FONT_SIZES, CHROMIUM_MEDIA]);
      const webprefs = {};
      for (const [name, value] of Object.entries(settings))
        if (CHROMIUM_FONT_SIZES[name])
          webprefs[CHROMIUM_FONT_SIZES[name]] = value;
      profile = mkdtempSync(join(tmpdir(), "quiborant-chromium-"));
      mkdirSync(join(profile, "Default"));
      writeFileSync(join(profile, "Default", "Preferences"), JSON.stringify({ webkit: { webprefs } }));
      browser = await puppeteer.launch({
        browser: "chrome", executablePath: tool("QUIBORANT_CHROMIUM", "/usr/bin/chromium"),
        headless: true, defaultViewport: viewport, userDataDir: profile,
        args: [...CHROMIUM_FLAGS, `--lang=${language}`, `--accept-lang=${language}`, `--window-size=${width},600`],
      });
    }
    const tab = new PuppeteerTab(engine, browser, profile);
    // A tab of its own: Firefox gives the tab it starts with no focus (document.hasFocus() is
    // false there, and Space presses no button).
    const first = await browser.pages();
    tab.page = await browser.newPage();
    for (const page of first)
      await page.close();
    const media = Object.entries(settings).filter(([name]) => CHROMIUM_MEDIA[name]);
    if (engine === "chromium" && media.length) {
      // Kept by the tab across its pages.
      const session = await tab.page.createCDPSession();
      await session.send("Emulation.setEmulatedMedia", {
        features: media.map(([name, value]) => CHROMIUM_MEDIA[name](value)),
      });
    }
    return tab;
  }

  constructor(engine, browser, profile) {
    this.engine = engine;
    this.browser = browser;
    this.profile = profile;
  }

  // The page's width, and a height of 600.
  async resize(width) {
    await this.page.setViewport({ width, height: 600 });
  }

  // A style sheet of the learner's own, over the page's: a user style sheet as the tools that
  // test text spacing give it.
  async addStyle(css) {
    return this.page.addStyleTag({ content: css });
  }

  async open(url) {
    await this.page.goto(url);
  }

  js(script, ...args) {
    return this.page.evaluate(script, ...args);
  }

  title() {
    return this.page.title();
  }

  url() {
    return this.page.url();
  }

  async click(id) {
    await this.page.click("#" + id);
  }

  async clear(id) {
    await this.page.$eval("#" + id, (field) => { field.value = ""; });
  }

  // Keys to an element, which takes the focus first.
  async sendKeys(id, ...keys) {
    await this.page.focus("#" + id);
    await this.keys(...keys);
  }

  // Keys to whatever has the focus.
  async keys(...keys) {
    for (const key of keys) {
      if (KEY_NAMES[key])
        await this.page.keyboard.press(KEY_NAMES[key]);
      else
        await this.page.keyboard.type(key);
    }
  }

  // Enter held down: its repeats, then its release.
  async holdEnter() {
    for (let down = 0; down < 3; ++down)
      await this.page.keyboard.down("Enter");
    await this.page.keyboard.up("Enter");
  }

  async windows() {
    return (await this.browser.pages()).length;
  }

  // Drives the other tab or window (the one a script opened), or the first one.
  async switchTo(newest) {
    this.first ??= this.page;
    this.page = newest ? (await this.browser.pages()).find((page) => page !== this.first) : this.first;
  }

  async quit() {
    await this.browser.close();
    if (this.profile)
      rmSync(this.profile, { recursive: true, force: true });
  }
}

// A tab driven by selenium-webdriver: WebKitGTK's MiniBrowser, which WebKitWebDriver starts in
// its automation mode. MiniBrowser has no headless mode: it draws on a private Xvfb display.
class WebDriverTab {
  static async start(engine, { language, width }) {
    const display = await startXvfb();
    let service;
    try {
      const port = await portprober.findFreePort();
      // What the driver and the browser say, kept where QUIBORANT_DRIVER_LOG names a file.
      const log = process.env.QUIBORANT_DRIVER_LOG ? openSync(process.env.QUIBORANT_DRIVER_LOG, "w") : "ignore";
      // The language as WebKitGTK reads it, from the process's locale: "fr" reads fr_FR, "C"
      // the C locale.
      const locale = language === "C" ? "C" : language.includes("-") ? language.replace("-", "_")
        : `${language}_${language.toUpperCase()}`;
      service = new remote.DriverService(tool("QUIBORANT_WEBKITWEBDRIVER", "/usr/bin/WebKitWebDriver"), {
        port, hostname: "127.0.0.1", args: [`--port=${port}`], stdio: ["ignore", log, log],
        env: { ...process.env, DISPLAY: display.name, LANG: `${locale}.UTF-8`, LANGUAGE: "",
               LC_ALL: "" },
      });
      const tab = new WebDriverTab(engine, await service.start(), service, display, width);
      await tab.session();
      return tab;
    } catch (error) {
      await service?.kill();
      display.process.kill();
      throw error;
    }
  }

  constructor(engine, server, service, display, width) {
    this.engine = engine;
    this.server = server;
    this.service = service;
    this.display = display;
    this.width = width;
    this.crashes = 0;
  }

  // A browser window of the width asked for, from the driver.
  async session() {
    this.driver = await new Builder().usingServer(this.server)
      .withCapabilities({
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": {
          binary: tool("QUIBORANT_MINIBROWSER", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"),
          // Pages may open windows from a script, as Chromium and Firefox let them under
          // automation.
          args: ["--automation", "--javascript-can-open-windows-automatically=true"],
        },
      }).build();
    this.first = await this.driver.getWindowHandle();
    await this.fit(this.width);
  }

  // The window sized so that the page gets the width asked for and a height of 600.
  async fit(width) {
    const window = this.driver.manage().window();
    await window.setRect({ x: 0, y: 0, width, height: 600 });
    const [inner, innerHeight] = await this.js(() => [innerWidth, innerHeight]);
    const rect = await window.getRect();
    await window.setRect({ x: 0, y: 0, width: rect.width + width - inner,
                           height: rect.height + 600 - innerHeight });
  }

  async open(url) {
    try {
      await this.driver.get(url);
    } catch (error) {
      // WebKitGTK 2.50's web process now and then crashes as one page is left for the next,
      // after a dozen checks in one browser (MiniBrowser says "WebProcess CRASHED", and the
      // driver ends its session); it was never seen during a check's own steps. The browser
      // starts again, says so, and the page is opened in it; twice more at most.
      if (await this.driver.getTitle().then(() => true, () => false) || ++this.crashes > 2)
        throw error;
      process.stderr.write(`WebKitGTK's web process crashed as a page was left (${error.name}); `
                           + "MiniBrowser starts again\n");
      await this.driver.quit().catch(() => {});
      await this.session();
      await this.driver.get(url);
    }
  }

  js(script, ...args) {
    return this.driver.executeScript(script, ...args);
  }

  title() {
    return this.driver.getTitle();
  }

  url() {
    return this.driver.getCurrentUrl();
  }

  async element(id) {
    return this.driver.findElement({ id });
  }

  async click(id) {
    await (await this.element(id)).click();
  }

  async clear(id) {
    await (await this.element(id)).clear();
  }

  async sendKeys(id, ...keys) {
    await (await this.element(id)).sendKeys(...keys);
  }

  async keys(...keys) {
    await this.driver.actions({ async: true }).sendKeys(...keys).perform();
  }

  async holdEnter() {
    await this.driver.actions({ async: true }).keyDown(ENTER).keyDown(ENTER).keyDown(ENTER)
      .keyUp(ENTER).perform();
  }

  async windows() {
    return (await this.driver.getAllWindowHandles()).length;
  }

  // WebKitWebDriver lists windows in no set order: the first is the one the tab started in.
  async switchTo(newest) {
    const other = (await this.driver.getAllWindowHandles()).find((handle) => handle !== this.first);
    await this.driver.switchTo().window(newest ? other : this.first);
  }

  async quit() {
    try {
      await this.driver.quit();
    } finally {
      await this.service.kill();
      this.display.process.kill();
    }
  }
}

// A private X display; Xvfb picks a free number and writes it on a pipe.
async function startXvfb() {
  const xvfb = spawn(tool("QUIBORANT_XVFB", "Xvfb"),
                     ["-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                     { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const number = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (data) => {
      text += data;
      if (text.includes("\n"))
        resolve(text.trim());
    });
    xvfb.on("error", reject);
    xvfb.on("exit", (code) => reject(new Error(`Xvfb stopped (${code}) before giving its display`)));
  });
  return { name: ":" + number, process: xvfb };
}

// A browser of that engine with one tab open; language is the one the browser gives pages;
// settings what the learner set in it (Chromium and Firefox: forcedColors, defaultSize,
// minimumSize, colorScheme; Chromium: contrast).
export function startTab(engine, { language = "fr", width = 800, settings = {} } = {}) {
  if (!ENGINES.includes(engine))
    throw new Error(`unknown engine "${engine}": one of ${ENGINES.join(", ")}`);
  if (engine === "webkitgtk" && Object.keys(settings).length)
    throw new Error("WebKitGTK's tab takes no settings");
  return (engine === "webkitgtk" ? WebDriverTab : PuppeteerTab).start(engine, { language, width, settings });
}
