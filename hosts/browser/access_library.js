// The page's side of the colour marks and the gamepads (linked with
// --js-library beside browser_library.js).
mergeInto(LibraryManager.library, {
  // F12: the page's colour marks on or off (colour_aid.js).
  varna_js_toggle_colour_aid: function() {
    if (Module.varnaToggleColourAid) Module.varnaToggleColourAid();
  },
});
