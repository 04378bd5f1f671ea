// Recordings on the page. The game records every game as it is played
// (browser_recording.cpp, by the window's own recording host); when it has
// ended, "Save recording" offers the file (varnastelle-YYYYMMDD-HHMMSS.rec,
// the time the game started). A recording dropped on the page, or picked
// with "Play a recording", plays at its own pace: Space pauses and resumes,
// + and - change the speed, Esc stops (the bar's buttons do the same), and
// the page's keys never reach the game meanwhile. A game that runs when a
// recording comes is stopped for it. page.js attaches this
// (varnaRecordings.attach) once it has set up window.Module; what it does
// shows in varnaPage.recording, varnaPage.playback and, at the end of each
// run, varnaPage.lastState and varnaPage.lastScreen (the game's records as
// the headless driver's "state" prints them, and its text screen).
'use strict';

window.varnaRecordings = (function () {
  // More than this is no recording (the game takes no more either).
  var largestRecording = 64 * 1024 * 1024;

  var page = null;          // what page.js lends: run, startAudio, setStatus
  var saveButton = document.getElementById('save-recording');
  var shareButton = document.getElementById('share');
  var openButton = document.getElementById('open-recording');
  var fileInput = document.getElementById('recording-file');
  var controls = document.getElementById('playback');
  var pauseButton = document.getElementById('playback-pause');
  var recorded = null;      // the last game's recording: {blob, name, full, error}
  var gameStarted = null;   // when the running game started
  var playing = null;       // the name of the recording that plays
  var playingBytes = null;  // and its bytes
  var playingLink = null;   // and its short link, an entry's of the score table
  var waiting = null;       // a recording waiting for the running game to stop: {bytes, name, link}
  var playbackEnd = null;   // how the last playback ended

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function fileName(d) {
    return 'varnastelle-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
      two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.rec';
  }

  function showButtons() {
    var running = varnaPage.state === 'running';
    saveButton.hidden = running || !recorded;
    shareButton.hidden = running ? playing === null : !recorded;  // share.js
    openButton.hidden = running || (varnaPage.state !== 'ready' && varnaPage.state !== 'ended');
    controls.hidden = !running || playing === null;
    document.body.classList.toggle('playback', !controls.hidden);
  }

  // ---- saving ----
  function save() {
    if (!recorded) return;
    // One address for the recording while it is the last game's, given up
    // when the next game's replaces it.
    if (!recorded.url) recorded.url = URL.createObjectURL(recorded.blob);
    var link = document.createElement('a');
    link.href = recorded.url;
    link.download = recorded.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  }

  function forget() {
    if (recorded && recorded.url) URL.revokeObjectURL(recorded.url);
    recorded = null;
    varnaPage.recording = null;
  }

  // ---- playing ----
  function speedText(speed) {
    return (speed >= 1 ? String(speed) : '1/' + Math.round(1 / speed)) + '\u00d7';
  }

  function playbackStatus() {
    var p = varnaPage.playback;
    if (!p) return;
    // Short enough for a narrow window: the keys are on the bar's buttons.
    page.setStatus(p.paused ? 'Paused: ' + p.name : 'Playing ' + p.name + ' at ' + speedText(p.speed));
    pauseButton.textContent = p.paused ? 'Resume' : 'Pause';
  }

  function start(bytes, name, link) {
    if (!Module.varnaHandRecording(bytes)) {
      page.setStatus(name + ': too large for a recording (' + bytes.length + ' bytes)', true);
      return;
    }
    playing = name;
    playingBytes = bytes;
    playingLink = link || null;
    playbackEnd = null;
    if (varnaPage.state === 'ready') varnaPage.startMs = performance.now();
    page.startAudio();
    page.run(['--play']);
  }

  // A file to play: read, then played at once, or once the game that runs
  // has stopped.
  function take(file) {
    if (!file) return;
    if (varnaPage.state !== 'ready' && varnaPage.state !== 'running' && varnaPage.state !== 'ended') {
      page.setStatus('A recording can be played once the game has loaded.', true);
      return;
    }
    if (file.size > largestRecording) {
      page.setStatus(file.name + ': too large for a recording (' + file.size + ' bytes)', true);
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      play(new Uint8Array(buffer), file.name);
    }, function (error) {
      page.setStatus(file.name + ': cannot be read (' + error + ')', true);
    });
  }

  // What "Share" shares: the recording that plays, or the last game's.
  function shareable() {
    if (varnaPage.state === 'running') return playing === null ? null : { bytes: playingBytes, name: playing, link: playingLink };
    return recorded ? { bytes: recorded.bytes, name: recorded.name } : null;
  }

  // A recording too long for a link: the file is offered instead.
  function offerFile(text) {
    page.setStatus(text, true);
    if (!saveButton.hidden) saveButton.focus({ preventScroll: true });
  }

  // ---- what the game tells ----
  function gameRecorded(bytes, full, error) {
    forget();
    recorded = { blob: new Blob([bytes], { type: 'application/octet-stream' }), bytes: bytes,
      name: fileName(gameStarted || new Date()), full: full, error: error };
    varnaPage.recording = { name: recorded.name, bytes: bytes.length, full: full, error: error };
  }

  function paceChanged(paused, speed) {
    varnaPage.playback = { name: playing, paused: paused, speed: speed };
    playbackStatus();
  }

  function playbackEnded(how) {
    playbackEnd = how;
    varnaPage.playbackEnd = how;
  }

  function lastScreen(state, screen) {
    varnaPage.lastState = state;
    varnaPage.lastScreen = screen;
  }

  // ---- page.js's calls ----
  // A run begins: a game, or with --play the recording handed over.
  function starting(args) {
    varnaPage.lastState = null;
    varnaPage.lastScreen = null;
    varnaPage.playback = null;
    varnaPage.playbackEnd = null;
    if (args.indexOf('--play') >= 0) {
      forget();
    } else {
      playing = null;
      gameStarted = new Date();
    }
    showButtons();
  }

  // The run has ended (page.js has set the status line). True when a
  // recording that came meanwhile starts now instead.
  function ended(code, message) {
    var name = playing;
    playing = null;
    playingBytes = null;
    playingLink = null;
    varnaPage.playback = null;
    if (waiting) {
      var next = waiting;
      waiting = null;
      // Not from inside the game's last call.
      setTimeout(function () { start(next.bytes, next.name, next.link); }, 0);
      return true;
    }
    if (name !== null) {
      if (playbackEnd === 'refused') {
        page.setStatus(name + ': ' + message, true);
      } else if (playbackEnd === 'stopped') {
        page.setStatus('Stopped playing ' + name + '.');
      } else if (playbackEnd === 'player stopped') {
        page.setStatus(name + ' has played to where its game was stopped.');
      } else {
        page.setStatus(name + ' has played to its end' + (message ? ': ' + message : '.'), !!message);
      }
    } else if (recorded && recorded.error) {
      page.setStatus('The game has ended; its recording stopped early: ' + recorded.error, true);
    } else if (recorded && recorded.full) {
      page.setStatus('The game has ended; its recording holds its first ' +
        Math.round(varnaPage.recording.bytes / 1048576) + ' MB only.');
    }
    showButtons();
    return false;
  }

  // The last run's recording when it was a game (not a playback): what
  // scores.js submits.
  function lastGame() { return recorded; }

  // A recording's bytes (a file's, a link's, an entry's of the score
  // table), played at once or once the game that runs has stopped. `link`:
  // the short link that "Share" gives for it (an entry's), if any.
  function play(bytes, name, link) {
    if (varnaPage.state === 'running') {
      waiting = { bytes: bytes, name: name, link: link };
      Module.varnaStopGame();
    } else if (varnaPage.state === 'ready' || varnaPage.state === 'ended') {
      start(bytes, name, link);
    }
  }

  function attach(lent) {
    page = lent;
    Module.varnaRecording = gameRecorded;
    Module.varnaPlaybackPace = paceChanged;
    Module.varnaPlaybackEnded = playbackEnded;
    Module.varnaLastScreen = lastScreen;
    varnaPage.recording = null;
    varnaPage.playback = null;
    varnaPage.playbackEnd = null;
    varnaPage.lastState = null;
    varnaPage.lastScreen = null;
    // "Play a recording" once the game has loaded.
    var initialized = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () {
      if (initialized) initialized();
      showButtons();
    };

    saveButton.addEventListener('click', save);
    if (window.varnaShare) {
      varnaShare.attach({ play: play, current: shareable, setStatus: page.setStatus, offerFile: offerFile,
        startAudio: page.startAudio });
    }
    openButton.addEventListener('click', function () { fileInput.click(); });
    fileInput.addEventListener('change', function () {
      var file = fileInput.files && fileInput.files[0];
      fileInput.value = '';
      take(file);
    });
    // The bar's controls hand the playback the keys they stand for, and
    // give the focus back (Space would press them again).
    controls.addEventListener('click', function (event) {
      var button = event.target.closest && event.target.closest('button[data-code]');
      if (!button) return;
      button.blur();
      varnaPage.sendKey(button.dataset.code, button.dataset.key);
    });

    // Anywhere on the page. A drag of anything but files is left alone.
    var hasFiles = function (event) {
      return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types || [], 'Files') >= 0;
    };
    window.addEventListener('dragover', function (event) {
      if (!hasFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      document.body.classList.add('dropping');
    });
    window.addEventListener('dragleave', function (event) {
      if (event.relatedTarget === null) document.body.classList.remove('dropping');
    });
    window.addEventListener('drop', function (event) {
      document.body.classList.remove('dropping');
      if (!hasFiles(event)) return;
      event.preventDefault();
      take(event.dataTransfer.files[0]);
    });
    showButtons();
    return { starting: starting, ended: ended };
  }

  // A held Space or Esc toggles the pause or stops once, as in the window.
  window.addEventListener('keydown', function (event) {
    if (playing !== null && event.repeat && (event.key === ' ' || event.key === 'Escape')) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);

  return { attach: attach, lastGame: lastGame, play: play };
})();
