#!/usr/bin/python3
"""The page where real servers and hosts put it, in Debian's headless Chromium: installed from
Debian's nginx (gzip, ETag and Last-Modified), and framed by a page of another origin, plain and
sandboxed. test_page.py's browser, page and installed copy's helpers.

    test_hosts.py PATH/TO/quiborant.html [Nginx|Framed]
"""
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.request

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# Takes the page's path from the command line.
from test_page import DRAW, PAGE, SCRIPTS, Installed, PageTest, Server, whole

NGINX = os.environ.get("QUIBORANT_NGINX", "/usr/sbin/nginx")

# Everything in the prefix: no file of the system's nginx is read or written. text/html is
# always compressed once gzip is on (naming it again only draws a warning).
CONF = """worker_processes 1;
error_log {prefix}/error.log;
events {{ worker_connections 64; }}
http {{
    types {{
        text/html html;
        application/javascript js;
        application/manifest+json webmanifest;
        image/png png;
    }}
    default_type application/octet-stream;
    log_format paths $uri;
    access_log {prefix}/access.log paths;
    client_body_temp_path {prefix}/body;
    proxy_temp_path {prefix}/proxy;
    fastcgi_temp_path {prefix}/fastcgi;
    uwsgi_temp_path {prefix}/uwsgi;
    scgi_temp_path {prefix}/scgi;
    gzip on;
    gzip_types application/javascript application/manifest+json;
    etag on;
    server {{
        listen 127.0.0.1:{port};
        root {prefix}/www;
    }}
}}
"""

# An exercise played to its verdict, with the scripted draw's 2/3 x 5/7.
TO_THE_VERDICT = ("Button1", "Edit1 10", "Edit2 21", "valid")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class NginxServer(Server):
    """Debian's nginx as a process of the test's own, with its private prefix and configuration,
    on a free port of 127.0.0.1, stopped by its process id. The pages are in the prefix's "www/",
    whose "ce2/" holds the installed copy's files (Server.put); what it is asked for is read
    from its access log."""

    def __init__(self):
        self.prefix = pathlib.Path(tempfile.mkdtemp(prefix="quiborant-nginx-"))
        # Read by nginx's workers, which leave root for an unprivileged user.
        self.prefix.chmod(0o755)
        self.folder = self.prefix / "www"
        (self.folder / "ce2").mkdir(parents=True)
        self.answers = {}
        for attempt in range(3):
            port = free_port()
            (self.prefix / "nginx.conf").write_text(CONF.format(prefix=self.prefix, port=port))
            self.process = subprocess.Popen(
                [NGINX, "-p", f"{self.prefix}/", "-e", f"{self.prefix}/error.log",
                 "-c", f"{self.prefix}/nginx.conf",
                 "-g", f"daemon off; pid {self.prefix}/nginx.pid;"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.running = True
            if self.listening(port):
                self.url = f"http://127.0.0.1:{port}/ce2/"
                return
            self.stop()
        log = (self.prefix / "error.log").read_text(errors="replace")
        self.remove()
        raise RuntimeError(f"nginx did not start:\n{log}")

    def listening(self, port):
        end = time.monotonic() + 10
        while time.monotonic() < end and self.process.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return True
            except OSError:
                time.sleep(0.05)
        return False

    @property
    def asked(self):
        log = self.prefix / "access.log"
        return log.read_text().split() if log.exists() else []

    def stop(self):
        if self.running:
            self.running = False
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def remove(self):
        shutil.rmtree(self.prefix, ignore_errors=True)


class Nginx(PageTest):
    """Installed from nginx 1.22 as Debian has it, gzip on, with ETag and Last-Modified."""

    start, settle, kept, install, go_offline = (
        Installed.start, Installed.settle, Installed.kept, Installed.install,
        Installed.go_offline)
    tearDown = Installed.tearDown

    def setUp(self):
        self.server = NginxServer()
        self.browser.set_script_timeout(30)

    def caches(self):
        return self.browser.execute_async_script("caches.keys().then(arguments[0])")

    def test_installed_started_again_offline_and_refreshed(self):
        self.server.put("1")
        # The server as the page meets it: compressed, with both validators.
        for name in Server.FILES:
            with self.subTest(name):
                request = urllib.request.Request(self.server.url + name,
                                                 headers={"Accept-Encoding": "gzip"})
                with urllib.request.urlopen(request) as answer:
                    headers = answer.headers
                self.assertEqual(headers.get("Content-Encoding"),
                                 None if name.endswith(".png") else "gzip")
                self.assertTrue(headers.get("ETag"))
                self.assertTrue(headers.get("Last-Modified"))
        self.install("1")
        # Started again with nothing changed (every file answered 304): the copy untouched.
        installed = self.caches()
        self.assertEqual([self.start() for _ in range(3)], ["1", "1", "1"])
        self.assertEqual([self.caches(), self.kept()], [installed, [whole("1")]])
        # A new version shows by the second start.
        self.server.put("2")
        self.assertEqual([self.start() for _ in range(2)][1:], ["2"])
        self.assertEqual(self.kept(), [whole("2")])
        # Offline, the new version whole: played to the verdict.
        self.go_offline()
        self.assertEqual(self.start(), "2")
        for action in TO_THE_VERDICT:
            self.page.play(action)
        self.assertEqual(self.page.take(), ["Bonne réponse !"])
        self.assertEqual(self.kept(), [whole("2")])


HOST = """<!doctype html><html lang="fr"><meta charset="utf-8"><title>Hôte</title>
<script>window.quiborantHost = "still here";</script>
<p>Un exercice d'un autre site :</p>
<iframe id="framed" {sandbox} width="800" height="600" title="QUIBORANT" src="{src}"></iframe>
"""


class Framed(PageTest):
    """In an <iframe> of another origin (the host page on localhost, the page on 127.0.0.1),
    plain and sandboxed as a learning platform may frame it."""

    def setUp(self):
        self.server = Server()
        self.server.put("1")

    def tearDown(self):
        self.browser.switch_to.default_content()
        self.server.stop()
        self.server.remove()

    def frame_js(self, script):
        """A script in the frame, or None while the frame has no document to run it in."""
        try:
            return self.page.js(script)
        except WebDriverException:
            return None

    def test_played_and_quit(self):
        page = self.page
        for sandbox in ("", 'sandbox="allow-scripts allow-forms"'):
            with self.subTest(sandbox or "plain"):
                (self.server.folder / "host.html").write_text(HOST.format(
                    sandbox=sandbox, src=self.server.url + PAGE.name + DRAW + "&hold=0"))
                host = self.server.url.replace("127.0.0.1", "localhost", 1)
                host = host[:host.index("/ce2/")] + "/host.html"
                self.browser.get("about:blank")
                self.browser.get(host)
                self.browser.switch_to.frame(self.browser.find_element(By.ID, "framed"))
                page.wait_ready()
                self.assertEqual(page.js("return [window.origin, window.parent !== window]"),
                                 ["null" if sandbox else self.server.url[:-len("/ce2/")], True])
                page.js("window.quiborantPlayed = true")
                for action in TO_THE_VERDICT:
                    page.play(action)
                self.assertEqual(page.take(), ["Bonne réponse !"])
                # "Quitter": the frame starts again, in its start state; the host page stays.
                page.element("Button2").click()
                WebDriverWait(self.browser, 30, poll_frequency=0.05).until(lambda b: self.frame_js(
                    "return window.quiborantPlayed === undefined"
                    " && document.documentElement.dataset.ready === 'true'"))
                self.assertEqual(page.shown(), SCRIPTS["stages"]["start"])
                self.assertEqual(page.text("Edit1"), "")
                self.browser.switch_to.default_content()
                self.assertEqual(page.js("return [window.quiborantHost, document.title]"),
                                 ["still here", "Hôte"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
