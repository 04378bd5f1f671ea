// The colour marks on the page: each board cell and the cursor block marked
// with its colour's number, for players who cannot tell every colour apart.
// The game sends the marks with each frame (browser_colour_aid.cpp); they
// are drawn on a canvas of their own laid over the game's, so the game's
// picture stays as it is. The "Colour marks" button and F12 switch them;
// localStorage keeps the choice. window.varnaColourAid tells the tests how
// things stand.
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
  try {
    on = window.localStorage.getItem(storageKey) === 'on';
  } catch (e) {
    on = false;  // no storage (a private window, say): off, and not kept
  }

  // The layer covers the game's canvas exactly, pixel for pixel.
  function place() {
    if (layer.width !== screen.width || layer.height !== screen.height) {
      layer.width = screen.width;
      layer.height = screen.height;
    }
    layer.style.left = screen.offsetLeft + 'px';
    layer.style.top = screen.offsetTop + 'px';
    layer.style.width = screen.offsetWidth + 'px';
    layer.style.height = screen.offsetHeight + 'px';
  }

  function draw() {
    place();
    context.clearRect(0, 0, layer.width, layer.height);
    layer.hidden = !on;
    if (!on) return;
    // The marks are in the 640x480 screen's pixels; the canvas shows that
    // screen over its whole area. Their edges fall on whole pixels of the
    // canvas, so they stay sharp at any size.
    var sx = layer.width / 640, sy = layer.height / 480;
    for (var i = 0; i + 4 < marks.length; i += 5) {
      var x0 = Math.round(marks[i] * sx), y0 = Math.round(marks[i + 1] * sy);
      var x1 = Math.round((marks[i] + marks[i + 2]) * sx), y1 = Math.round((marks[i + 1] + marks[i + 3]) * sy);
      context.fillStyle = marks[i + 4] === 15 ? '#ffffff' : '#000000';
      context.fillRect(x0, y0, x1 - x0, y1 - y0);
    }
  }

  function set(value) {
    on = value;
    try {
      window.localStorage.setItem(storageKey, on ? 'on' : 'off');
    } catch (e) {
      // not kept
    }
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    draw();
  }

  button.setAttribute('aria-pressed', on ? 'true' : 'false');
  button.addEventListener('click', function () {
    button.blur();
    set(!on);
  });
  window.Module.varnaColourMarks = function (list) {
    marks = list;
    draw();
  };
  window.Module.varnaToggleColourAid = function () { set(!on); };
  window.addEventListener('resize', draw);
  document.addEventListener('fullscreenchange', draw);
  if (window.ResizeObserver) new ResizeObserver(draw).observe(screen);

  window.varnaColourAid = {
    get on() { return on; },
    get marks() { return marks.length / 5; },
  };
  draw();
})();
