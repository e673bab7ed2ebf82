"""A small DevTools-protocol client: starts Chromium, loads pages, gives touch and key
input as a player's device would, evaluates script and takes screenshots."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('no Chromium found (install-deps --web installs it)')


class Browser:
    """Headless Chromium on a software WebGL2 (SwiftShader), or on the machine's own GL
    driver under a display when `display` is given (the same driver the desktop build
    draws with)."""

    def __init__(self, port=0, display=None, log_path=None, extra=()):
        self.profile = tempfile.mkdtemp(prefix='kw-chromium-')
        args = [find_chromium(), '--no-sandbox', '--no-first-run', '--no-default-browser-check',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                f'--remote-debugging-port={port}', f'--user-data-dir={self.profile}']
        env = dict(os.environ)
        if display:
            env['DISPLAY'] = display
            args += ['--use-gl=angle', '--use-angle=gl', '--ignore-gpu-blocklist', '--window-size=800,600']
        else:
            args += ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                     '--window-size=800,600']
        args += [*extra, 'about:blank']
        self.stderr = open(log_path or os.devnull, 'w')
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.stderr, env=env)
        self.port = self._read_port(port)
        page = None
        for _ in range(200):
            try:
                tabs = json.load(urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json', timeout=2))
                page = next(t for t in tabs if t['type'] == 'page')
                break
            except Exception:
                time.sleep(0.1)
        if not page:
            self.close()
            raise RuntimeError('Chromium did not open a page to drive')
        self.ws = websocket.create_connection(page['webSocketDebuggerUrl'], timeout=120)
        self.n = 0
        self.console = []
        self.call('Runtime.enable')
        self.call('Page.enable')

    def _read_port(self, port):
        if port:
            return port
        marker = os.path.join(self.profile, 'DevToolsActivePort')
        for _ in range(300):
            if os.path.exists(marker):
                text = open(marker).read().split()
                if text:
                    return int(text[0])
            time.sleep(0.05)
        raise RuntimeError('Chromium did not start its DevTools server')

    def call(self, method, **params):
        self.n += 1
        my = self.n
        self.ws.send(json.dumps({'id': my, 'method': method, 'params': params}))
        while True:
            m = json.loads(self.ws.recv())
            event = m.get('method')
            if event == 'Runtime.exceptionThrown':
                d = m['params']['exceptionDetails']
                self.console.append('EXCEPTION ' + str(d.get('exception', {}).get('description', d.get('text'))))
            elif event == 'Runtime.consoleAPICalled':
                self.console.append(' '.join(str(a.get('value', a.get('description', ''))) for a in m['params']['args']))
            if m.get('id') == my:
                if 'error' in m:
                    raise RuntimeError(f'{method}: {m["error"]}')
                return m['result']

    def eval(self, expr):
        r = self.call('Runtime.evaluate', expression=expr, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in r:
            raise RuntimeError(f'{expr[:80]}: {r["exceptionDetails"]}')
        return r['result'].get('value')

    def wait(self, expr, timeout=30, what=None):
        t0 = time.time()
        while time.time() - t0 < timeout:
            try:
                if self.eval(expr):
                    return time.time() - t0
            except RuntimeError as e:
                # Asked while the page is being replaced (a reload, a navigation): the
                # old document is gone and the new one not there yet; ask again.
                if 'navigated or closed' not in str(e) and 'Cannot find context' not in str(e):
                    raise
            time.sleep(0.05)
        raise TimeoutError(what or expr)

    def frames(self, n):
        """Waits for `n` animation frames: the game runs one frame in each."""
        self.eval('new Promise(r => { let k = %d; (function f() { if (--k <= 0) r(); else requestAnimationFrame(f); })(); })'
                  % max(1, n))

    def touch(self, kind, points):
        self.call('Input.dispatchTouchEvent', type=kind,
                  touchPoints=[{'x': x, 'y': y, 'id': i} for i, (x, y) in enumerate(points)])

    def tap(self, x, y):
        self.touch('touchStart', [(x, y)])
        self.frames(2)
        self.touch('touchEnd', [])

    def key(self, key, code, vk):
        for kind in ('keyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', type=kind, key=key, code=code,
                      windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def screenshot(self, path):
        data = base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])
        with open(path, 'wb') as f:
            f.write(data)
        return path

    def close(self):
        try:
            self.call('Browser.close')
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)
