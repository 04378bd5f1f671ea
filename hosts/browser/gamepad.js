// The gamepad's mapping on the page, in the words of the mapping the game
// itself runs (hosts/common/gamepad_map.cpp, through varna_pad_mapping),
// once the WebAssembly is up.
'use strict';

(function () {
  var body = document.querySelector('#pad-mapping tbody');
  var details = document.getElementById('pad');
  var chained = window.Module.onRuntimeInitialized;
  window.Module.onRuntimeInitialized = function () {
    if (chained) chained.apply(this, arguments);
    var rows = JSON.parse(window.Module.UTF8ToString(window.Module._varna_pad_mapping()));
    rows.forEach(function (row) {
      var line = document.createElement('tr');
      row.forEach(function (text, column) {
        var cell = document.createElement(column === 0 ? 'th' : 'td');
        cell.textContent = text;
        line.appendChild(cell);
      });
      body.appendChild(line);
    });
  };
  // Opened with the mouse, it keeps no focus: the keys are the game's.
  details.querySelector('summary').addEventListener('click', function (event) {
    event.currentTarget.blur();
  });
})();
