// The unfinished game, kept in the browser. The game records every game
// into memory and hands the page each flush of it, at least once a second
// and whenever the page is hidden or left (browser_kept_game.cpp); this
// keeps the last in IndexedDB, so that a closed tab, a phone that drops the
// page or a crash loses at most the last second of it. The game removes it
// once it ends itself, or is given up for a recording dropped on the page. A visit that finds one offers "Resume game" and
// "New game" before anything else: resumed, the game replays it as fast as
// it goes, showing nothing, and plays on from there. One that cannot be
// played on is put aside (kept under another name in the same store) with
// a one-line message, and a new game starts. page.js attaches this
// (varnaResume.attach) and calls ready() once the game has loaded; what it
// does shows in varnaPage.kept (the tests read it).
'use strict';

window.varnaResume = (function () {
  var databaseName = 'varnastelle';
  var storeName = 'games';
  var keptKey = 'unfinished';

  var page = null;  // what page.js lends: run, start, startAudio, setStatus
  var offer = document.getElementById('resume-offer');
  var resumeButton = document.getElementById('resume-game');
  var newButton = document.getElementById('new-game');
  var startButton = document.getElementById('start');
  var overlay = document.getElementById('overlay');
  var found = null;    // the kept game's bytes, as the visit found them
  var handed = null;   // the kept game handed to the game to resume
  var database = null; // a promise of the open database, or of null where there is none

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function stamp(d) {
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
      two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  }

  // ---- the store ----
  function open() {
    if (database) return database;
    database = new Promise(function (resolve) {
      if (!window.indexedDB) { resolve(null); return; }
      var request;
      try {
        request = indexedDB.open(databaseName, 1);
      } catch (e) {
        resolve(null);  // no storage here (a private window may refuse it)
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore(storeName); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { resolve(null); };
      request.onblocked = function () { resolve(null); };
    });
    return database;
  }

  // One request in a transaction of its own; resolves when the transaction
  // is done (what was written is then stored), with the request's result.
  function transact(mode, act) {
    return open().then(function (db) {
      if (!db) return null;
      return new Promise(function (resolve) {
        var transaction = db.transaction(storeName, mode);
        var request = act(transaction.objectStore(storeName));
        transaction.oncomplete = function () { resolve(request.result); };
        transaction.onerror = transaction.onabort = function () { resolve(null); };
      });
    });
  }

  function store(key, bytes) {
    return transact('readwrite', function (s) { return s.put(bytes, key); }).then(function () {
      if (key === keptKey) {
        varnaPage.kept.stored++;
        varnaPage.kept.bytes = bytes.length;
      }
    });
  }

  // ---- what the game tells ----
  function flushed(bytes) { store(keptKey, bytes); }

  // The game has ended or stopped: `gone` when it is kept no more.
  function over(gone) {
    if (!gone) return;  // it stays, to be resumed
    transact('readwrite', function (s) { return s.delete(keptKey); }).then(function () {
      varnaPage.kept.removed++;
    });
  }

  // Before the new game's first flush takes its place.
  function unplayable(message) {
    var aside = 'unplayable-' + stamp(new Date());
    if (handed) store(aside, handed);
    handed = null;
    varnaPage.kept.putAside = aside;
    page.setStatus('The unfinished game cannot be played on (' + message + '); it is kept aside as "' + aside +
      '", and a new game starts.', true);
  }

  // ---- the offer ----
  function showOffer(shown) {
    offer.hidden = !shown;
    startButton.hidden = shown;
    if (shown) resumeButton.focus({ preventScroll: true });
  }

  function resume(event) {
    event.stopPropagation();
    if (varnaPage.state !== 'asking' || !found) return;
    if (window.varnaShare) varnaShare.asked(false);
    showOffer(false);
    handed = found;
    found = null;
    varnaPage.state = 'ready';
    varnaPage.startMs = performance.now();
    if (!Module.varnaHandRecording(handed)) {
      page.setStatus('The unfinished game is too large to resume (' + handed.length + ' bytes).', true);
      handed = null;
      page.start();
      return;
    }
    page.startAudio();
    page.run(['--resume']);
  }

  function fresh(event) {
    event.stopPropagation();
    if (varnaPage.state !== 'asking') return;
    if (window.varnaShare) varnaShare.asked(false);
    showOffer(false);
    found = null;
    varnaPage.state = 'ready';
    page.start();
  }

  // Nothing starts until the store has been asked for a kept game
  // (varnaPage.state is 'asking' meanwhile); then: none found.
  function ask(none) {
    varnaPage.state = 'asking';
    transact('readonly', function (s) { return s.get(keptKey); }).then(function (bytes) {
      varnaPage.kept.found = !!bytes;
      if (bytes) {
        found = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
        overlay.hidden = false;
        showOffer(true);
      } else {
        varnaPage.state = 'ready';
        if (window.varnaShare) varnaShare.asked(!none);
        if (none) none();
      }
    });
  }

  // The game has loaded. A page opened at a shared game's link (#watch=)
  // plays that first, and a playback leaves the kept game as it is: it is
  // offered when the player goes on to a game of their own.
  var askLater = false;
  function ready() {
    if (/^#watch=/.test(location.hash)) {
      askLater = true;
      return;
    }
    ask();
  }

  // "Play again": true when the kept game is offered first (and the new
  // game starts from there if there is none).
  function beforeNewGame() {
    if (!askLater) return false;
    askLater = false;
    ask(page.start);
    return true;
  }

  // The page is hidden or left: the game's flush now, into the store
  // (the once-a-second flush keeps the rest, should this not finish).
  function flushNow() {
    if (varnaPage.state === 'running' && Module.varnaFlushKept) Module.varnaFlushKept();
  }

  function attach(lent) {
    page = lent;
    varnaPage.kept = { found: null, stored: 0, bytes: 0, removed: 0, putAside: null };
    Module.varnaKept = flushed;
    Module.varnaKeptOver = over;
    Module.varnaKeptUnplayable = unplayable;
    [resumeButton, newButton].forEach(function (button) {
      button.addEventListener('pointerup', function (event) { event.stopPropagation(); });
    });
    resumeButton.addEventListener('click', resume);
    newButton.addEventListener('click', fresh);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') flushNow();
    });
    window.addEventListener('pagehide', flushNow);
    return { ready: ready, beforeNewGame: beforeNewGame };
  }

  return { attach: attach };
})();
