#!/usr/bin/python3
"""Lays a page out as for print in headless Chromium and prints what a script measures there.

usage: print_layout.py BROWSER PAGE_URL WIDTH_PX SCRIPT_FILE

The browser is driven over its DevTools pipe: the media is emulated as print and the window is
as wide as the printed page's content box, so that the page's print style is what lays it out.
The script is evaluated once the page has loaded; its value (a string) goes to standard output.
"""
import json
import os
import signal
import subprocess
import sys
import tempfile


def give_up(signum, frame):
    raise TimeoutError("the browser did not answer in time")


def main():
    browser, url, width, script_file = sys.argv[1:5]
    # A browser that stops answering is killed rather than left behind.
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(90)
    with open(script_file, encoding="utf-8") as f:
        script = f.read()
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    with tempfile.TemporaryDirectory() as profile:
        args = [browser, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--hide-scrollbars", "--remote-debugging-pipe", "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # the sandbox refuses to start as root
        args.append("about:blank")

        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=child_fds,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        out = os.fdopen(to_browser_w, "wb")
        inp = os.fdopen(from_browser_r, "rb")
        buffered = b""
        next_id = [0]

        def read_message():
            nonlocal buffered
            while b"\0" not in buffered:
                chunk = inp.read1(65536)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                buffered += chunk
            message, buffered = buffered.split(b"\0", 1)
            return json.loads(message)

        def call(method, params=None, session=None, until_event=None):
            next_id[0] += 1
            message = {"id": next_id[0], "method": method, "params": params or {}}
            if session:
                message["sessionId"] = session
            out.write(json.dumps(message).encode() + b"\0")
            out.flush()
            result, seen = None, until_event is None
            while result is None or not seen:
                m = read_message()
                if m.get("id") == next_id[0]:
                    if "error" in m:
                        raise RuntimeError(method + ": " + m["error"].get("message", ""))
                    result = m.get("result", {})
                elif until_event and m.get("method") == until_event:
                    seen = True
            return result

        try:
            target = call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = call("Target.attachToTarget",
                           {"targetId": target, "flatten": True})["sessionId"]
            call("Page.enable", session=session)
            call("Emulation.setEmulatedMedia", {"media": "print"}, session)
            call("Emulation.setDeviceMetricsOverride",
                 {"width": int(width), "height": 740, "deviceScaleFactor": 1, "mobile": False},
                 session)
            call("Page.navigate", {"url": url}, session, until_event="Page.loadEventFired")
            value = call("Runtime.evaluate", {"expression": script, "returnByValue": True},
                         session)
            print(value["result"].get("value", ""))
            call("Browser.close")
            proc.wait(timeout=30)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


if __name__ == "__main__":
    main()
