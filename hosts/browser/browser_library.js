// The page's side of the browser host: clock, screen, speaker, waits, and
// the keyboard's way in. Linked with --js-library; the page (page.js) sets
// up the canvas and the audio context and calls Module.callMain().
mergeInto(LibraryManager.library, {
  $VARNA: {
    wake: null,          // ends the current wait early (a key arrived)
    audio: null,         // AudioContext, made on the player's first click
    oscillator: null,
    gain: null,
    context: 0,          // counts the audio contexts the page has set
    lastFirm: null,      // the last change the game made, as scheduled: {at, hz}
    heldTone: null,      // an end of wait's record, until the next change shows it stayed
    lastEventAudio: 0,   // audio time of the last tone event scheduled
    sounding: false,
    restTimer: 0,
  },

  varna_js_now_ms: function() {
    return performance.now();
  },

  varna_js_time_of_day: function(parts) {
    var d = new Date();
    var ms = d.getMilliseconds();
    HEAP32[(parts >> 2)] = d.getHours();
    HEAP32[(parts >> 2) + 1] = d.getMinutes();
    HEAP32[(parts >> 2) + 2] = d.getSeconds();
    HEAP32[(parts >> 2) + 3] = Math.floor(ms / 10);
    HEAP32[(parts >> 2) + 4] = (ms % 10) * 1000;
  },

  // The page copies the rectangle at once (the memory under it moves on)
  // and draws it at the next display frame.
  varna_js_present: function(rgba, x, y, width, height, screenWidth, screenHeight) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    if (Module.varnaPresent) Module.varnaPresent(pixels, x, y, width, height, screenWidth, screenHeight);
  },

  // Sleeps up to ms milliseconds; a key press ends a wakeable sleep early
  // (never a delay the game asked for).
  varna_js_wait__deps: ['$VARNA', '$varnaSetup', '$Asyncify'],
  varna_js_wait: function(ms, wakeable) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Module.varnaWaiting) Module.varnaWaiting(ms, wakeable);
      var done = false;
      var timer = 0;
      var finish = function() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        VARNA.wake = null;
        var woke = performance.now();
        wakeUp();  // the game runs until its next sleep
        if (Module.varnaRan) Module.varnaRan(performance.now() - woke);
      };
      timer = setTimeout(finish, ms);
      // A key wakes the game at once, from a fresh task of its own.
      VARNA.wake = wakeable ? function() { setTimeout(finish, 0); } : null;
    });
  },

  // The speaker's changes come placed on the audio context's own clock
  // (hosts/browser/browser_speaker.h): the audio system's rate and time,
  // and which context it is (0: none yet).
  varna_js_audio_clock__deps: ['$VARNA'],
  varna_js_audio_clock: function(clock) {
    var ctx = VARNA.audio;
    if (!ctx) return 0;
    HEAPF64[(clock >> 3)] = ctx.sampleRate;
    HEAPF64[(clock >> 3) + 1] = ctx.currentTime;
    return VARNA.context;
  },

  // A change at audio time at (s); meantMs is when the game meant it
  // (performance.now milliseconds, exact across the game's delays). An end
  // of wait may be taken back (varna_js_speaker_withdraw). The audio system
  // rests (suspended, costing nothing) after a second of silence and is
  // woken for the next change: its clock stands still meanwhile, and the
  // change is placed a little after where it stands.
  varna_js_speaker__deps: ['$VARNA', '$varnaRestWhenQuiet'],
  varna_js_speaker: function(hz, at, meantMs, endOfWait) {
    var ctx = VARNA.audio;
    if (!ctx) return;
    if (ctx.state === 'suspended') ctx.resume().then(varnaRestWhenQuiet, function() {});
    if (!VARNA.oscillator) {
      VARNA.oscillator = ctx.createOscillator();
      VARNA.oscillator.type = 'square';
      VARNA.gain = ctx.createGain();
      VARNA.gain.gain.value = 0;
      VARNA.oscillator.connect(VARNA.gain);
      VARNA.gain.connect(ctx.destination);
      VARNA.oscillator.start();
    }
    VARNA.lastEventAudio = at;
    VARNA.sounding = hz > 0;
    if (hz > 0) VARNA.oscillator.frequency.setValueAtTime(hz, at);
    VARNA.gain.gain.setValueAtTime(hz > 0 ? 0.1 : 0, at);
    varnaRestWhenQuiet();
    // The page's record holds what is played: an end of wait once the next
    // change shows it was not taken back.
    if (endOfWait) {
      VARNA.heldTone = [hz, meantMs, at];
      return;
    }
    VARNA.lastFirm = { at: at, hz: hz };
    if (VARNA.heldTone && Module.varnaTone) Module.varnaTone.apply(null, VARNA.heldTone);
    VARNA.heldTone = null;
    if (Module.varnaTone) Module.varnaTone(hz, meantMs, at);
  },

  // The end of wait at audio time at is not to be played: the game changed
  // the tone in time. What the game last set, at that same moment or
  // before, holds on.
  varna_js_speaker_withdraw__deps: ['$VARNA', '$varnaRestWhenQuiet'],
  varna_js_speaker_withdraw: function(at) {
    VARNA.heldTone = null;
    if (!VARNA.gain) return;
    VARNA.gain.gain.cancelScheduledValues(at);
    var firm = VARNA.lastFirm;
    if (firm && firm.at >= at) VARNA.gain.gain.setValueAtTime(firm.hz > 0 ? 0.1 : 0, firm.at);
    if (firm) {
      VARNA.sounding = firm.hz > 0;
      VARNA.lastEventAudio = firm.at;
    }
    varnaRestWhenQuiet();
  },

  // Suspends the audio context once a second has passed in silence after
  // the last tone event it was given has played.
  $varnaRestWhenQuiet__deps: ['$VARNA'],
  $varnaRestWhenQuiet: function() {
    clearTimeout(VARNA.restTimer);
    VARNA.restTimer = 0;
    if (!VARNA.audio || VARNA.sounding) return;
    var check = function() {
      VARNA.restTimer = 0;
      var ctx = VARNA.audio;
      if (!ctx || VARNA.sounding || ctx.state !== 'running') return;
      var left = VARNA.lastEventAudio + 1 - ctx.currentTime;
      if (left > 0) {
        VARNA.restTimer = setTimeout(check, left * 1000 + 10);
        return;
      }
      ctx.suspend().catch(function() {});
    };
    VARNA.restTimer = setTimeout(check, 1000);
  },

  varna_js_toggle_fullscreen: function() {
    if (Module.varnaToggleFullscreen) Module.varnaToggleFullscreen();
  },

  varna_js_game_ended: function(code, message) {
    if (Module.varnaEnded) Module.varnaEnded(code, UTF8ToString(message));
  },

  // For the page: the audio context to sound the speaker through, a key
  // press to hand to the game (returns true when the page should keep the
  // browser from its own use of the key), and where the screen goes in the
  // page.
  $varnaSetup__deps: ['$VARNA', '$varnaRestWhenQuiet'],
  $varnaSetup__postset: 'varnaSetup();',
  $varnaSetup: function() {
    Module.varnaSetAudio = function(ctx) {
      VARNA.audio = ctx;
      VARNA.context++;
      VARNA.oscillator = null;
      VARNA.gain = null;
      VARNA.lastFirm = null;
      VARNA.heldTone = null;
      VARNA.sounding = false;
      VARNA.lastEventAudio = ctx.currentTime;
      varnaRestWhenQuiet();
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
    Module.varnaLayout = function(outputWidth, outputHeight, screenWidth, screenHeight) {
      var sp = stackSave();
      var result = stackAlloc(24);
      _varna_layout(outputWidth, outputHeight, screenWidth, screenHeight, result);
      var r = HEAP32.subarray(result >> 2, (result >> 2) + 6);
      var layout = { x: r[0], y: r[1], width: r[2], height: r[3], enlargedWidth: r[4], enlargedHeight: r[5] };
      stackRestore(sp);
      return layout;
    };
  },
});
