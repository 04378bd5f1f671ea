// The text screens (the menu, the help, the notices, the census) in the
// page's own text, where the canvas would draw a character narrower than
// 9 CSS pixels on a touch screen held upright: a phone's 390 px give the 80
// columns under 5 px each. The layer lies over the canvas, which goes on
// showing the game's exact picture beneath it, and shows the console's
// characters in their colours (the game sends them when a cell changes,
// browser_text_layer.cpp) in a monospace font 9 px a character or more.
// The 80 columns are then wider than the phone: the layer opens on what the
// screen holds (centred when it fits, the menu and the census do, from its
// left edge when not), follows the cursor as the player types, and a swipe
// pans it, as a wide page does on a phone; a line says so while the text
// goes on beyond the view. "Big text" on the text screens' keys switches
// between the layer and the picture (kept in localStorage). The canvas
// beneath draws nothing while covered, and what changed once uncovered
// (page.js): a blink costs one change on the page, not two. Lying, the
// phone keeps the picture as it is. window.varnaTextLayer tells the tests
// how things stand.
'use strict';

(function () {
  var storageKey = 'varnastelle-text-layer';
  var columns = 80, rows = 25;
  var minCharPx = 9;
  var body = document.body;
  var screen = document.getElementById('screen');
  var layer = document.getElementById('text-layer');
  var scroller = document.getElementById('text-scroll');
  var page = document.getElementById('text-page');
  var cursorMark = document.getElementById('text-cursor');
  var hint = document.getElementById('text-hint');
  var button = document.getElementById('text-switch');
  var portrait = window.matchMedia ? window.matchMedia('(orientation: portrait)') : null;

  var palette = [];
  var lines = null;     // the 25 rows, each an array of 80 characters
  var colours = null;   // 2000 colour bytes, foreground | background << 4
  var cursor = { column: 1, row: 1, shown: false };
  var shown = false;
  var stale = true;     // the text changed since the layer was last drawn
  var size = { charPx: 0, linePx: 0, fontPx: 0 };
  var renders = 0;
  var on = true;
  try {
    on = window.localStorage.getItem(storageKey) !== 'off';
  } catch (e) {
    on = true;  // no storage: on, and not kept
  }

  function css(rgb) { return '#' + (rgb | 0x1000000).toString(16).slice(1); }

  // Where the layer is wanted: a touch screen, upright, a text screen the
  // canvas would draw under 9 px a character.
  function applies() {
    var canvasPx = parseFloat(screen.style.width) || 0;
    return body.classList.contains('touch') && body.classList.contains('text-screen') &&
      !!portrait && portrait.matches && !screen.hidden && canvasPx > 0 && canvasPx / columns < minCharPx;
  }

  // The font's advance as a share of its size, measured once on the page's
  // own monospace font.
  var advance = 0;
  function fontAdvance() {
    if (advance) return advance;
    var probe = document.createElement('span');
    probe.className = 'text-probe';
    probe.textContent = '0123456789'.repeat(8);
    page.appendChild(probe);
    advance = probe.getBoundingClientRect().width / columns / 100;
    page.removeChild(probe);
    return advance || 0.6;
  }

  // 9 px a character at least, the whole width when that is more; the rows
  // as high as the layer allows, within what a line of the font needs.
  function fit() {
    var width = scroller.clientWidth, height = scroller.clientHeight;
    // A hair over the width wanted, as the font's advance is rounded.
    var fontPx = (Math.max(minCharPx, width / columns) + 0.02) / fontAdvance();
    var charPx = fontPx * fontAdvance();
    var linePx = Math.min(Math.max(height / rows, fontPx * 1.1), fontPx * 1.6);
    size = { charPx: charPx, linePx: linePx, fontPx: fontPx };
    page.style.fontSize = fontPx + 'px';
    page.style.lineHeight = linePx + 'px';
    page.style.width = columns * charPx + 'px';
    page.style.height = rows * linePx + 'px';
    page.style.marginTop = Math.max(0, (height - rows * linePx) / 2) + 'px';
  }

  // Each row as runs of one colour, as text (never markup).
  function draw() {
    var fragment = document.createDocumentFragment();
    for (var r = 0; r < rows; r++) {
      var row = document.createElement('div');
      row.className = 'text-row';
      var start = 0;
      for (var c = 1; c <= columns; c++) {
        var at = r * columns;
        if (c < columns && colours[at + c] === colours[at + start]) continue;
        var span = document.createElement('span');
        var colour = colours[at + start];
        span.textContent = lines[r].slice(start, c).join('');
        span.style.color = css(palette[colour & 15] || 0xaaaaaa);
        if ((colour >> 4) & 7) span.style.backgroundColor = css(palette[(colour >> 4) & 7] || 0);
        row.appendChild(span);
        start = c;
      }
      fragment.appendChild(row);
    }
    page.replaceChildren(fragment, cursorMark);
    stale = false;
    renders++;
  }

  // The columns that hold something (a character, or a background that is
  // not black), over all rows.
  function usedColumns() {
    var lo = columns, hi = -1;
    for (var r = 0; r < rows; r++) {
      for (var c = 0; c < columns; c++) {
        if (lines[r][c] !== ' ' || (colours[r * columns + c] >> 4) & 7) {
          lo = Math.min(lo, c);
          hi = Math.max(hi, c);
        }
      }
    }
    return hi < 0 ? [0, columns - 1] : [lo, hi];
  }

  // A new screen: what it holds, centred when it fits in the view, else
  // from its left edge; then the cursor in view.
  function panToText() {
    var used = usedColumns();
    var view = scroller.clientWidth, charPx = size.charPx;
    var wide = (used[1] - used[0] + 1) * charPx;
    scroller.scrollLeft = wide <= view ? (used[0] + used[1] + 1) / 2 * charPx - view / 2 : used[0] * charPx;
    panToCursor();
    showHint();
  }
  function panToCursor() {
    if (!cursor.shown) return;
    var charPx = size.charPx, view = scroller.clientWidth, margin = 4 * charPx;
    var x = (cursor.column - 1) * charPx;
    if (x < scroller.scrollLeft + margin) scroller.scrollLeft = x - margin;
    if (x + charPx > scroller.scrollLeft + view - margin) scroller.scrollLeft = x + charPx - view + margin;
  }
  // The line that says a swipe shows the rest, while the text goes on
  // beyond the view.
  function showHint() {
    var used = usedColumns();
    var left = scroller.scrollLeft, right = left + scroller.clientWidth, charPx = size.charPx;
    hint.hidden = !(used[0] * charPx < left - 1 || (used[1] + 1) * charPx > right + 1);
  }

  // The cursor is a layer of its own that the blink only fades in and
  // out, so that the text beneath is not drawn again at every blink.
  function placeCursor() {
    cursorMark.style.opacity = cursor.shown ? '1' : '0';
    if (!cursor.shown || !colours) return;
    var colour = colours[(cursor.row - 1) * columns + cursor.column - 1];
    var mark = Math.max(2, Math.round(size.linePx / 8));
    cursorMark.style.left = (cursor.column - 1) * size.charPx + 'px';
    cursorMark.style.top = cursor.row * size.linePx - mark + 'px';
    cursorMark.style.width = size.charPx + 'px';
    cursorMark.style.height = mark + 'px';
    cursorMark.style.backgroundColor = css(palette[colour & 15] || 0xaaaaaa);
  }

  // The layer shown or put away as the page changes (a mode, a turn of the
  // phone, the canvas's size, the switch); drawn afresh only when shown.
  function update() {
    var applicable = applies();
    button.hidden = !applicable;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    var want = applicable && on && lines !== null;
    if (want !== shown) {
      shown = want;
      layer.hidden = !want;
      body.classList.toggle('text-layer', want);
      stale = true;
      if (!want && window.varnaPage.uncovered) varnaPage.uncovered();  // the canvas catches up
    }
    if (!shown) return;
    var before = size.charPx + 'x' + size.linePx;
    var redraw = stale;
    fit();
    if (redraw) draw();
    placeCursor();
    if (redraw || before !== size.charPx + 'x' + size.linePx) panToText();
  }

  window.Module.varnaTextPalette = function (list) { palette = list; };
  window.Module.varnaTextScreen = function (text, bytes) {
    lines = text.split('\n').slice(0, rows).map(function (line) {
      var cells = Array.from(line);
      while (cells.length < columns) cells.push(' ');
      return cells.slice(0, columns);
    });
    while (lines.length < rows) lines.push(new Array(columns).fill(' '));
    colours = bytes;
    stale = true;
    if (!shown) {
      update();
      return;
    }
    draw();
    placeCursor();
    panToText();
  };
  window.Module.varnaTextCursor = function (column, row, visible) {
    var moved = column !== cursor.column || row !== cursor.row;
    cursor = { column: column, row: row, shown: visible };
    if (!shown) return;
    placeCursor();
    if (moved) panToCursor();
  };

  button.addEventListener('click', function () {
    on = !on;
    try {
      window.localStorage.setItem(storageKey, on ? 'on' : 'off');
    } catch (e) { /* kept for this visit only */ }
    update();
  });
  scroller.addEventListener('scroll', showHint, { passive: true });
  if (window.MutationObserver) {
    var watch = new MutationObserver(update);
    watch.observe(screen, { attributes: true, attributeFilter: ['style', 'hidden'] });
    watch.observe(body, { attributes: true, attributeFilter: ['class'] });
  }
  if (portrait && portrait.addEventListener) portrait.addEventListener('change', update);
  window.addEventListener('resize', update);

  window.varnaTextLayer = {
    get shown() { return shown; },
    get on() { return on; },
    get charPx() { return size.charPx; },
    get linePx() { return size.linePx; },
    get renders() { return renders; },
    get lines() { return lines && lines.map(function (l) { return l.join(''); }); },
    get colours() { return colours && Array.from(colours); },
    get palette() { return palette.slice(); },
    get cursor() { return Object.assign({}, cursor); },
  };
})();
