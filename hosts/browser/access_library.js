// The page's side of the colour marks, the gamepads and the text layer
// (linked with --js-library beside browser_library.js).
mergeInto(LibraryManager.library, {
  // F12: the page's colour marks on or off (colour_aid.js).
  varna_js_toggle_colour_aid: function() {
    if (Module.varnaToggleColourAid) Module.varnaToggleColourAid();
  },

  // The marks of the frame about to be presented: count of them, five
  // numbers each (x, y, width, height in the 640x480 screen, the ink's
  // colour number), handed to the page as a copy.
  varna_js_colour_marks: function(marks, count) {
    if (Module.varnaColourMarks) Module.varnaColourMarks(HEAP32.slice(marks >> 2, (marks >> 2) + count * 5));
  },

  // The text layer (text_layer.js): the palette once, the text screen's
  // rows and colours when a cell changed (browser_text_layer.cpp), and the
  // cursor's place and whether it shows, both handed over as copies.
  varna_js_text_palette: function(rgb) {
    if (Module.varnaTextPalette) Module.varnaTextPalette(Array.from(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + 16)));
  },
  varna_js_text_screen: function(text, colours) {
    if (Module.varnaTextScreen) Module.varnaTextScreen(UTF8ToString(text), HEAPU8.slice(colours, colours + 2000));
  },
  varna_js_text_cursor: function(column, row, shown) {
    if (Module.varnaTextCursor) Module.varnaTextCursor(column, row, shown !== 0);
  },

  // The connected gamepads, up to max: each one's index among
  // navigator.getGamepads(), its pressed buttons as bits (button i is bit
  // i, as the standard layout numbers them; a pad of another layout is
  // read as if it had that one) and its first two axes. Returns the count.
  varna_js_read_pads__deps: ['$VARNA', '$varnaPadSetup'],
  varna_js_read_pads: function(indices, pressed, axes, max) {
    // Not a look at the pads before one has come: once a page has asked
    // for them, the browser keeps polling every pad for as long as the page
    // lives (some 2-3% of a core in Chromium).
    if (!VARNA.padCame) return 0;
    var list = navigator.getGamepads ? navigator.getGamepads() : [];
    var n = 0;
    for (var i = 0; list && i < list.length && n < max; i++) {
      var pad = list[i];
      if (!pad || pad.connected === false) continue;
      var bits = 0;
      for (var b = 0; b < pad.buttons.length && b < 31; b++) {
        var button = pad.buttons[b];
        var down = typeof button === 'object' ? button.pressed || button.value > 0.5 : button > 0.5;
        if (down) bits |= 1 << b;
      }
      var stick = pad.axes || [];
      HEAP32[(indices >> 2) + n] = typeof pad.index === 'number' ? pad.index : i;
      HEAPU32[(pressed >> 2) + n] = bits >>> 0;
      HEAPF64[(axes >> 3) + 2 * n] = stick.length > 0 ? stick[0] : 0;
      HEAPF64[(axes >> 3) + 2 * n + 1] = stick.length > 1 ? stick[1] : 0;
      n++;
    }
    return n;
  },

  // A pad plugged in (or, already plugged in, pressed for the first time)
  // wakes a game asleep in a long wait for a key, so that it starts reading
  // the pad at once. The page listens while a game runs or is about to:
  // listening keeps the browser's pad service polling, so it stops when a
  // game has ended (Module.varnaListenForPads, from page.js).
  $varnaPadSetup__deps: ['$VARNA'],
  $varnaPadSetup__postset: 'varnaPadSetup();',
  $varnaPadSetup: function() {
    VARNA.padCame = false;
    var came = function() {
      VARNA.padCame = true;
      if (VARNA.wake) VARNA.wake();
    };
    var listening = false;
    Module.varnaListenForPads = function(on) {
      // Not where the player has not turned the pad on (pad_choice.js).
      if (on && Module.varnaPadsAllowed && !Module.varnaPadsAllowed()) on = false;
      if (on === listening) return;
      listening = on;
      if (on) {
        window.addEventListener('gamepadconnected', came);
      } else {
        window.removeEventListener('gamepadconnected', came);
      }
    };
    Module.varnaListenForPads(true);
  },
});
