// The page around the game: what the browser must offer, the download with its
// progress bar, saved progress kept in IndexedDB, the full-screen button, and the
// game's command line from ?args= (tests pass one; a player never needs it).
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas');
  // The game's data folder is $XDG_DATA_HOME/kerbwise; /data is IndexedDB's copy.
  var DATA = '/data';
  var logs = [];
  var fsButton = $('fullscreen');
  var started = false;
  window.kwLogs = logs;  // what the game logged, for tests and for a bug report
  var scene = '';
  // When each step of the start was reached (ms since the page began), for measuring.
  var times = window.kwTimes = {};
  function mark(what) { if (!(what in times)) times[what] = Math.round(performance.now()); }
  function log(text) {
    var m = /Scene (\S+) loaded\./.exec(text);
    if (m) { scene = m[1]; mark(scene); updateButton(); }
    // The first scene's first frame is on screen two animation frames later.
    if (m && !('picture' in times)) requestAnimationFrame(function () { requestAnimationFrame(function () { mark('picture'); }); });
    logs.push(text);
    if (logs.length > 20000) logs.splice(0, 10000);
  }

  function problem(text) {
    $('loading').hidden = true;
    $('fullscreen').hidden = true;
    canvas.hidden = true;
    $('problem-text').textContent = text;
    $('problem').hidden = false;
    window.kwProblem = text;
  }

  // Threads need cross-origin isolation: said plainly before any download.
  if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
    problem('This page was served without cross-origin isolation, which the game\'s threads need. ' +
            'The server must send "Cross-Origin-Opener-Policy: same-origin" and ' +
            '"Cross-Origin-Embedder-Policy: require-corp" (make web-serve does).');
    return;
  }
  // One bar for the program and the data preloaded with it.
  var parts = {};
  function progress() {
    var got = 0, total = 0;
    for (var k in parts) { got += parts[k].got; total += parts[k].total || parts[k].got; }
    var pct = total ? Math.min(100, Math.round(100 * got / total)) : 0;
    $('bar-fill').style.width = pct + '%';
    $('loading').setAttribute('aria-valuenow', String(pct));
    $('status').textContent = total ? 'Loading… ' + (got / 1048576).toFixed(1) + ' of ' +
                                      (total / 1048576).toFixed(1) + ' MB' : 'Loading…';
  }
  // The downloads stop when the browser turns out unable to run the game.
  var abort = window.AbortController ? new AbortController() : null;
  function fetchPart(url) {
    parts[url] = { got: 0, total: 0 };
    return fetch(url, abort ? { signal: abort.signal } : {}).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status + ' ' + r.statusText);
      parts[url].total = Number(r.headers.get('Content-Length')) || 0;
      return r;
    });
  }
  // Reads a body to its end, counting it on the bar; keeps the bytes when asked.
  function drain(url, body, keep) {
    var reader = body.getReader(), chunks = [];
    function pump() {
      return reader.read().then(function (c) {
        if (c.done) {
          if (!keep) return null;
          var all = new Uint8Array(parts[url].got), at = 0;
          chunks.forEach(function (b) { all.set(b, at); at += b.length; });
          return all.buffer;
        }
        if (keep) chunks.push(c.value);
        parts[url].got += c.value.length;
        progress();
        return pump();
      });
    }
    return pump();
  }
  function download(url) {
    return fetchPart(url).then(function (r) {
      if (!r.body || !r.body.getReader) return r.arrayBuffer();
      return drain(url, r.body, true);
    });
  }
  // The program compiles while it arrives (the browser's streaming compile), beside
  // the data download, instead of after both.
  function compile(url) {
    return fetchPart(url).then(function (r) {
      if (!WebAssembly.compileStreaming || !r.body || !r.body.tee) {
        return r.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
      }
      var two = r.body.tee();
      var counted = drain(url, two[0], false);
      var compiled = WebAssembly.compileStreaming(
          new Response(two[1], { headers: { 'Content-Type': 'application/wasm' } }));
      return Promise.all([compiled, counted]).then(function (both) { return both[0]; });
    });
  }

  // Saved progress: the data folder is copied to IndexedDB after each committed write
  // (the game asks through Module.kwPersist) and when the page is hidden or left; one
  // copy at a time, and one more if writes came in during it.
  var mounted = false, syncing = false, again = false;
  function persist() {
    if (!mounted) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (e) {
      syncing = false;
      if (e) log('Saving progress to the browser failed: ' + e);
      else if (window.kwSaved !== undefined) window.kwSaved++;
      if (again) { again = false; persist(); }
    });
  }
  window.kwSaved = 0;
  document.addEventListener('visibilitychange', function () { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

  // Full screen where the browser allows it, offered on the main menu (elsewhere the
  // game's own controls have the screen's edges); the button hides while in it.
  var root = document.documentElement;
  function inFullscreen() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  function updateButton() {
    fsButton.hidden = !started || scene !== 'MainMenu' || inFullscreen() ||
                      !(root.requestFullscreen || root.webkitRequestFullscreen);
  }
  fsButton.addEventListener('click', function () {
    var go = root.requestFullscreen || root.webkitRequestFullscreen;
    if (go) Promise.resolve(go.call(root, { navigationUI: 'hide' })).catch(function () {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', updateButton);
  document.addEventListener('webkitfullscreenchange', updateButton);

  var query = new URLSearchParams(location.search);
  var args = (query.get('args') || '').split(' ').filter(Boolean);

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (t) { log(t); console.log(t); },
    printErr: function (t) { log(t); console.warn(t); },
    kwPersist: persist,
    preRun: [function () {
      ENV.XDG_DATA_HOME = DATA;
      FS.mkdirTree(DATA);
      FS.mount(IDBFS, {}, DATA);
      addRunDependency('kw-saved-progress');
      FS.syncfs(true, function (e) {
        if (e) log('Saved progress could not be read from the browser: ' + e);
        mounted = true;
        removeRunDependency('kw-saved-progress');
      });
    }],
    onRuntimeInitialized: function () {
      mark('runtime');
      started = true;
      $('loading').hidden = true;
      updateButton();
      canvas.focus();
      window.kwStarted = performance.now();
    },
    kwExited: function (code) { persist(); log('The game ended (' + code + ').'); },
    onAbort: function (what) { problem('The game stopped unexpectedly: ' + what); },
    setStatus: function () {},
  };
  // Sound may start only on a user gesture. A finger counts when it lifts (touchend),
  // not when it lands, so resume on every kind of gesture until sound runs.
  function resumeSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (kind) {
    document.addEventListener(kind, resumeSound, true);
  });
  // Touch: a finger on the canvas keeps the keyboard focus there too.
  canvas.addEventListener('touchstart', function () { canvas.focus(); }, { passive: true });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });

  progress();
  var starting = Promise.all([compile('kerbwise.wasm'), download('kerbwise.data')]);
  // WebGL 2, checked while the downloads run: a first context starts the browser's GPU
  // process, which can take half a second.
  if (!document.createElement('canvas').getContext('webgl2')) {
    starting.catch(function () {});  // the downloads end as aborted: nothing to report
    if (abort) abort.abort();
    problem('Your browser cannot draw with WebGL 2, which the game needs for its 3D view. ' +
            'Use a current version of Chrome, Firefox, Safari or Edge, and check that hardware ' +
            'acceleration is turned on in the browser\'s settings.');
    return;
  }
  starting.then(function (got) {
    var program = got[0];
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(program, imports).then(function (instance) { receive(instance, program); },
        function (e) { problem('The game\'s program could not be started (' + e.message + ').'); });
      return {};
    };
    Module.getPreloadedPackage = function () { return got[1]; };
    mark('downloaded');
    $('status').textContent = 'Starting…';
    var s = document.createElement('script');
    s.src = 'kerbwise.js';
    s.onerror = function () { problem('The game\'s program could not be loaded.'); };
    document.body.appendChild(s);
  }).catch(function (e) {
    if (window.kwProblem) return;
    problem('The game could not be downloaded (' + e.message + '). Check the connection and reload the page.');
  });
})();
