// Whether the page listens for gamepads. Listening keeps the browser's pad
// service polling all the time (most of the page's idle cost), so on a
// touch-first screen (a phone, a tablet), where a pad is rare, the page
// listens only once the player turns the gamepad on in the "Gamepad" panel;
// the choice is kept in localStorage. Elsewhere it listens as a game runs.
'use strict';

(function () {
  var storageKey = 'varnastelle-gamepad';
  var touchFirst = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  var button = document.getElementById('gamepad-switch');
  function stored() {
    try {
      return localStorage.getItem(storageKey) === 'on';
    } catch (e) {
      return false;  // storage refused: off, as on a first visit
    }
  }
  var on = !touchFirst || stored();
  varnaPage.padsListened = on;
  window.Module.varnaPadsAllowed = function () { return on; };

  function show() {
    button.hidden = !touchFirst;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    button.textContent = on ? 'Turn the gamepad off' : 'Turn the gamepad on';
  }
  button.addEventListener('click', function () {
    on = !on;
    varnaPage.padsListened = on;
    try {
      localStorage.setItem(storageKey, on ? 'on' : 'off');
    } catch (e) { /* kept for this visit only */ }
    // A game that runs listens from now on, or stops.
    if (window.Module.varnaListenForPads) window.Module.varnaListenForPads(on && varnaPage.state === 'running');
    button.blur();
    show();
  });
  // The game's script may have started listening before this one ran.
  if (!on && window.Module.varnaListenForPads) window.Module.varnaListenForPads(false);
  show();
})();
