#!/usr/bin/python3
"""The browser build in headless Chromium, driven through the DevTools protocol.

Loads the page at 720 x 1280, presses Play on the chapter card by touch, taps a field cell by
touch and checks through the page that a group was cleared, takes a screenshot that must not be
blank, reloads and checks that the progress was kept. Prints the page's frame time.

usage: browser_test.py PAGE_DIR [--screenshot FILE.png]   (PAGE_DIR: build/web/page)
Every wait is bounded; the whole run stops itself after --timeout seconds (default 240).
"""
import argparse
import base64
import ctypes
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402  the page's own server

CHROMIUM = "/usr/lib/chromium/chromium-headless-shell"
PLAY_BUTTON = "Canvas/ChapterCard/Card/Panel/PlayButton"
WIDTH, HEIGHT = 720, 1280


class Failure(Exception):
    pass


def die_with_parent():
    """In the child: Chromium is killed when the test ends, even by a hard timeout."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools protocol."""

    def __init__(self, profile):
        self.proc = subprocess.Popen(
            [CHROMIUM, "--no-sandbox", "--enable-unsafe-swiftshader", "--use-gl=angle", "--use-angle=swiftshader",
             f"--window-size={WIDTH},{HEIGHT}", "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
             f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None:
                raise Failure(f"Chromium exited with status {self.proc.returncode} before it listened")
            if time.monotonic() > deadline:
                raise Failure("Chromium did not open its DevTools port within 30 s")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10))
        page = next(t for t in targets if t.get("type") == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30, suppress_origin=True)
        self.next_id = 0
        self.console = []

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def _event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self._event(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def ask(self, name, argument=""):
        """The game's answer to a question of the page (JSON), or None before the game runs."""
        expression = (f"(typeof Module !== 'undefined' && Module.calledRun) ? "
                      f"JSON.stringify(Module.ask({json.dumps(name)}, {json.dumps(argument)})) : null")
        text = self.evaluate(expression)
        return None if text is None else json.loads(text)

    def wait_for(self, what, probe, seconds):
        deadline = time.monotonic() + seconds
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {seconds} s waiting for {what}")
            time.sleep(0.1)

    def touch(self, point):
        """A finger down and up at a point of the page (CSS pixels)."""
        spot = {"x": point["x"], "y": point["y"], "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[spot])
        time.sleep(0.05)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def state_at(state, pointer):
    node = state
    for part in pointer.strip("/").split("/"):
        node = node[int(part)] if isinstance(node, list) else node.get(part) if isinstance(node, dict) else None
        if node is None:
            return None
    return node


def coins(state):
    for o in state.get("objects", []):
        c = o.get("components", {}).get("Coins")
        if c is not None:
            return c.get("targetCoins")
    return None


def wanted_cell(state):
    """A cell (column, row) of the largest group whose colour an active lock wants: its keys open
    something, and a group of two or more earns coins."""
    wanted = {lock["type"] for lock in state_at(state, "/field/registeredLocks") or [] if lock.get("active")}
    rows = state_at(state, "/field/rows") or []
    best, best_size, seen = None, 0, set()
    for z, row in enumerate(rows):
        for x, tile in enumerate(row):
            if tile not in wanted or (x, z) in seen:
                continue
            group, todo = 0, [(x, z)]
            seen.add((x, z))
            while todo:
                cx, cz = todo.pop()
                group += 1
                for nx, nz in ((cx + 1, cz), (cx - 1, cz), (cx, cz + 1), (cx, cz - 1)):
                    if 0 <= nz < len(rows) and 0 <= nx < len(rows[nz]) and (nx, nz) not in seen and rows[nz][nx] == tile:
                        seen.add((nx, nz))
                        todo.append((nx, nz))
            if group > best_size:
                best, best_size = (x, z), group
    if best_size < 2:
        raise Failure(f"no group of two or more has a colour that a lock wants ({sorted(wanted)})")
    return best


def png_pixels(data):
    """RGBA or RGB rows of an 8-bit PNG, unfiltered."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failure("unexpected screenshot format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def check_not_blank(png):
    width, height, channels, rows = png_pixels(png)
    if (width, height) != (WIDTH, HEIGHT):
        raise Failure(f"the screenshot is {width} x {height}, not {WIDTH} x {HEIGHT}")
    counts = {}
    for row in rows[::4]:
        for x in range(0, width * channels, channels * 4):
            colour = row[x:x + 3]
            counts[colour] = counts.get(colour, 0) + 1
    most = max(counts.values()) / sum(counts.values())
    if len(counts) < 32 or most > 0.9:
        raise Failure(f"the screenshot looks blank ({len(counts)} colours, the commonest covers {most:.0%})")
    return len(counts)


def wait_for_game(browser):
    """Until the game has booted and run a few frames."""
    browser.wait_for("the game to boot", lambda: (browser.ask("state") or {}).get("frame", 0) > 2, 60)


def reload(browser):
    """Reloads the page and waits for the new document's game, never reading the old one's."""
    before = browser.evaluate("performance.timeOrigin")
    browser.console.clear()
    browser.call("Page.reload", ignoreCache=True)
    browser.wait_for("the reloaded page", lambda: browser.evaluate("performance.timeOrigin") != before, 30)
    wait_for_game(browser)


def run(page_dir, screenshot):
    server = serve.start(page_dir)
    url = f"http://127.0.0.1:{server.server_address[1]}/tilerescue.html"
    profile = tempfile.mkdtemp(prefix="tilerescue-browser-")
    browser = None
    try:
        browser = Browser(profile)
        browser.call("Runtime.enable")
        browser.call("Page.enable")
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.call("Page.navigate", url=url)
        wait_for_game(browser)

        # Play on the chapter card, by touch.
        point = browser.wait_for("the Play button", lambda: (lambda p: p if p and "x" in p else None)(
            browser.ask("button", PLAY_BUTTON)), 20)
        browser.touch(point)
        browser.wait_for("the chapter card to close", lambda: state_at(browser.ask("state"), "/progress/screens/chapterCard") is False, 10)
        time.sleep(1.5)
        before = browser.ask("state")
        if state_at(before, "/progress/levelTemplate") != "Level 1-1":
            raise Failure(f"expected Level 1-1, got {state_at(before, '/progress/levelTemplate')}")

        # A field cell, by touch: its group must go. A cell of a colour that a lock wants, so that
        # the group's keys open something and earn coins, the progress the reload must keep.
        clicks = state_at(before, "/field/tileClickCounter")
        x, z = wanted_cell(before)
        cell = browser.ask("cell", f"{x} {z}")
        if "error" in cell:
            raise Failure(f"cell {x} {z}: " + cell["error"])
        browser.touch(cell)
        after = browser.wait_for("the tap to clear a group", lambda: (lambda s: s if state_at(
            s, "/field/tileClickCounter") == clicks + 1 else None)(browser.ask("state")), 10)
        if not state_at(after, "/field/flyingTiles"):
            raise Failure("the tap cleared no group: no tiles are flying")
        browser.wait_for("the console to show the tap", lambda: any("haptic: medium" in line for line in browser.console), 5)
        earned = browser.wait_for("the group's coins", lambda: coins(browser.ask("state")), 10)
        time.sleep(1.0)
        earned = coins(browser.ask("state"))

        # The page's frame time, averaged by the game over its last frames.
        frame_ms = browser.ask("frameMs")["frameMs"]
        fps = browser.evaluate(
            "new Promise(r => { let n = 0; const t0 = performance.now(); const f = () => { n++; "
            "if (performance.now() - t0 < 2000) requestAnimationFrame(f); else r(n * 1000 / (performance.now() - t0)); }; "
            "requestAnimationFrame(f); })")

        shot = base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])
        if screenshot:
            with open(screenshot, "wb") as f:
                f.write(shot)
        colours = check_not_blank(shot)

        # A reload keeps the progress: the coins and the level. Opened locks may still be paying out,
        # so the coins after the reload are at least those seen just before it.
        browser.wait_for("the flights to land", lambda: state_at(browser.ask("state"), "/field/flyingTiles") == [], 10)
        time.sleep(1.0)
        earned = coins(browser.ask("state"))
        reload(browser)
        again = browser.ask("state")
        if not coins(again) or coins(again) < earned:
            raise Failure(f"after a reload the coins are {coins(again)}, not {earned}")
        if state_at(again, "/progress/currentLevelIndex") != state_at(after, "/progress/currentLevelIndex"):
            raise Failure("after a reload the level changed")
        if any("Progress will not be kept" in line for line in browser.console):
            raise Failure("the browser refused to keep the progress")

        errors = [line for line in browser.console if line.startswith("error: ") or line.startswith("exception: ")]
        if errors:
            raise Failure("the page logged errors: " + "; ".join(errors[:5]))

        # A private window without persistent storage: said once, on the page too, and the game plays.
        browser.call("Page.addScriptToEvaluateOnNewDocument",
                     source="Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});")
        reload(browser)
        point = browser.wait_for("the Play button without storage", lambda: (lambda p: p if p and "x" in p else None)(
            browser.ask("button", PLAY_BUTTON)), 20)
        told = sum("Progress will not be kept" in line for line in browser.console)
        notice = browser.evaluate("document.getElementById('notice').style.display === 'block' && "
                                  "document.getElementById('notice').textContent")
        if told != 1 or not notice:
            raise Failure(f"without storage the player was told {told} times (notice: {notice!r})")
        browser.touch(point)
        browser.wait_for("the chapter card to close without storage",
                         lambda: state_at(browser.ask("state"), "/progress/screens/chapterCard") is False, 10)
        if screenshot:
            time.sleep(1.0)
            with open(screenshot.replace(".png", "-no-storage.png"), "wb") as f:
                f.write(base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"]))
        print(f"browser test: Play pressed, a group cleared, {earned} coins kept over a reload, a screenshot of "
              f"{colours} colours, no storage said once")
        print(f"browser frame time: {frame_ms:.2f} ms of game work per frame, {fps:.0f} frames per second shown")
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page_dir")
    parser.add_argument("--screenshot")
    parser.add_argument("--timeout", type=int, default=240)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.page_dir, "tilerescue.html")):
        print(f"error: {args.page_dir}/tilerescue.html is missing: build the web preset first", file=sys.stderr)
        return 2

    def out_of_time(*_):
        raise Failure(f"the browser test ran past {args.timeout} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(args.timeout)
    try:
        run(args.page_dir, args.screenshot)
    except Failure as e:
        print(f"error: browser test failed: {e}", file=sys.stderr)
        print("browser: 0 passed, 1 failed")
        return 1
    print("browser: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
