// The page around the game: loads the WebAssembly, shows the game's screen
// on the canvas (4:3, crisply scaled, letterboxed), hands key presses to the
// game, starts the sound on the first click, and offers to play again once
// the game has ended. window.varnaPage tells how far things are (the tests
// read it).
'use strict';

var varnaPage = {
  state: 'loading',      // loading, ready, running, ended
  loadStartMs: performance.now(),
  readyMs: null,         // the WebAssembly is up
  startMs: null,         // the player's click
  firstPresentMs: null,  // the first screen drawn
  presents: 0,
  screenWidth: 0,
  screenHeight: 0,
  exitCode: null,
  message: '',
  tones: [],             // [hz, speaker ms, audio s] of each tone event
  runs: 0,
};
window.varnaPage = varnaPage;

(function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var startButton = document.getElementById('start');
  var againButton = document.getElementById('again');
  var fullscreenButton = document.getElementById('fullscreen');
  var statusText = document.getElementById('status');

  // The machine's screen as it is (640x480 graphics or 640x400 text), and
  // the same enlarged by whole factors.
  var source = document.createElement('canvas');
  var sourceContext = source.getContext('2d', { alpha: false });
  var enlarged = document.createElement('canvas');
  var enlargedContext = enlarged.getContext('2d', { alpha: false });
  var frame = null;

  function setStatus(text, isError) {
    statusText.textContent = text;
    statusText.className = isError ? 'error' : '';
  }

  // Graphics and text mode fill the same 4:3 area: the largest whole
  // multiple of 640x480 that fits, else the largest 4:3 area that does.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.floor(stage.clientWidth * ratio));
    var height = Math.max(1, Math.floor(stage.clientHeight * ratio));
    var factor = Math.floor(Math.min(width / 640, height / 480));
    var areaWidth, areaHeight;
    if (factor >= 1) {
      areaWidth = 640 * factor;
      areaHeight = 480 * factor;
    } else if (width * 3 >= height * 4) {
      areaHeight = height;
      areaWidth = Math.floor(height * 4 / 3);
    } else {
      areaWidth = width;
      areaHeight = Math.floor(width * 3 / 4);
    }
    if (canvas.width !== areaWidth || canvas.height !== areaHeight) {
      canvas.width = areaWidth;
      canvas.height = areaHeight;
    }
    canvas.style.width = areaWidth / ratio + 'px';
    canvas.style.height = areaHeight / ratio + 'px';
    draw();
  }

  // Crisp at any size: nearest-neighbour to whole factors (square pixels in
  // graphics mode), then smoothed to the area's exact size, which at whole
  // multiples of 640x480 is no smoothing at all.
  function draw() {
    if (!frame) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      return;
    }
    var w = frame.width, h = frame.height;
    var fx = Math.max(1, Math.floor(canvas.width / w));
    var fy = Math.max(1, Math.floor(canvas.height / h));
    if (h === 480) fx = fy = Math.min(fx, fy);
    if (w * fx === canvas.width && h * fy === canvas.height) {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
      return;
    }
    if (enlarged.width !== w * fx || enlarged.height !== h * fy) {
      enlarged.width = w * fx;
      enlarged.height = h * fy;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(source, 0, 0, enlarged.width, enlarged.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
  }

  function present(pixels, width, height) {
    if (!frame || frame.width !== width || frame.height !== height) {
      frame = new ImageData(width, height);
      source.width = width;
      source.height = height;
    }
    frame.data.set(pixels);
    sourceContext.putImageData(frame, 0, 0);
    draw();
    varnaPage.presents++;
    varnaPage.screenWidth = width;
    varnaPage.screenHeight = height;
    if (varnaPage.firstPresentMs === null) varnaPage.firstPresentMs = performance.now();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  var audio = null;
  function startAudio() {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;  // no sound: the game goes on in silence
    try {
      if (!audio) audio = new AudioContextClass();
      if (audio.state === 'suspended') audio.resume();
      Module.varnaSetAudio(audio);
    } catch (e) {
      audio = null;
    }
  }

  function run() {
    varnaPage.state = 'running';
    varnaPage.exitCode = null;
    varnaPage.message = '';
    varnaPage.runs++;
    againButton.hidden = true;
    overlay.hidden = true;
    setStatus('');
    canvas.focus();
    Module.callMain([]);
  }

  function start() {
    if (varnaPage.state !== 'ready') return;
    varnaPage.startMs = performance.now();
    startAudio();
    run();
  }

  function ended(code, message) {
    varnaPage.state = 'ended';
    varnaPage.exitCode = code;
    varnaPage.message = message;
    if (message) {
      setStatus(message, true);
    } else {
      setStatus(code === 0 ? 'The game has ended.' : 'The game ended with code ' + code + '.');
    }
    againButton.hidden = false;
  }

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
    if (varnaPage.state === 'ready' && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      start();
      return;
    }
    if (varnaPage.state !== 'running') return;
    if (event.isComposing) return;
    if (Module.varnaKeyDown(event.code || '', event.key || '', modifiers(event))) event.preventDefault();
  }, true);

  overlay.addEventListener('click', start);
  againButton.addEventListener('click', function () {
    againButton.blur();
    if (varnaPage.state === 'ended') run();
  });
  fullscreenButton.addEventListener('click', function () {
    fullscreenButton.blur();
    toggleFullscreen();
  });
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    varnaPresent: present,
    varnaEnded: ended,
    varnaToggleFullscreen: toggleFullscreen,
    varnaTone: function (hz, atMs, audioTime) {
      if (varnaPage.tones.length < 1000) varnaPage.tones.push([hz, atMs, audioTime]);
    },
    onRuntimeInitialized: function () {
      varnaPage.state = 'ready';
      varnaPage.readyMs = performance.now();
      startButton.disabled = false;
      startButton.textContent = 'Click to start';
    },
    onAbort: function (what) {
      varnaPage.state = 'ended';
      setStatus('The game stopped: ' + what, true);
    },
  };

  layout();
})();
