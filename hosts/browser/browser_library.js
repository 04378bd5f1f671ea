// The page's side of the browser host: clock, canvas, speaker, waits, and
// the keyboard's way in. Linked with --js-library; the page (page.js) sets
// up the canvas and the audio context and calls Module.varnaStart().
mergeInto(LibraryManager.library, {
  $VARNA: {
    wake: null,          // ends the current wait early (a key arrived)
    audio: null,         // AudioContext, made on the player's first click
    oscillator: null,
    gain: null,
    anchorAudio: 0,      // audio time (s) that speaker time anchorMs maps to
    anchorMs: 0,
    lastToneMs: -1e9,
    sounding: false,
  },

  varna_js_now_ms: function() {
    return performance.now();
  },

  varna_js_ms_to_next_hundredth: function() {
    return 10 - Date.now() % 10;
  },

  varna_js_time_of_day: function(parts) {
    var d = new Date();
    HEAP32[(parts >> 2)] = d.getHours();
    HEAP32[(parts >> 2) + 1] = d.getMinutes();
    HEAP32[(parts >> 2) + 2] = d.getSeconds();
    HEAP32[(parts >> 2) + 3] = Math.floor(d.getMilliseconds() / 10);
  },

  varna_js_present: function(rgba, width, height) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    if (Module.varnaPresent) Module.varnaPresent(pixels, width, height);
  },

  // Sleeps ms milliseconds; a key press ends a wakeable sleep early (never a
  // delay the game asked for).
  varna_js_wait: function(ms, wakeable) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var timer = 0;
      var finish = function() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        VARNA.wake = null;
        wakeUp();
      };
      timer = setTimeout(finish, ms);
      // A key wakes the game at once, from a fresh task of its own.
      VARNA.wake = wakeable ? function() { setTimeout(finish, 0); } : null;
    });
  },

  // Tone events come with the time the game made them (performance.now
  // milliseconds, kept exact across the game's delays); they are played at
  // audio-clock times the same distance apart.
  varna_js_speaker__deps: ['$VARNA'],
  varna_js_speaker: function(hz, atMs) {
    var ctx = VARNA.audio;
    if (!ctx) return;
    if (!VARNA.oscillator) {
      VARNA.oscillator = ctx.createOscillator();
      VARNA.oscillator.type = 'square';
      VARNA.gain = ctx.createGain();
      VARNA.gain.gain.value = 0;
      VARNA.oscillator.connect(VARNA.gain);
      VARNA.gain.connect(ctx.destination);
      VARNA.oscillator.start();
    }
    var latency = 0.03;
    var at = VARNA.anchorAudio + (atMs - VARNA.anchorMs) / 1000;
    // After a silence, or when the audio clock has run ahead, the speaker's
    // time is tied to the audio clock afresh.
    if ((hz > 0 && !VARNA.sounding && atMs - VARNA.lastToneMs > 200) || at < ctx.currentTime) {
      VARNA.anchorAudio = ctx.currentTime + latency;
      VARNA.anchorMs = atMs;
      at = VARNA.anchorAudio;
    }
    VARNA.lastToneMs = atMs;
    VARNA.sounding = hz > 0;
    if (hz > 0) VARNA.oscillator.frequency.setValueAtTime(hz, at);
    VARNA.gain.gain.setValueAtTime(hz > 0 ? 0.1 : 0, at);
    if (Module.varnaTone) Module.varnaTone(hz, atMs, at);
  },

  varna_js_toggle_fullscreen: function() {
    if (Module.varnaToggleFullscreen) Module.varnaToggleFullscreen();
  },

  varna_js_game_ended: function(code, message) {
    if (Module.varnaEnded) Module.varnaEnded(code, UTF8ToString(message));
  },

  // For the page: the audio context to sound the speaker through, and a
  // key press to hand to the game (returns true when the page should keep
  // the browser from its own use of the key).
  $varnaSetup__deps: ['$VARNA'],
  $varnaSetup__postset: 'varnaSetup();',
  $varnaSetup: function() {
    Module.varnaSetAudio = function(ctx) {
      VARNA.audio = ctx;
      VARNA.oscillator = null;
    };
    Module.varnaKeyDown = function(code, key, modifiers) {
      var sp = stackSave();
      var codeLength = lengthBytesUTF8(code) + 1;
      var keyLength = lengthBytesUTF8(key) + 1;
      var codePtr = stackAlloc(codeLength);
      stringToUTF8(code, codePtr, codeLength);
      var keyPtr = stackAlloc(keyLength);
      stringToUTF8(key, keyPtr, keyLength);
      var prevent = _varna_key_down(codePtr, keyPtr, modifiers);
      stackRestore(sp);
      if (VARNA.wake) VARNA.wake();
      return prevent !== 0;
    };
  },
  varna_js_wait__deps: ['$VARNA', '$varnaSetup', '$Asyncify'],
});
