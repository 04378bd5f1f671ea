// The table of verified scores, when the page is served by
// varnastelle-scores (its --site): at the end of a game that the player
// quit, "Submit score" sends the game's recording with a name and the
// page's key; "Best scores" shows the table, 20 rows at a time, each with
// "Watch", which plays that entry's recording here. The server replays
// every recording to its score: the number on the table is never one the
// page sent. Offline, or where no server answers, the page says so in one
// line under its start button (and in the bar when a submission or a read
// of the table finds no answer), and plays on as before: the bar is then
// the same as without any table. Names are shown as text only.
// page.js tells this when a run starts and ends (varnaScores.starting,
// varnaScores.ended); recording.js lends the last game's recording and
// plays a watched one. What it does shows in varnaPage.scores.
'use strict';

window.varnaScores = (function () {
  var nameKey = 'varnastelle-score-name';
  var keyKey = 'varnastelle-score-key';
  var pageSize = 20;

  var bar = document.getElementById('bar');
  var line = element('span', { id: 'scores-line', role: 'status' });
  var offlineLine = element('p', { id: 'scores-offline', className: 'hint', hidden: true });
  var submitForm = element('form', { id: 'score-form', hidden: true });
  var nameInput = element('input', { id: 'score-name', type: 'text', maxLength: 24, autocomplete: 'nickname',
    spellcheck: false, placeholder: 'your name', required: true });
  var submitButton = element('button', { id: 'submit-score', type: 'submit', textContent: 'Submit score' });
  var bestButton = element('button', { id: 'best-scores', type: 'button', textContent: 'Best scores', hidden: true });
  var panel = element('section', { id: 'scores', hidden: true });
  var rows = element('tbody');
  var earlier = element('button', { type: 'button', textContent: 'Better' });
  var later = element('button', { type: 'button', textContent: 'Further down' });
  var shown = element('span', { className: 'scores-shown' });
  var offset = 0;
  var reachable = false;
  var running = false;
  var lastGame = null;  // the game that may be submitted: {blob, name}
  var info = {};        // varnaPage.scores

  function element(tag, properties) {
    var made = document.createElement(tag);
    for (var name in properties || {}) made[name] = properties[name];
    return made;
  }

  function state() {
    info.reachable = reachable;
    info.line = line.textContent;
    info.offline = offlineLine.hidden ? '' : offlineLine.textContent;
    info.submittable = !submitForm.hidden;
    info.open = !panel.hidden;
    info.offset = offset;
    varnaPage.scores = info;
  }

  function say(text, isError) {
    line.textContent = text;
    line.className = isError ? 'error' : '';
    state();
  }

  function showButtons() {
    bestButton.hidden = !reachable || running;
    submitForm.hidden = !reachable || running || !lastGame;
    // While a game runs the bar is the game's: the table waits for its end.
    line.hidden = running;
    if (running) panel.hidden = true;
    state();
  }

  // The page's key, made once and kept: the server gives a name to the
  // first key that used it.
  function pageKey() {
    var key = localStorage.getItem(keyKey);
    if (key) return key;
    var bytes = new Uint8Array(32);
    crypto.getRandomValues(bytes);
    key = Array.prototype.map.call(bytes, function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
    localStorage.setItem(keyKey, key);
    return key;
  }

  // A page opened at a shared game's link (#watch=) asks no server for
  // anything: the link alone plays the game, offline too. The table is
  // looked for once the player has played a game of their own.
  var checked = false;
  var openedAtLink = /^#watch=/.test(location.hash);

  var unreachable = 'Score table: not reachable (offline, or no score server here).';

  // Whether the server answers here; the one line says so when it does
  // not: under the start button, and in the bar when `asked` (a submission
  // or a read of the table found no answer).
  function check(asked) {
    checked = true;
    return fetch('healthz', { cache: 'no-store' }).then(function (response) {
      reachable = response.ok;
    }, function () {
      reachable = false;
    }).then(function () {
      offlineLine.textContent = unreachable;
      offlineLine.hidden = reachable;
      if (!reachable && asked === true) say(unreachable);
      else if (line.textContent === unreachable) say('');
      showButtons();
    });
  }

  // The answer's JSON, or an Error with the server's own words.
  function json(response) {
    return response.json().catch(function () { return {}; }).then(function (body) {
      if (response.ok) return body;
      throw new Error(body.error || 'the server answered ' + response.status);
    });
  }

  function submit(event) {
    event.preventDefault();
    if (!lastGame) return;
    var name = nameInput.value;
    localStorage.setItem(nameKey, name);
    var form = new FormData();
    form.append('recording', lastGame.blob, lastGame.name);
    form.append('name', name);
    form.append('key', pageKey());
    submitButton.disabled = true;
    say('Sending the recording; the server replays it\u2026');
    info.submitted = null;
    fetch('api/scores', { method: 'POST', body: form }).then(json).then(function (entry) {
      lastGame = null;
      info.submitted = entry;
      say('Verified: score ' + entry.score + ', rank ' + entry.rank + ': the recording replays to it under the game\u2019s rules.');
    }, function (error) {
      if (error instanceof TypeError) return check(true);  // no answer at all: offline
      say('Not taken: ' + error.message, true);
    }).then(function () {
      submitButton.disabled = false;
      showButtons();
    });
  }

  function minutes(seconds) {
    return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }

  function row(entry) {
    var tr = element('tr');
    [entry.rank, entry.name, entry.score, entry.level, entry.cycle, minutes(entry.seconds)].forEach(function (value) {
      tr.appendChild(element('td', { textContent: String(value) }));  // text, never HTML
    });
    var watch = element('button', { type: 'button', textContent: 'Watch' });
    watch.dataset.id = entry.id;
    watch.addEventListener('click', function () { watchEntry(entry); });
    var cell = element('td');
    cell.appendChild(watch);
    tr.appendChild(cell);
    return tr;
  }

  function load(from) {
    return fetch('api/scores?limit=' + pageSize + '&offset=' + from, { cache: 'no-store' }).then(json).then(function (table) {
      offset = from;
      rows.textContent = '';
      table.scores.forEach(function (entry) { rows.appendChild(row(entry)); });
      shown.textContent = table.total === 0 ? 'No entries yet.' :
        'Ranks ' + (from + 1) + ' to ' + (from + table.scores.length) + ' of ' + table.total + '.';
      earlier.disabled = from === 0;
      later.disabled = from + table.scores.length >= table.total;
      info.table = table;
      state();
    }, function (error) {
      if (error instanceof TypeError) { panel.hidden = true; return check(true); }
      say('The table cannot be read: ' + error.message, true);
    });
  }

  // An entry's recording, played as a dropped file is; "Share" then gives
  // the entry's short link (#watch=entry:ID), which opens it here again.
  function watchId(id, name) {
    fetch('api/scores/' + id + '/recording').then(function (response) {
      if (!response.ok) throw new Error(response.status === 404 ? 'the table has no such entry' : 'the server answered ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      panel.hidden = true;
      var link = window.varnaShare ? varnaShare.entryLink(id) : null;
      varnaRecordings.play(new Uint8Array(buffer), 'entry ' + id + (name ? ' (' + name + ')' : ''), link);
    }, function (error) {
      say('The recording of entry ' + id + ' cannot be fetched: ' + (error instanceof TypeError ? unreachable : error.message), true);
    });
  }

  function watchEntry(entry) { watchId(entry.id, entry.name); }

  function buildPanel() {
    panel.appendChild(element('h2', { textContent: 'Best scores' }));
    panel.appendChild(element('p', { className: 'scores-honest', textContent:
      'Verified means that the entry\u2019s recording replays to this score under the game\u2019s rules. ' +
      'It does not say that a person played it in real time. "Watch" plays the recording here.' }));
    var table = element('table');
    var head = element('tr');
    ['Rank', 'Name', 'Score', 'Level', 'Cycle', 'Time', ''].forEach(function (title) {
      head.appendChild(element('th', { textContent: title }));
    });
    table.appendChild(element('thead')).appendChild(head);
    table.appendChild(rows);
    panel.appendChild(table);
    var close = element('button', { type: 'button', textContent: 'Close' });
    var buttons = element('p', { className: 'scores-pages' });
    [earlier, later, shown, close].forEach(function (part) { buttons.appendChild(part); });
    panel.appendChild(buttons);
    earlier.addEventListener('click', function () { load(Math.max(0, offset - pageSize)); });
    later.addEventListener('click', function () { load(offset + pageSize); });
    close.addEventListener('click', function () { panel.hidden = true; state(); bestButton.focus(); });
    document.body.appendChild(panel);
  }

  function build() {
    nameInput.value = localStorage.getItem(nameKey) || '';
    nameInput.setAttribute('aria-label', 'Your name on the table');
    submitForm.appendChild(nameInput);
    submitForm.appendChild(submitButton);
    submitForm.addEventListener('submit', submit);
    bestButton.addEventListener('click', function () {
      if (!panel.hidden) { panel.hidden = true; state(); return; }
      panel.hidden = false;
      load(0);
    });
    var before = document.getElementById('colour-aid');
    [line, submitForm, bestButton].forEach(function (part) { bar.insertBefore(part, before); });
    document.getElementById('overlay').appendChild(offlineLine);
    buildPanel();
    window.addEventListener('online', function () { check(false); });
    window.addEventListener('offline', function () { check(false); });
    state();
    if (!openedAtLink) check();
  }

  // ---- page.js's calls ----
  function starting() {
    running = true;
    lastGame = null;
    say('');
    showButtons();
  }

  // A game the player quit can be submitted; a playback, a run-time error
  // or a recording cut short cannot.
  function ended(code, message) {
    running = false;
    var recorded = varnaRecordings.lastGame();
    lastGame = code === 0 && !message && recorded && !recorded.full && !recorded.error ? recorded : null;
    if (!checked && recorded) check();  // after a game of the player's own, not a shared game watched
    showButtons();
  }

  build();
  return { starting: starting, ended: ended, watchId: watchId };
})();
