// The colour marks on the page: each board cell and the cursor block marked
// with its colour's number, for players who cannot tell every colour apart.
// The game sends the marks with each frame (browser_colour_aid.cpp); they
// are drawn on a canvas of their own laid over the game's, pixel for pixel,
// so the game's picture stays as it is. The layer is drawn whole at the
// display frame that also paints the game's picture (page.js), so marks
// and picture change together. The "Colour marks" button and F12 switch
// them; localStorage keeps the choice. window.varnaColourAid tells the
// tests how things stand.
'use strict';

(function () {
  var storageKey = 'varnastelle.colourAid';
  var screen = document.getElementById('screen');
  var button = document.getElementById('colour-aid');
  var layer = document.createElement('canvas');
  layer.id = 'colour-marks';
  layer.setAttribute('aria-hidden', 'true');
  screen.insertAdjacentElement('afterend', layer);
  var context = layer.getContext('2d');

  var marks = new Int32Array(0);  // five numbers a mark: x, y, width, height, ink
  var on = false;
  var drawAsked = false;
  var draws = 0;
  try {
    on = window.localStorage.getItem(storageKey) === 'on';
  } catch (e) {
    on = false;  // no storage (a private window, say): off, and not kept
  }

  // The layer covers the game's canvas exactly: its place and size on the
  // page, and its pixels (the display's own, as the game's canvas has them).
  function place() {
    if (layer.width !== screen.width || layer.height !== screen.height) {
      layer.width = screen.width;
      layer.height = screen.height;
    }
    layer.style.left = screen.style.left;
    layer.style.top = screen.style.top;
    layer.style.width = screen.style.width;
    layer.style.height = screen.style.height;
  }

  function draw() {
    drawAsked = false;
    draws++;
    // Off, the layer is left alone: nothing to do at the game's frames.
    if (!on || screen.hidden) {
      if (!layer.hidden) {
        context.clearRect(0, 0, layer.width, layer.height);
        layer.hidden = true;
      }
      return;
    }
    place();
    context.clearRect(0, 0, layer.width, layer.height);
    layer.hidden = false;
    // The marks are in the 640x480 screen's pixels, which fill the canvas.
    // Their edges fall on the canvas pixel nearest to the screen pixel's
    // edge, so they stay sharp at any size.
    var sx = layer.width / 640, sy = layer.height / 480;
    for (var i = 0; i + 4 < marks.length; i += 5) {
      var x0 = Math.round(marks[i] * sx), y0 = Math.round(marks[i + 1] * sy);
      var x1 = Math.round((marks[i] + marks[i + 2]) * sx), y1 = Math.round((marks[i + 1] + marks[i + 3]) * sy);
      context.fillStyle = marks[i + 4] === 15 ? '#ffffff' : '#000000';
      context.fillRect(x0, y0, x1 - x0, y1 - y0);
    }
  }
  // At the next display frame, once however often it is asked for.
  function drawSoon() {
    if (drawAsked) return;
    drawAsked = true;
    requestAnimationFrame(draw);
  }

  function set(value) {
    on = value;
    try {
      window.localStorage.setItem(storageKey, on ? 'on' : 'off');
    } catch (e) {
      // not kept
    }
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    drawSoon();
  }

  button.setAttribute('aria-pressed', on ? 'true' : 'false');
  button.addEventListener('click', function () {
    button.blur();
    set(!on);
  });
  window.Module.varnaColourMarks = function (list) {
    marks = list;
    if (on || !layer.hidden) drawSoon();
  };
  window.Module.varnaToggleColourAid = function () { set(!on); };
  // The game's canvas moves or takes another size with the page: the
  // layer follows.
  if (window.MutationObserver) {
    new MutationObserver(drawSoon).observe(screen, { attributes: true, attributeFilter: ['style', 'width', 'height', 'hidden'] });
  }
  window.addEventListener('resize', drawSoon);

  window.varnaColourAid = {
    get on() { return on; },
    get marks() { return marks.length / 5; },
    get draws() { return draws; },
  };
  drawSoon();
})();
