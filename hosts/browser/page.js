// The page around the game: loads the WebAssembly, shows the game's screen
// on the canvas (the window's layout: the largest 4:3 area, whole factors,
// one smoothing step), hands key presses to the game from the keyboard and
// from the on-screen controls of a touch screen, starts the sound on the
// first click, keeps the site for offline play, and offers to play again
// once the game has ended. window.varnaPage tells how far things are (the
// tests read it).
'use strict';

var varnaPage = {
  state: 'loading',      // loading, asking (about a kept game), ready, running, ended; unserved (opened as a file)
  loadStartMs: performance.now(),
  readyMs: null,         // the WebAssembly is up
  startMs: null,         // the player's click
  firstPresentMs: null,  // the first screen drawn
  presents: 0,           // pictures the game handed over
  paints: 0,             // display frames the canvas was drawn in
  painted: 0,            // screen pixels drawn to the canvas, all frames together
  screenWidth: 0,
  screenHeight: 0,
  layout: null,          // where the screen is, in device pixels
  touch: false,          // the on-screen controls are shown
  escapeKept: null,      // in full screen: whether the browser lets Esc reach the game
  exitCode: null,
  message: '',
  tones: [],             // [hz, speaker ms, audio s] of each tone event
  runs: 0,
  waits: 0,              // times the game gave the browser its turn
  gameMs: 0,             // time the game ran between them
  audioState: 'none',    // the audio context's: none, running, suspended
};
window.varnaPage = varnaPage;

(function () {
  var canvas = document.getElementById('screen');
  // Desynchronized: what is drawn shows without a frame of the page's own,
  // which costs the browser more than the drawing itself (the play screen
  // changes twice a second, the pause eight times).
  var context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var startButton = document.getElementById('start');
  var startHint = document.getElementById('start-hint');
  var againButton = document.getElementById('again');
  var fullscreenButton = document.getElementById('fullscreen');
  var statusText = document.getElementById('status');
  var pad = document.getElementById('pad');
  var padMove = document.getElementById('pad-move');
  var padPlay = document.getElementById('pad-play');
  var padText = document.getElementById('pad-text');
  var typing = document.getElementById('typing');
  var recordings = null;  // recording.js: every game recorded, a dropped recording played
  var resume = null;      // resume.js: the unfinished game kept, and offered again

  function setStatus(text, isError) {
    statusText.textContent = text;
    statusText.className = isError ? 'error' : '';
  }

  // ---- the screen ----
  // The machine's screen as it is (640x480 graphics or 640x400 text), the
  // same enlarged by whole factors, and the rectangle of it not yet drawn.
  var frame = null;
  var source = document.createElement('canvas');
  var sourceContext = source.getContext('2d', { alpha: false });
  var enlarged = document.createElement('canvas');
  var enlargedContext = enlarged.getContext('2d', { alpha: false });
  var geometry = null;
  var dirty = null;
  var paintAsked = false;

  // The screen's place in the stage, by the rule the window uses
  // (hosts/middle/screen_layout), worked out in device pixels from the
  // stage's edges so that the canvas starts on a whole device pixel and its
  // pixels are the display's.
  function layout() {
    // Not before the WebAssembly is up: the rule is a function of it, and a
    // resize can come while it still loads (onRuntimeInitialized lays out).
    if (!window.Module || !Module.varnaLayout || varnaPage.readyMs === null) return;
    var ratio = window.devicePixelRatio || 1;
    var box = stage.getBoundingClientRect();
    var left = Math.round(box.left * ratio), top = Math.round(box.top * ratio);
    var width = Math.round(box.right * ratio) - left, height = Math.round(box.bottom * ratio) - top;
    var l = Module.varnaLayout(width, height, frame ? frame.width : 640, frame ? frame.height : 480);
    var same = geometry && geometry.width === l.width && geometry.height === l.height &&
      geometry.enlargedWidth === l.enlargedWidth && geometry.enlargedHeight === l.enlargedHeight;
    geometry = l;
    canvas.style.left = (left + l.x) / ratio - box.left + 'px';
    canvas.style.top = (top + l.y) / ratio - box.top + 'px';
    canvas.style.width = l.width / ratio + 'px';
    canvas.style.height = l.height / ratio + 'px';
    canvas.hidden = false;
    varnaPage.layout = { x: left + l.x, y: top + l.y, width: l.width, height: l.height, ratio: ratio,
      enlargedWidth: l.enlargedWidth, enlargedHeight: l.enlargedHeight };
    if (same) return;
    canvas.width = l.width;
    canvas.height = l.height;
    enlarged.width = l.enlargedWidth;
    enlarged.height = l.enlargedHeight;
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (frame) markDirty(0, 0, frame.width, frame.height);
  }

  function markDirty(x, y, width, height) {
    if (dirty) {
      var right = Math.max(dirty.x + dirty.width, x + width), bottom = Math.max(dirty.y + dirty.height, y + height);
      dirty.x = Math.min(dirty.x, x);
      dirty.y = Math.min(dirty.y, y);
      dirty.width = right - dirty.x;
      dirty.height = bottom - dirty.y;
    } else {
      dirty = { x: x, y: y, width: width, height: height };
    }
    askPaint();
  }

  // A change is drawn at once, unless the last was drawn less than a display
  // frame ago (the title's drawing, a burst of keys) or the page is hidden:
  // it then waits for the next display frame, so that it is drawn once a
  // frame at most, and not at all while nobody sees it.
  var displayFrameMs = 16;
  var lastPaintMs = -Infinity;
  function askPaint() {
    if (paintAsked) return;
    if (!document.hidden && performance.now() - lastPaintMs >= displayFrameMs) {
      paint();
      return;
    }
    paintAsked = true;
    requestAnimationFrame(paint);
  }

  // Only what changed: nearest neighbour to the whole factors, then smoothed
  // to the area, within the pixels of the area that the change reaches (and
  // one enlarged pixel around it, which the smoothing takes in).
  function paint() {
    paintAsked = false;
    if (!dirty || !frame || !geometry) return;
    // Under the text layer (text_layer.js) the canvas is not seen: what
    // changed is drawn once the layer goes (varnaPage.uncovered), not at
    // every blink of a cursor that the layer shows itself.
    if (window.varnaTextLayer && varnaTextLayer.shown) return;
    var d = dirty;
    dirty = null;
    sourceContext.putImageData(frame, 0, 0, d.x, d.y, d.width, d.height);
    var fx = geometry.enlargedWidth / frame.width, fy = geometry.enlargedHeight / frame.height;
    if (geometry.enlargedWidth === canvas.width && geometry.enlargedHeight === canvas.height) {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, d.x, d.y, d.width, d.height, d.x * fx, d.y * fy, d.width * fx, d.height * fy);
    } else {
      enlargedContext.imageSmoothingEnabled = false;
      enlargedContext.drawImage(source, d.x, d.y, d.width, d.height, d.x * fx, d.y * fy, d.width * fx, d.height * fy);
      var kx = canvas.width / enlarged.width, ky = canvas.height / enlarged.height;
      var x0 = Math.max(0, Math.floor((d.x * fx - 1) * kx)), y0 = Math.max(0, Math.floor((d.y * fy - 1) * ky));
      var x1 = Math.min(canvas.width, Math.ceil(((d.x + d.width) * fx + 1) * kx));
      var y1 = Math.min(canvas.height, Math.ceil(((d.y + d.height) * fy + 1) * ky));
      context.save();
      context.beginPath();
      context.rect(x0, y0, x1 - x0, y1 - y0);
      context.clip();
      context.imageSmoothingEnabled = true;
      context.imageSmoothingQuality = 'medium';
      context.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
      context.restore();
    }
    varnaPage.paints++;
    lastPaintMs = performance.now();
    varnaPage.painted += d.width * d.height;
  }

  varnaPage.uncovered = function () {
    if (dirty) askPaint();
  };

  // A rectangle of the screen from the game, drawn at once or at the next
  // display frame (askPaint).
  function present(pixels, x, y, width, height, screenWidth, screenHeight) {
    var resized = !frame || frame.width !== screenWidth || frame.height !== screenHeight;
    if (resized) {
      frame = new ImageData(screenWidth, screenHeight);
      source.width = screenWidth;
      source.height = screenHeight;
    }
    var rowBytes = width * 4;
    for (var row = 0; row < height; row++) {
      frame.data.set(pixels.subarray(row * rowBytes, (row + 1) * rowBytes), ((y + row) * screenWidth + x) * 4);
    }
    varnaPage.presents++;
    varnaPage.screenWidth = screenWidth;
    varnaPage.screenHeight = screenHeight;
    if (varnaPage.firstPresentMs === null) varnaPage.firstPresentMs = performance.now();
    if (resized) {
      geometry = null;  // the enlargement differs between graphics and text mode
      layout();
      showControlsFor(screenHeight);
    } else {
      markDirty(x, y, width, height);
    }
  }

  // ---- full screen ----
  // In full screen the page asks to keep Esc for the game (the browser then
  // leaves full screen when Esc is held); the bar's button and Alt+Enter
  // leave it too.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (!navigator.keyboard || !navigator.keyboard.lock) {
          varnaPage.escapeKept = 'not offered';
          return;
        }
        navigator.keyboard.lock(['Escape']).then(function () {
          varnaPage.escapeKept = 'yes';
        }, function () {
          varnaPage.escapeKept = 'refused';
        });
      }, function () {});
    }
  }
  document.addEventListener('fullscreenchange', function () {
    var full = !!document.fullscreenElement;
    fullscreenButton.textContent = full ? 'Leave full screen' : 'Full screen';
    if (!full && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    layout();
  });
  if (!document.fullscreenEnabled) fullscreenButton.hidden = true;

  // ---- sound ----
  var audio = null;
  function startAudio() {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;  // no sound: the game goes on in silence
    try {
      if (!audio) {
        audio = new AudioContextClass();
        audio.addEventListener('statechange', function () { varnaPage.audioState = audio.state; });
      }
      varnaPage.audioState = audio.state;
      if (audio.state === 'suspended') audio.resume();
      Module.varnaSetAudio(audio);
    } catch (e) {
      audio = null;
    }
  }

  // ---- the game's run ----
  // A game, or with ['--play'] the recording handed to the game.
  function run(args) {
    args = args || [];
    varnaPage.state = 'running';
    varnaPage.exitCode = null;
    varnaPage.message = '';
    varnaPage.runs++;
    againButton.hidden = true;
    overlay.hidden = true;
    setStatus('');
    if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
    if (recordings) recordings.starting(args);
    document.body.classList.remove('paused');
    if (window.varnaScores) varnaScores.starting();
    showControlsFor(varnaPage.screenHeight);  // the next game opens on the screen the last one closed on
    if (Module.varnaListenForPads) Module.varnaListenForPads(true);
    Module.callMain(args);
  }

  function start() {
    if (varnaPage.state !== 'ready') return;
    if (resume && resume.beforeNewGame()) return;  // a kept game is offered first
    varnaPage.startMs = performance.now();
    startAudio();
    run();
  }

  // The last screen stays; "Play again" takes the focus, so Enter or Space
  // starts another game.
  function ended(code, message) {
    varnaPage.state = 'ended';
    hideControls();  // no game takes their keys now; "Play again" is the way on
    if (Module.varnaListenForPads) Module.varnaListenForPads(false);
    varnaPage.exitCode = code;
    varnaPage.message = message;
    if (message) {
      setStatus(message, true);
    } else {
      setStatus(code === 0 ? 'The game has ended.' : 'The game ended with code ' + code + '.');
    }
    if (window.varnaScores) varnaScores.ended(code, message);
    if (recordings && recordings.ended(code, message)) return;  // a recording that came meanwhile plays now
    againButton.hidden = false;
    againButton.focus({ preventScroll: true });
  }

  // Every way in that is not the keyboard (the on-screen controls, and any
  // other the page comes to offer, as varnaPage.sendKey) hands the game
  // keys as the keyboard does: a key's code and value, through the same key
  // map. False when no game runs to take it.
  function sendKey(code, key) {
    if (varnaPage.state !== 'running') return false;
    Module.varnaKeyDown(code, key || code, 0);
    return true;
  }
  varnaPage.sendKey = sendKey;

  // ---- the keyboard ----
  var modifierBits = { Shift: 1, Control: 2, Alt: 4, Meta: 8, AltGraph: 16 };
  function modifiers(event) {
    var bits = 0;
    for (var name in modifierBits) {
      if (event.getModifierState && event.getModifierState(name)) bits |= modifierBits[name];
    }
    if (event.shiftKey) bits |= 1;
    if (event.ctrlKey) bits |= 2;
    if (event.altKey) bits |= 4;
    if (event.metaKey) bits |= 8;
    return bits;
  }

  window.addEventListener('keydown', function (event) {
    if (event.target === typing) return;  // the typing field hands on what it gets itself
    if (varnaPage.state === 'ready' && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      start();
      return;
    }
    if (varnaPage.state !== 'running') return;
    if (event.isComposing) return;
    if (Module.varnaKeyDown(event.code || '', event.key || '', modifiers(event))) event.preventDefault();
  }, true);

  // ---- the on-screen controls ----
  // Shown on a touch screen: one whose main pointer is coarse, or the first
  // touch anywhere. In play the eight directions (Plant in the middle) and
  // the play keys; on the text screens the keys they take and a field to
  // type a path in.
  function setTouch(on) {
    if (varnaPage.touch === on) return;
    varnaPage.touch = on;
    document.body.classList.toggle('touch', on);
    pad.hidden = !on;
    if (varnaPage.state === 'ready') startButton.textContent = startWords();
    layout();
  }
  function startWords() { return varnaPage.touch ? 'Tap to start' : 'Click to start'; }
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  if (coarse && coarse.matches) setTouch(true);
  window.addEventListener('touchstart', function () { setTouch(true); }, { capture: true, passive: true });
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch') setTouch(true);
  }, true);

  function hideControls() {
    padMove.hidden = true;
    padPlay.hidden = true;
    padText.hidden = true;
  }
  function showControlsFor(screenHeight) {
    var text = screenHeight === 400;
    document.body.classList.toggle('text-screen', text);
    padMove.hidden = text;
    padPlay.hidden = text;
    padText.hidden = !text;
  }

  // A press sends its key at once; a held direction repeats, as a held key
  // does.
  var repeatTimer = 0;
  var held = null;
  function release() {
    clearTimeout(repeatTimer);
    repeatTimer = 0;
    if (held) held.classList.remove('down');
    held = null;
  }
  // Pause (D) leaves one big button, Resume: Space, which ends the pause
  // and does nothing else in play (the play loop handles the key that ends
  // the pause, so any other would act too). Any button brings the rest back.
  function pressButton(button) {
    document.body.classList.toggle('paused', button.dataset.code === 'KeyD');
    sendKey(button.dataset.code, button.dataset.key);
  }
  pad.addEventListener('pointerdown', function (event) {
    var button = event.target.closest && event.target.closest('button[data-code]');
    if (!button) return;
    event.preventDefault();
    release();
    held = button;
    button.classList.add('down');
    pressButton(button);
    if (button.hasAttribute('data-repeat')) {
      var again = function () {
        pressButton(button);
        repeatTimer = setTimeout(again, 120);
      };
      repeatTimer = setTimeout(again, 400);
    }
  });
  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
    pad.addEventListener(type, release);
  });
  pad.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // The typing field: what the on-screen keyboard types goes to the game
  // as it comes (compositions too, by what changed in the field); Enter
  // ends the line and closes the keyboard. Keys of a real keyboard go
  // straight through the key map.
  var typed = '';
  function clearTyping() {
    typed = '';
    typing.value = '';
  }
  typing.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      sendKey('Enter', 'Enter');
      clearTyping();
      typing.blur();
    } else if (!event.isComposing && event.key !== 'Unidentified' && event.keyCode !== 229) {
      if (Module.varnaKeyDown && varnaPage.state === 'running' &&
          Module.varnaKeyDown(event.code || '', event.key || '', modifiers(event))) {
        event.preventDefault();
      }
    }
  });
  typing.addEventListener('input', function () {
    var now = typing.value;
    var same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
    for (var i = same; i < typed.length; i++) sendKey('Backspace', 'Backspace');
    for (var c of now.slice(same)) sendKey('', c);
    typed = now;
  });
  typing.addEventListener('blur', clearTyping);

  // ---- the buttons ----
  overlay.addEventListener('click', start);
  overlay.addEventListener('pointerup', function (event) {
    if (event.pointerType !== 'mouse') start();
  });
  againButton.addEventListener('click', function () {
    if (varnaPage.state !== 'ended') return;
    if (resume && resume.beforeNewGame()) return;  // a kept game is offered first
    run();
  });
  fullscreenButton.addEventListener('click', function () {
    fullscreenButton.blur();
    toggleFullscreen();
  });
  window.addEventListener('resize', layout);
  if (window.ResizeObserver) new ResizeObserver(layout).observe(stage);

  // ---- loading ----
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    varnaPresent: present,
    varnaEnded: ended,
    varnaToggleFullscreen: toggleFullscreen,
    varnaWaiting: function () { varnaPage.waits++; },
    varnaRan: function (ms) { varnaPage.gameMs += ms; },
    varnaTone: function (hz, atMs, audioTime) {
      if (varnaPage.tones.length < 1000) varnaPage.tones.push([hz, atMs, audioTime]);
    },
    onRuntimeInitialized: function () {
      varnaPage.state = 'ready';
      varnaPage.readyMs = performance.now();
      startButton.disabled = false;
      startButton.textContent = startWords();
      layout();
      if (resume) resume.ready();
    },
    onAbort: function (what) {
      varnaPage.state = 'ended';
      setStatus('The game stopped: ' + what, true);
    },
  };

  if (window.varnaRecordings) {
    recordings = varnaRecordings.attach({ run: run, startAudio: startAudio, setStatus: setStatus });
  }
  if (window.varnaResume) {
    resume = varnaResume.attach({ run: run, start: start, startAudio: startAudio, setStatus: setStatus });
  }

  canvas.hidden = true;
  if (location.protocol === 'file:') {
    // A page opened from disk may not load its WebAssembly and data.
    varnaPage.state = 'unserved';
    startButton.textContent = 'Serve this folder to play';
    startHint.textContent = 'Browsers do not run the game from a file. In this folder run ' +
      '"python3 -m http.server 8000 --bind 127.0.0.1", then open http://127.0.0.1:8000/';
    setStatus('Opened as a file: the game needs to be served over HTTP.', true);
    return;
  }
  var script = document.createElement('script');
  script.src = 'varnastelle.js';
  script.async = true;
  script.onerror = function () {
    varnaPage.state = 'ended';
    startButton.textContent = 'Not loaded';
    setStatus('The game could not be loaded: varnastelle.js did not arrive.', true);
  };
  document.body.appendChild(script);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('no offline play: ' + error);
    });
  }
})();
