#!/usr/bin/python3
"""The browser build beside the desktop build, in one run on this machine:

- start to the first picture and to the main menu,
- a frame of level 1 at 800 x 480: the desktop's --gles on Mesa's software GL, the
  page in Chromium drawing through ANGLE on the same driver under the same display
  (and on SwiftShader, the page test's GL),
- every proof drive replayed: natively (kw_tests) and under node (kw_web_tests),
  with how many do not hold in the browser build,
- the download.

compare.py [--native build] [--web build-web] [--no-proofs]   (make web-test first)
Goals: the page's frame within 1.5 x the desktop's on the same GL; the first picture
within 2 s."""
import argparse
import gzip
import json
import os
import re
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, 'web', 'tests'))
from cdp import Browser  # noqa: E402
import page_test  # noqa: E402

SIZE = '800x480'


def xvfb():
    p = subprocess.Popen(['Xvfb', '-displayfd', '1', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return p, ':' + p.stdout.readline().decode().strip()


def timed_lines(cmd, env, marks, timeout=60):
    """Seconds from start until each of `marks` appears in the program's output."""
    t0 = time.time()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    got = {}
    for line in p.stdout:
        for m in marks:
            if m in line and m not in got:
                got[m] = round(time.time() - t0, 3)
        if len(got) == len(marks) or time.time() - t0 > timeout:
            break
    p.kill()
    p.wait()
    return got


def native_figures(native, display, data):
    env = dict(os.environ, DISPLAY=display)
    exe = os.path.join(native, 'kerbwise')
    start = timed_lines([exe, '--gles', '--size', SIZE, '--data-dir', data + '/start', '--seconds', '7'], env,
                        ['Scene Splash loaded', 'Scene MainMenu loaded'])
    frames = {}
    for n in (60, 360):
        t0 = time.time()
        subprocess.run([exe, '--gles', '--size', SIZE, '--data-dir', data + f'/f{n}', '--scene', '1', '--frames', str(n)],
                       env=env, capture_output=True, check=True)
        frames[n] = time.time() - t0
    return {'first_picture_s': start.get('Scene Splash loaded'), 'main_menu_s': start.get('Scene MainMenu loaded'),
            'level_frame_ms': round(1000 * (frames[360] - frames[60]) / 300, 2)}


def web_figures(site, display):
    server = page_test.serve(site)
    base = f'http://127.0.0.1:{server.server_port}/index.html'
    out = {}
    for name, disp in (('llvmpipe', display), ('swiftshader', None)):
        b = Browser(display=disp, extra=['--disable-gpu-vsync', '--disable-frame-rate-limit'])
        try:
            b.call('Emulation.setDeviceMetricsOverride', width=800, height=480, deviceScaleFactor=1, mobile=True)
            t0 = time.time()
            b.call('Page.navigate', url=base)
            b.wait("(window.kwLogs||[]).some(l => l.includes('Scene Splash loaded'))", 60)
            first = time.time() - t0
            b.wait("(window.kwLogs||[]).some(l => l.includes('Scene MainMenu loaded'))", 60)
            menu = time.time() - t0
            b.call('Page.navigate', url=base + '?args=--scene%201')
            b.wait("(window.kwLogs||[]).some(l => l.includes('Scene 1 loaded'))", 60)
            b.frames(60)
            ms = b.eval('new Promise(r => { let n = 0, t0 = performance.now(); (function f() { '
                        'if (++n < 300) requestAnimationFrame(f); else r((performance.now() - t0) / n); })(); })')
            renderer = b.eval("(kwLogs.find(l => l.includes(' on ')) || '')")
            out[name] = {'first_picture_s': round(first, 2), 'main_menu_s': round(menu, 2),
                         'level_frame_ms': round(ms, 2), 'renderer': renderer[:120]}
        finally:
            b.close()
    server.shutdown()
    return out


def proofs(native, web):
    def run(cmd, cwd):
        t0 = time.time()
        p = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
        text = p.stdout + p.stderr
        failed = sorted(set(re.findall(r'(level \d+, vehicle \d+)', text)))
        unfinished = sorted(set(re.findall(r'Value of: run\.finished\s+Actual: false\s+Expected: true\s+(level \d+, vehicle \d+)',
                                           text)))
        return {'seconds': round(time.time() - t0, 1), 'proofs_off': len(failed), 'proofs_not_finishing': len(unfinished),
                'examples': failed[:8]}
    flt = '--gtest_filter=Shards/ProofDriveTest.*'
    return {'native': run([os.path.join(native, 'tests', 'kw_tests'), flt], os.path.join(native, 'tests')),
            'node': run(['node', '--no-experimental-fetch', os.path.join(web, 'tests', 'kw_web_tests.js'), flt], SOURCE)}


def download(site):
    files = {}
    for name in ('kerbwise.wasm', 'kerbwise.js', 'kerbwise.worker.js', 'kerbwise.data', 'index.html',
                 'kerbwise-page.js', 'kerbwise-page.css'):
        data = open(os.path.join(site, name), 'rb').read()
        files[name] = (len(data), len(gzip.compress(data, 9)))
    levels = {}
    for name in sorted(os.listdir(os.path.join(site, 'assets', 'levels'))):
        data = open(os.path.join(site, 'assets', 'levels', name), 'rb').read()
        levels[name] = (len(data), len(gzip.compress(data, 6)))
    return {'start_bytes': sum(v[0] for v in files.values()), 'start_bytes_gzip': sum(v[1] for v in files.values()),
            'files': files, 'level_files': levels}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--native', default=os.path.join(SOURCE, 'build'))
    ap.add_argument('--web', default=os.path.join(SOURCE, 'build-web'))
    ap.add_argument('--no-proofs', action='store_true')
    a = ap.parse_args()
    site = os.path.join(a.web, 'site')
    data = os.path.join(a.web, 'compare-data')
    figures = {'download': download(site)}
    display, name = xvfb()
    try:
        figures['native'] = native_figures(a.native, name, data)
        figures['web'] = web_figures(site, name)
    finally:
        display.terminate()
        display.wait()
    if not a.no_proofs:
        figures['proofs'] = proofs(a.native, a.web)
    n, w = figures['native']['level_frame_ms'], figures['web']['llvmpipe']['level_frame_ms']
    figures['web_frame_over_native'] = round(w / n, 2) if n else None
    print(json.dumps(figures, indent=1))


if __name__ == '__main__':
    main()
