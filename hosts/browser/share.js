// Games sent as links. "Share" (at the end of a game, and while a
// recording plays) makes a link to this page whose fragment is #watch=
// and the recording's bytes in base64url (no padding): opened on any copy
// of the page, offline too, it plays the game, as a dropped file does, and
// the window's `varnastelle --play LINK` plays it as well (its own copy of
// the codec is hosts/middle/watch_link.cpp, in the same words). On a phone
// the link goes to the system's share sheet, elsewhere to the clipboard;
// a recording over 64 KiB makes no link: the file is offered instead. An
// entry of the score table that serves the page has a short link,
// #watch=entry:ID (':' is no base64url, so the two never meet), which
// fetches the entry's recording from there (scores.js).
// recording.js attaches this (varnaShare.attach); what it did shows in
// varnaPage.shared, and what it made of the address's fragment in
// varnaPage.fragmentSeen (none, watch, other).
'use strict';

window.varnaShare = (function () {
  var alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  var sextets = {};
  for (var i = 0; i < 64; i++) sextets[alphabet[i]] = i;
  // A link this long still opens in every browser and messenger.
  var largestLinked = 64 * 1024;
  var fragmentStart = '#watch=';
  // An entry of a score table: short, as its recording is on the server.
  var entryStart = '#watch=entry:';
  var linkName = 'Shared game';

  function encode(bytes) {
    var out = [];
    for (var at = 0; at < bytes.length; at += 3) {
      var n = (bytes[at] << 16) | ((bytes[at + 1] || 0) << 8) | (bytes[at + 2] || 0);
      var chars = Math.min(4, Math.ceil((bytes.length - at) * 4 / 3));
      for (var k = 0; k < chars; k++) out.push(alphabet[(n >> (18 - 6 * k)) & 63]);
    }
    return out.join('');
  }

  // A character as an error line shows it: printable ASCII as itself,
  // anything else by its code.
  function shown(c) {
    var code = c.charCodeAt(0);
    if (code > 0x20 && code < 0x7f) return "'" + c + "'";
    return '0x' + (code < 16 ? '0' : '') + code.toString(16).toUpperCase();
  }

  // {bytes} or {error}: padding is taken only whole; a character outside
  // the alphabet, a lone last character or spare bits that are not zero
  // are damage, so that a changed character never gives the same bytes.
  function decode(text) {
    var padding = 0;
    while (padding < 2 && padding < text.length && text[text.length - 1 - padding] === '=') padding++;
    if (padding > 0) {
      if (text.length % 4 !== 0 || (text.length - padding) % 4 === 1) return { error: "its '=' padding is not what its length asks for" };
      text = text.slice(0, text.length - padding);
    }
    var bytes = new Uint8Array(Math.floor(text.length * 3 / 4));
    var bits = 0, held = 0, made = 0;
    for (var at = 0; at < text.length; at++) {
      var sextet = sextets[text[at]];
      if (sextet === undefined) return { error: shown(text[at]) + ' (character ' + (at + 1) + ') is not base64url' };
      bits = ((bits << 6) | sextet) & 0xffffff;
      held += 6;
      if (held >= 8) {
        held -= 8;
        bytes[made++] = (bits >> held) & 0xff;
      }
    }
    // Judged after the characters, so that a wrong one is named first.
    if (text.length % 4 === 1) return { error: 'it stops one character into a group of four' };
    if ((bits & ((1 << held) - 1)) !== 0) return { error: 'its last character (' + text.length + ') has bits that belong to no byte' };
    return { bytes: bytes };
  }

  function linkFor(bytes) {
    return location.href.split('#')[0] + fragmentStart + encode(bytes);
  }

  var page = null;  // what recording.js lends: play, current, setStatus, offerFile, startAudio
  var button = document.getElementById('share');

  function shared(link, via, text, isError) {
    varnaPage.shared = { link: link, via: via, status: text };
    page.setStatus(text, isError);
  }

  function toClipboard(link) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      shared(link, null, 'The link could not be copied: this browser gives the page no clipboard.', true);
      return;
    }
    navigator.clipboard.writeText(link).then(function () {
      shared(link, 'clipboard', 'The link to this game is on the clipboard (' + link.length + ' characters).');
    }, function (error) {
      shared(link, null, 'The link could not be copied to the clipboard: ' + error, true);
    });
  }

  // A phone (a touch screen first, with the system's share sheet) shares
  // through it; elsewhere, or where the sheet fails, the clipboard.
  function share() {
    button.blur();
    var current = page.current();
    if (!current) return;
    // An entry of the score table has a short link of its own.
    var link = current.link;
    if (!link) {
      if (current.bytes.length > largestLinked) {
        varnaPage.shared = { link: null, via: null, status: 'too long' };
        page.offerFile('This recording is ' + current.bytes.length + ' bytes, too long for a link (64 KiB at most): ' +
          'send its file instead.');
        return;
      }
      link = linkFor(current.bytes);
    }
    var phone = navigator.share && window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (!phone) {
      toClipboard(link);
      return;
    }
    navigator.share({ title: 'Varnastelle', text: 'A game of Varnastelle', url: link }).then(function () {
      shared(link, 'share', 'The link to this game went to the share sheet.');
    }, function (error) {
      if (error && error.name === 'AbortError') {
        shared(link, null, 'Not shared.');
      } else {
        toClipboard(link);
      }
    });
  }

  // The address's #watch=, played as a dropped file is. Any other
  // fragment is none of this page's.
  function openLink() {
    var hash = location.hash;
    if (hash.slice(0, entryStart.length) === entryStart) {
      varnaPage.fragmentSeen = 'entry';
      openEntry(hash.slice(entryStart.length));
      return;
    }
    var watch = hash.slice(0, fragmentStart.length) === fragmentStart;
    varnaPage.fragmentSeen = watch ? 'watch' : hash ? 'other' : 'none';
    if (!watch) return;
    var decoded = hash.length > fragmentStart.length ? decode(hash.slice(fragmentStart.length)) : { error: 'its #watch= holds no recording' };
    if (decoded.error) {
      page.setStatus(linkName + ': its recording is damaged: ' + decoded.error, true);
      return;
    }
    page.play(decoded.bytes, linkName);
  }

  // #watch=entry:ID, an entry of the score table that serves this page:
  // its recording comes from there.
  function openEntry(id) {
    if (!/^[1-9][0-9]{0,15}$/.test(id)) {
      page.setStatus(linkName + ': its #watch=entry: names no entry (a number)', true);
    } else if (!window.varnaScores) {
      page.setStatus(linkName + ': entry ' + id + ' of a score table, and this page has none', true);
    } else {
      varnaScores.watchId(id);
    }
  }

  function entryLink(id) { return location.href.split('#')[0] + entryStart + id; }

  // A game opened from a link starts before any click: its sound starts
  // at the first key or touch, as the browser allows.
  function wakeSound() {
    if (varnaPage.audioState === 'suspended') page.startAudio();
  }

  // A link pasted while the page asks for a kept game plays once it has
  // asked and found none (`play`); the player's answer to an offer wins.
  var linkWhileAsking = false;
  function asked(play) {
    var pasted = linkWhileAsking;
    linkWhileAsking = false;
    if (pasted && play) openLink();
  }

  function attach(lent) {
    page = lent;
    varnaPage.shared = null;
    button.addEventListener('click', share);
    var initialized = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () {
      if (initialized) initialized();
      // Once the page has set itself up: the game is started from here.
      setTimeout(openLink, 0);
    };
    window.addEventListener('hashchange', function () {
      if (varnaPage.state === 'asking') linkWhileAsking = true;  // see asked()
      if (varnaPage.state === 'ready' || varnaPage.state === 'running' || varnaPage.state === 'ended') openLink();
    });
    window.addEventListener('keydown', wakeSound, true);
    window.addEventListener('pointerdown', wakeSound, true);
  }

  return { encode: encode, decode: decode, linkFor: linkFor, entryLink: entryLink, asked: asked, attach: attach,
    largestLinked: largestLinked };
})();
