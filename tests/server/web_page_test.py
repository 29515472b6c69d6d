#!/usr/bin/env python3
"""The server's web page in headless Chromium: three texts typed and
printed (the printer gets the command line's bytes), the printer going off
line and coming back, a job cancelled, text shown as text, all with the
keyboard on a phone-sized window.

Usage: web_page_test.py STRIPEWRIGHT_BINARY. Exits 77 (skipped) only when
the browser or its driver is not installed."""

import fcntl
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIP = 77
CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
try:
    from selenium import webdriver
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.support.ui import WebDriverWait
    from selenium.common.exceptions import StaleElementReferenceException
except ImportError:
    webdriver = None

BINARY = sys.argv[1] if len(sys.argv) > 1 else "build/stripewright"
F_SETPIPE_SZ = 1031


class FifoPrinter:
    """A printer at the far end of a FIFO that can stop reading."""

    def __init__(self, path):
        os.mkfifo(path)
        self.path = path
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(self.fd, F_SETPIPE_SZ, 4096)
        self.received = bytearray()
        self.reading = threading.Event()
        self.reading.set()
        self.stopped = False
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while not self.stopped:
            if not self.reading.wait(0.05):
                continue
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                continue
            data = os.read(self.fd, 4096)
            if not data:
                time.sleep(0.005)  # no writer now: the server opens it again per job
                continue
            with self.lock:
                self.received += data

    def bytes(self):
        with self.lock:
            return bytes(self.received)

    def close(self):
        self.stopped = True
        self.thread.join()
        os.close(self.fd)


def command_line_bytes(arguments, lines):
    run = subprocess.run([BINARY] + arguments + ["--printer", "-"], input="".join(l + "\n" for l in lines).encode(),
                         stdout=subprocess.PIPE, env={k: v for k, v in os.environ.items() if k != "STRIPEWRIGHT_PINS"},
                         check=True)
    return run.stdout


@unittest.skipIf(webdriver is None or CHROMIUM is None or DRIVER is None, "no headless browser here")
class WebPageTest(unittest.TestCase):
    TOKEN = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stripewright-web-")
        arguments = []
        if self.TOKEN:
            token_file = os.path.join(self.dir, "token")
            with open(token_file, "w") as out:
                out.write(self.TOKEN + "\n")
            os.chmod(token_file, 0o600)
            arguments = ["--token-file", token_file]
        self.printer = FifoPrinter(os.path.join(self.dir, "printer"))
        environment = dict(os.environ, STRIPEWRIGHT_PRINTER=self.printer.path)
        environment.pop("STRIPEWRIGHT_PINS", None)
        self.server = subprocess.Popen(
            [BINARY, "serve", "--listen", "127.0.0.1:0", "--state-dir", os.path.join(self.dir, "state")] + arguments,
            env=environment, stderr=subprocess.PIPE, text=True)
        line = self.server.stderr.readline()
        found = re.search(r"on (http://127\.0\.0\.1:\d+/)", line)
        self.assertTrue(found, line)
        self.url = found.group(1)
        threading.Thread(target=self.server.stderr.read, daemon=True).start()

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                         "--window-size=390,844", "--no-proxy-server"):
            options.add_argument(argument)
        # The browser's own files (its profile and process lock) go into
        # the test's folder, which tearDown removes, not into /tmp.
        browser_files = os.path.join(self.dir, "browser")
        os.mkdir(browser_files)
        options.add_argument("--user-data-dir=" + browser_files)
        service = Service(DRIVER, env=dict(os.environ, TMPDIR=browser_files))
        self.browser = webdriver.Chrome(service=service, options=options)
        self.browser.get(self.url)
        # The page draws its lists again as they change.
        self.wait = WebDriverWait(self.browser, 30, poll_frequency=0.1,
                                  ignored_exceptions=[StaleElementReferenceException])

    def tearDown(self):
        self.browser.quit()
        self.server.send_signal(signal.SIGTERM)
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            self.server.kill()
        self.printer.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def find(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector)

    def text(self, selector):
        """The text of the element now (null when there is none), read at once."""
        return self.browser.execute_script(
            "const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", selector)

    def job_state(self, job):
        return self.text("tr[data-job='%s'] .state" % job)

    def wait_for_job(self, job, *states):
        self.wait.until(lambda _: self.job_state(job) in states)

    def printer_state(self):
        return self.text("li[data-printer='default'] .state") or ""

    def print_with_keys(self, name, texts):
        """Fills the form from the name field on with the keyboard alone and prints."""
        self.wait.until(lambda _: self.browser.find_elements(By.CSS_SELECTOR, "#printer option"))
        name_field = self.find("#name")
        name_field.click()
        name_field.send_keys(Keys.CONTROL, "a")
        name_field.send_keys(name)
        texts_field = self.find("#texts")
        texts_field.clear()
        # From the name field: Tab to the first radio (Texts), Tab to the text box.
        name_field.send_keys(Keys.TAB)
        self.browser.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "texts")
        self.browser.switch_to.active_element.send_keys(Keys.ENTER.join(texts))
        self.browser.switch_to.active_element.send_keys(Keys.TAB)  # copies
        self.browser.switch_to.active_element.send_keys(Keys.TAB)  # the Print button
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "print")
        self.browser.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait.until(lambda _: "accepted" in self.find("#message").text)
        return re.search(r"Job (\d+) accepted", self.find("#message").text).group(1)

    def test_print_watch_the_printer_and_cancel(self):
        # Three texts typed and printed: the command line's bytes.
        job = self.print_with_keys("STOCKROOM", ["A1", "part-0042", "BIN 7/C"])
        self.wait_for_job(job, "printed")
        self.assertEqual(self.text("tr[data-job='%s'] .count" % job), "3 of 3")
        expected = command_line_bytes(["print", "--name", "STOCKROOM"], ["A1", "part-0042", "BIN 7/C"])
        self.wait.until(lambda _: len(self.printer.bytes()) >= len(expected))
        self.assertEqual(self.printer.bytes(), expected)
        self.assertEqual(self.printer_state(), "ready")

        # The printer stops: the page shows it off line with the reason,
        # and ready again once it takes the job.
        self.printer.reading.clear()
        job = self.print_with_keys("<img src=x onerror=1>", ["B%d" % i for i in range(1, 6)])
        self.wait.until(lambda _: self.printer_state().startswith("not ready"))
        self.wait_for_job(job, "waiting")
        self.assertEqual(self.text("tr[data-job='%s'] .name" % job), "<img src=x onerror=1>")
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, "#jobs img"), [])
        self.printer.reading.set()
        self.wait_for_job(job, "printed")
        self.wait.until(lambda _: self.printer_state() == "ready")

        # A job cancelled from the page, with the keyboard.
        self.printer.reading.clear()
        job = self.print_with_keys("BIN", ["C%d" % i for i in range(1, 21)])
        self.wait_for_job(job, "waiting")
        button = self.find("button[data-cancel='%s']" % job)
        self.browser.execute_script("arguments[0].focus()", button)
        self.browser.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait_for_job(job, "given-up", "cancelled")
        self.printer.reading.set()
        self.assertLess(int(self.text("tr[data-job='%s'] .count" % job).split()[0]), 20)

    def test_faults_are_listed_as_text(self):
        self.wait.until(lambda _: self.browser.find_elements(By.CSS_SELECTOR, "#printer option"))
        self.find("#texts").send_keys("GOOD" + Keys.ENTER + "B#D" + Keys.ENTER + "<b>x</b>")
        self.find("#print").click()
        self.wait.until(lambda _: len(self.browser.find_elements(By.CSS_SELECTOR, "#faults li")) == 2)
        faults = [item.text for item in self.browser.find_elements(By.CSS_SELECTOR, "#faults li")]
        self.assertTrue(faults[0].startswith("text 2, column 2: "), faults)
        self.assertTrue(faults[1].startswith("text 3, column 1: "), faults)
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, "#faults b"), [])
        self.assertEqual(self.printer.bytes(), b"")


class WebPageTokenTest(WebPageTest):
    """On a server with a token the page asks for it once, then prints."""
    TOKEN = "page-Token-7"

    test_print_watch_the_printer_and_cancel = None
    test_faults_are_listed_as_text = None

    def test_the_page_asks_for_the_token_once(self):
        self.wait.until(lambda _: self.find("#token-section").is_displayed())
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, "#printer option"), [])
        self.find("#token").send_keys("wrong" + Keys.ENTER)
        self.wait.until(lambda _: self.find("#token-section").is_displayed())
        self.find("#token").send_keys(self.TOKEN + Keys.ENTER)
        job = self.print_with_keys("DOCK", ["T1"])
        self.wait_for_job(job, "printed")
        self.assertFalse(self.find("#token-section").is_displayed())
        # Once per session: a new page of the same tab does not ask again.
        self.browser.get(self.url)
        self.wait_for_job(job, "printed")
        self.assertFalse(self.find("#token-section").is_displayed())


if __name__ == "__main__":
    if webdriver is None or CHROMIUM is None or DRIVER is None:
        print("skipped: chromium, chromedriver or python3-selenium is not installed")
        sys.exit(SKIP)
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
