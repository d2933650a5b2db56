// The page around the game: sizing, touch and sound rules of phone browsers, the loading bar,
// clear messages when the browser cannot run the game, and window.fareLane, where the page (and
// its tests) can see what the game does.
(function () {
  'use strict';
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var notice = document.getElementById('notice');

  function showMessage(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // The picture is 9:16: as large as fits inside the safe area, centred, black bars beside it.
  // Set before the game reads it, and on every resize before the game's own handler runs.
  function fit() {
    var w = stage.clientWidth, h = stage.clientHeight;
    if (w * 16 > h * 9) w = Math.floor(h * 9 / 16); else h = Math.floor(w * 16 / 9);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  fit();
  addEventListener('resize', fit);
  addEventListener('orientationchange', fit);

  // Nothing of the page's own over the game: no scroll, zoom, menu or selection.
  function block(e) { e.preventDefault(); }
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'].forEach(function (t) {
    document.addEventListener(t, block, { passive: false });
  });
  document.addEventListener('touchmove', block, { passive: false });
  document.addEventListener('keydown', function (e) {
    if (e.code === 'Space') e.preventDefault();  // the space bar drives; it must not scroll
  }, { passive: false });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('Fare Lane needs WebAssembly, which this browser does not offer or has turned ' +
                'off. Please open the game in an up-to-date Chrome, Firefox, Safari or Edge.');
    return;
  }

  // Words of the page's address that the game takes; anything else is ignored.
  var query = new URLSearchParams(location.search);
  var args = [];
  var lang = query.get('lang');
  if (lang && /^(en|vi|English|Vietnamese)$/.test(lang)) args.push('--language', lang);
  var seed = query.get('seed');
  if (seed && /^[0-9]{1,18}$/.test(seed)) args.push('--seed', seed);
  if (query.get('bot') === '1') args.push('--bot');

  // The game draws with WebGL where the browser gives it a context, in software otherwise (or
  // when the address asks for it); it says which once its first frame is up. No probe here: on
  // a browser just started, the first WebGL context waits for the graphics process, which is
  // better spent downloading and starting the game.
  var software = query.get('renderer') === 'software';
  // What the game does, for the page and its tests.
  var game = window.fareLane = {
    events: [],       // the last trace events (objects), oldest first
    screens: {},      // screen name -> shown
    state: '',
    prefs: {},        // key -> value committed by the game
    firstFrameMs: null,  // from the start of the page to the first frame drawn
    frameMs: [],      // work time of each frame (update and draw), newest last
    playMs: {},       // level -> work times of its frames in play
    ended: false,
    renderer: '',     // 'webgl' or 'software', once the first frame is up
    store: function () { return Module.fareLaneStore; },
    heapBytes: function () { return typeof HEAP8 !== 'undefined' ? HEAP8.length : 0; },
    // A stored integer ("Level", "Money", ...), as the game reads it.
    stored: function (key) { return Module.ccall('farelane_stored_int', 'number', ['string'], [key]); },
    // The centre of a UI element (a button's handler name, "TapToStart", ...) in CSS pixels of
    // the page, or null when the screen does not show it.
    elementCenter: function (name) {
      var v = Module.ccall('farelane_element_center', 'number', ['string'], [name]);
      if (v < 0) return null;
      var r = canvas.getBoundingClientRect();
      return { x: r.left + Math.floor(v / 4096) / 720 * r.width, y: r.top + (v % 4096) / 1280 * r.height };
    }
  };

  // Sound: browsers keep it off until the player first touches the page.
  function unlockSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state === 'running') {
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (t) {
        document.removeEventListener(t, unlockSound, true);
      });
    }
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (t) {
    document.addEventListener(t, unlockSound, true);
  });

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      if (software) ENV.SDL_RENDER_DRIVER = 'software';
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        fill.style.width = Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
        status.textContent = 'Loading… ' + Math.round(Number(m[2]) / 1048576 * 10) / 10 + ' MB';
      } else if (text) {
        status.textContent = text;
      }
    },
    onAbort: function (what) {
      showMessage('The game stopped: ' + what + '. Reload the page to play again.');
    },
    fareLaneFirstFrame: function (renderer) {
      game.firstFrameMs = performance.now();  // from the start of the page's navigation
      game.renderer = renderer === 'software' ? 'software' : 'webgl';
      if (game.renderer === 'software' && !software) {
        notice.textContent = 'WebGL is not available: the game draws in software, which may be slower.';
        notice.hidden = false;
        setTimeout(function () { notice.hidden = true; }, 6000);
      }
      loading.hidden = true;
      canvas.focus();
    },
    fareLaneFrame: function (ms) {
      game.frameMs.push(ms);
      if (game.frameMs.length > 20000) game.frameMs.splice(0, 10000);
      if (game.state === 'PLAY') {
        var level = game.prefs.Level !== undefined ? game.prefs.Level : game.stored('Level');
        (game.playMs[level] = game.playMs[level] || []).push(ms);
      }
    },
    fareLaneEnded: function () { game.ended = true; },
    fareLaneEvent: function (text) {
      var e = JSON.parse(text);
      game.events.push(e);
      if (game.events.length > 2000) game.events.splice(0, 1000);
      if (e.kind === 'screen') game.screens[e.name] = e.op === 'show';
      else if (e.kind === 'state') game.state = e.stateGame;
      else if (e.kind === 'prefs') {
        if (e.op === 'deleteAll') game.prefs = {};
        else game.prefs[e.key] = e.value;
        e.commit = Module.fareLaneStore ? Module.fareLaneStore.commits : 0;
      }
    }
  };
  window.addEventListener('error', function (e) {
    if (!game.firstFrameMs) showMessage('The game could not start: ' + e.message);
  });

  var script = document.createElement('script');
  script.src = 'farelane.js';
  script.onerror = function () { showMessage('The game could not be loaded. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
