// The page's side of the kept game (browser_kept_game.cpp), linked with
// --js-library beside recording_library.js: each flush of the game being
// played, whether it is kept once it has ended or stopped, and a kept game that could not be played on, handed to
// the page's resume.js; and for the page, Module.varnaFlushKept() (the
// page is hidden or left: the game's flush now) and Module.varnaState()
// (the game's records as the headless driver's "state" prints them).
mergeInto(LibraryManager.library, {
  // A copy: the game's memory moves as it grows.
  varna_js_kept__deps: ['$varnaResumeSetup'],
  varna_js_kept: function(bytes, size) {
    if (Module.varnaKept) Module.varnaKept(HEAPU8.slice(bytes, bytes + size));
  },

  varna_js_kept_over: function(over) {
    if (Module.varnaKeptOver) Module.varnaKeptOver(over !== 0);
  },

  varna_js_kept_unplayable: function(message) {
    if (Module.varnaKeptUnplayable) Module.varnaKeptUnplayable(UTF8ToString(message));
  },

  $varnaResumeSetup__postset: 'varnaResumeSetup();',
  $varnaResumeSetup: function() {
    Module.varnaFlushKept = function() { _varna_flush_kept(); };
    Module.varnaState = function() { return UTF8ToString(_varna_state_json()); };
  },
});
