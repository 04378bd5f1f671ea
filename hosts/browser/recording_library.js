// The page's side of recordings (browser_recording.cpp), linked with
// --js-library beside browser_library.js: the recording of a game that has
// ended, the pace of a recording that plays and how it ended, the game's
// records and text screen at the end; and for the page (recording.js),
// Module.varnaHandRecording(bytes) to hand the game a recording before it
// is started with --play, and Module.varnaStopGame() to stop the game that
// runs.
mergeInto(LibraryManager.library, {
  // A copy: the game's memory is reused once it has ended.
  varna_js_recording__deps: ['$varnaRecordingSetup'],
  varna_js_recording: function(bytes, size, full, error) {
    if (Module.varnaRecording) {
      Module.varnaRecording(HEAPU8.slice(bytes, bytes + size), full !== 0, UTF8ToString(error));
    }
  },

  varna_js_playback_pace: function(paused, speed) {
    if (Module.varnaPlaybackPace) Module.varnaPlaybackPace(paused !== 0, speed);
  },

  varna_js_playback_ended: function(how) {
    if (Module.varnaPlaybackEnded) Module.varnaPlaybackEnded(['played', 'stopped', 'player stopped', 'refused'][how]);
  },

  varna_js_last_screen: function(state, screen) {
    if (Module.varnaLastScreen) Module.varnaLastScreen(UTF8ToString(state), UTF8ToString(screen));
  },

  $varnaRecordingSetup__deps: ['$VARNA'],
  $varnaRecordingSetup__postset: 'varnaRecordingSetup();',
  $varnaRecordingSetup: function() {
    // False when the game takes no recording that large.
    Module.varnaHandRecording = function(bytes) {
      var at = _varna_recording_buffer(bytes.length);
      if (!at) return false;
      HEAPU8.set(bytes, at);
      return true;
    };
    // A sleeping game is woken to see it at once.
    Module.varnaStopGame = function() {
      _varna_stop_game();
      if (VARNA.wake) VARNA.wake();
    };
  },
});
