// The gamepad's mapping on the page, in the words of the mapping the game
// itself runs (hosts/middle/gamepad_map.cpp, through varna_pad_mapping),
// once the WebAssembly is up.
'use strict';

(function () {
  var body = document.querySelector('#gamepad-mapping tbody');
  var details = document.getElementById('gamepad');
  var chained = window.Module.onRuntimeInitialized;
  window.Module.onRuntimeInitialized = function () {
    if (chained) chained.apply(this, arguments);
    for (var row = 0; window.Module._varna_pad_mapping(row, 0) !== 0; row++) {
      var line = document.createElement('tr');
      for (var field = 0; field < 3; field++) {
        var cell = document.createElement(field === 0 ? 'th' : 'td');
        cell.textContent = window.Module.UTF8ToString(window.Module._varna_pad_mapping(row, field));
        line.appendChild(cell);
      }
      body.appendChild(line);
    }
  };
  // Opened with the mouse, it keeps no focus: the keys are the game's. The
  // table stands just above the bar, whose height depends on the window's
  // width.
  details.querySelector('summary').addEventListener('click', function (event) {
    event.currentTarget.blur();
  });
  var bar = document.getElementById('bar');
  var table = document.getElementById('gamepad-mapping');
  function place() {
    if (details.open) table.style.bottom = Math.max(0, window.innerHeight - bar.getBoundingClientRect().top + 4) + 'px';
  }
  details.addEventListener('toggle', place);
  window.addEventListener('resize', place);
})();
