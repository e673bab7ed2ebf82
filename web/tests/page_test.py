#!/usr/bin/python3
"""The browser game as a phone's player meets it, in headless Chromium: the main menu,
a finger on PLAY, the level grid, level 1 driven to its finish by touches on the
on-screen pedals, the coins kept across a reload; the menu's pictures beside the
desktop build's --gles pictures; the message where WebGL2 is missing.

page_test.py --site build-web/site --out DIR --native BUILD_DIR
Pictures and figures (metrics.json) go to DIR. Ends with 'N passed, N failed'."""
import argparse
import functools
import http.server
import importlib.machinery
import json
import os
import re
import subprocess
import sys
import threading
import time
import traceback
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from cdp import Browser  # noqa: E402

W, H = 800, 480
FRAME = 0.02  # fixed frames: the same touches give the same drive every run


# --- pictures: PNG reading without libraries (8-bit RGB or RGBA, as both builds write)
def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], 'big')
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, color = body[0:4], body[4:8], body[8], body[9]
            width, height = int.from_bytes(width, 'big'), int.from_bytes(height, 'big')
            assert depth == 8 and color in (2, 6), f'{path}: unsupported PNG kind'
            channels = 3 if color == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += n + 12
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        prev = line
    return rows


def region(pic, box):
    x0, y0, x1, y1 = box
    return [row[x0:x1] for row in pic[y0:y1]]


def difference(a, b):
    """Mean absolute difference per channel (0..255), and the share of pixels off by more than 48."""
    total, far, n = 0, 0, 0
    for ra, rb in zip(a, b):
        for pa, pb in zip(ra, rb):
            d = max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2]))
            total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
            far += d > 48
            n += 1
    return total / (3 * n), far / n


# The main menu's own drawing (buttons, coin display, icons), without the 3D backdrop,
# whose camera drifts, and the advert, which rotates.
MENU_UI = {'play': (540, 185, 770, 245), 'showroom': (540, 275, 770, 312), 'free drive': (540, 338, 770, 378),
           'coins': (440, 66, 590, 100), 'settings row': (22, 412, 368, 458), 'social row': (612, 412, 778, 458)}
COINS = MENU_UI['coins']
PLAY, LEVEL_1, MAIN_MENU_BUTTON = (0.85 * W, 0.40 * H), (162, 172), (247, 323)
PEDALS = {'g': (733, 392), 'b': (620, 405)}


def proof_inputs(path, vehicle):
    """A level's recorded drive for one vehicle: its line 'vehicle N <count><flags> ...'."""
    for line in open(path):
        words = line.split(None, 2)
        if len(words) == 3 and words[0] == 'vehicle' and words[1] == str(vehicle):
            return words[2]
    raise ValueError(f'{path} has no drive for vehicle {vehicle}')


class Checks:
    def __init__(self):
        self.passed, self.failed = 0, 0

    def check(self, ok, what):
        print(('ok    ' if ok else 'FAIL  ') + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def serve(site):
    loader = importlib.machinery.SourceFileLoader('web_serve', os.path.join(SOURCE, 'scripts', 'web-serve'))
    mod = loader.load_module()
    sys.argv.append('--quiet')
    port = int(os.environ.get('KW_WEB_TEST_PORT', '0'))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(mod.Handler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def native_menu_picture(native, out):
    """The desktop build's main menu on OpenGL ES at the same size and game time."""
    binary = os.path.join(native, 'kerbwise')
    if not os.path.exists(binary):
        return None, f'no desktop build at {native}'
    path = os.path.join(out, 'native-menu.png')
    display = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        number = display.stdout.readline().decode().strip()
        env = dict(os.environ, DISPLAY=':' + number)
        data = os.path.join(out, 'native-data')
        run = subprocess.run([binary, '--gles', '--size', f'{W}x{H}', '--frame-time', str(FRAME), '--data-dir', data,
                              '--screenshot', path, '--screenshot-at', '6.0'],
                             env=env, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            return None, run.stdout[-800:] + run.stderr[-800:]
        return path, ''
    finally:
        display.terminate()
        display.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--native', default='')
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    checks, metrics = Checks(), {}
    server = serve(a.site)
    base = f'http://127.0.0.1:{server.server_port}/index.html'
    browser = Browser(port=int(os.environ.get('KW_CDP_PORT', '0')), log_path=os.path.join(a.out, 'chromium.log'))
    pic = lambda name: browser.screenshot(os.path.join(a.out, name))
    logs = lambda: browser.eval('window.kwLogs || []')

    def seen(text, count=1, timeout=90):
        return browser.wait(f"(window.kwLogs||[]).filter(l => l.includes({text!r})).length >= {count}", timeout,
                            f'the game to log "{text}" ({count}x)')

    try:
        browser.call('Emulation.setDeviceMetricsOverride', width=W, height=H, deviceScaleFactor=1, mobile=True)
        browser.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)

        # A player's first visit: no command line, nothing saved.
        t0 = time.time()
        browser.call('Page.navigate', url=base)
        seen('Scene Splash loaded')
        metrics['first_picture_s'] = round(time.time() - t0, 2)
        seen('Scene MainMenu loaded')
        metrics['main_menu_s'] = round(time.time() - t0, 2)
        browser.frames(20)
        fresh = read_png(pic('00-first-visit-menu.png'))
        checks.check(not browser.eval('window.kwProblem'), 'the page starts on WebGL2 without a problem message')
        checks.check(browser.eval("getComputedStyle(canvas).width") == f'{W}px' and
                     browser.eval('canvas.width') == W and browser.eval('canvas.height') == H,
                     'the canvas fills the screen at its pixel size')
        checks.check(not browser.eval("document.getElementById('fullscreen').hidden"),
                     'the main menu offers the full-screen button')
        blocked = [l for l in logs() if 'Blocking on the main thread' in l]
        checks.check(not blocked, "a player's run never blocks the browser's main thread")
        audio = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'"
        before = browser.eval(audio)
        browser.tap(W / 2, H - 20)  # the first touch, on nothing in particular
        browser.frames(10)
        after = browser.eval(audio)
        checks.check(before == 'suspended' and after == 'running',
                     f'sound starts with the first tap (Web Audio {before}, then {after})')

        # The same visit with fixed frames, which the drive below needs.
        browser.call('Page.navigate', url=base + '?args=' + '%20'.join(['--frame-time', str(FRAME)]))
        seen('Scene MainMenu loaded')
        browser.frames(int(round((6.0 - 5.04) / FRAME)))
        menu = read_png(pic('01-menu.png'))
        native, why = native_menu_picture(a.native, a.out) if a.native else (None, 'no --native given')
        if checks.check(native is not None, 'the desktop build draws its --gles menu picture' + (f' ({why})' if why else '')):
            theirs = read_png(native)
            for name, box in MENU_UI.items():
                mean, far = difference(region(menu, box), region(theirs, box))
                metrics[f'menu_{name}_mean_diff'] = round(mean, 2)
                checks.check(mean < 8 and far < 0.03,
                             f'the menu\'s {name} looks as on the desktop (mean difference {mean:.1f}, {far:.1%} far off)')

        browser.tap(*PLAY)
        seen('Scene levelSelect loaded')
        browser.frames(20)
        pic('02-level-grid.png')
        checks.check(True, 'a finger on PLAY opens the level grid')
        browser.key('Escape', 'Escape', 27)
        seen('Scene MainMenu loaded', 2, timeout=20)
        checks.check(True, 'Escape on the keyboard goes back to the main menu')
        browser.frames(10)
        browser.tap(*PLAY)
        seen('Scene levelSelect loaded', 2)
        browser.frames(10)
        browser.tap(*LEVEL_1)
        seen('Scene 1 loaded')
        fetched = [l for l in logs() if 'Fetched /assets/levels/' in l]
        checks.check(0 < len(fetched) <= 2 and all(re.search(r'/(layouts|proofs)/000\.(level|proof) ', l) for l in fetched),
                     'level 1 fetches its own level files and no other (' + ', '.join(
                         re.sub(r'.*Fetched (\S+).*', r'\1', l) for l in fetched) + ')')
        browser.frames(5)
        pic('03-level-1.png')

        # Drive the level's proof drive with a finger on the pedals, frame by frame.
        inputs = proof_inputs(os.path.join(SOURCE, 'assets', 'levels', 'proofs', '000.proof'), vehicle=0)
        held, t0, steps = None, time.time(), 0
        for count, flags in re.findall(r'(\d+)(\S+)', inputs):
            want = 'g' if 'g' in flags else 'b' if 'b' in flags else None
            if want != held:
                if held:
                    browser.touch('touchEnd', [])
                if want:
                    browser.touch('touchStart', [PEDALS[want]])
                held = want
            browser.frames(int(count))
            steps += int(count)
        if held:
            browser.touch('touchEnd', [])
        metrics['drive_frames_per_s'] = round(steps / (time.time() - t0), 1)
        cleared = True
        try:
            seen('Level_1_C', timeout=30)
        except TimeoutError:
            cleared = False
        browser.frames(60)
        pic('04-level-1-cleared.png')
        checks.check(cleared, 'touches on the on-screen pedals drive level 1 to its finish')

        saved = browser.eval('window.kwSaved')
        browser.tap(*MAIN_MENU_BUTTON)
        seen('Scene MainMenu loaded', 3)
        browser.frames(20)
        browser.wait(f'window.kwSaved > {saved}', 20, 'the progress to reach IndexedDB')
        won = region(read_png(pic('05-menu-after-level.png')), COINS)
        checks.check(difference(won, region(fresh, COINS))[0] > 2, 'the coin display shows the coins won')

        # Closed and opened again: the coins are still there.
        browser.call('Page.reload', ignoreCache=True)
        browser.wait('!window.kwLogs || window.kwLogs.length < 3', 20)
        seen('Scene MainMenu loaded')
        browser.frames(20)
        again = region(read_png(pic('06-menu-after-reload.png')), COINS)
        mean, _ = difference(again, won)
        checks.check(mean < 1, f'a reload keeps the coins (coin display difference {mean:.2f})')

        # A browser without WebGL2 is told so plainly.
        browser.call('Page.addScriptToEvaluateOnNewDocument', source="""
            const get = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
              return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
            };""")
        browser.call('Page.navigate', url=base)
        browser.wait('window.kwProblem !== undefined', 20)
        pic('07-no-webgl2.png')
        checks.check('WebGL 2' in browser.eval('window.kwProblem') and
                     not browser.eval("document.getElementById('problem').hidden"),
                     'without WebGL2 the page says what is missing')
    except Exception:
        traceback.print_exc()
        checks.check(False, 'the page test ran to its end')
    finally:
        errors = [c for c in browser.console if c.startswith('EXCEPTION')]
        checks.check(not errors, 'no script errors' + (': ' + '; '.join(errors[:3]) if errors else ''))
        with open(os.path.join(a.out, 'game.log'), 'w') as f:
            try:
                f.write('\n'.join(logs()))
            except Exception:
                pass
        browser.close()
        server.shutdown()
        json.dump(metrics, open(os.path.join(a.out, 'metrics.json'), 'w'), indent=1)
        print(json.dumps(metrics))
    print(f'{checks.passed} passed, {checks.failed} failed')
    return 1 if checks.failed else 0


if __name__ == '__main__':
    sys.exit(main())
