// Recordings on the page. Every game is recorded as it is played, by the
// window's recording host (hosts/middle/recording_host) into memory, and
// handed to the page when it ends, which offers it as a download ("Save
// recording"). A recording the page hands over (dropped on it, or picked)
// plays at its own pace as the window's --play does
// (hosts/middle/paced_playback): Space pauses and resumes, + and - change
// the speed, Esc stops, and the page's keys never reach the game.
#pragma once

#include <string>

#include "hosts/browser/browser_host.h"
#include "hosts/browser/browser_keymap.h"
#include "hosts/middle/session.h"

// One game, recorded. It ends as the game does, or at the next keyboard
// test once the page has asked it to stop (a recording was handed over
// meanwhile).
SessionEnd playRecordedGame(BrowserHost& page, const std::string& drive_c);

// The kept game the page handed over (as a recording to play), resumed:
// replayed as fast as it goes, then played on and kept as playRecordedGame
// plays a game. One that cannot be played on is put aside by the page, and
// a new game is played instead.
SessionEnd playResumedGame(BrowserHost& page, const std::string& drive_c);

// The recording the page handed over, played. A bad one (damaged, foreign,
// of another version or other data) ends as a bad recording with its
// one-line message, as the headless driver gives it.
SessionEnd playHandedRecording(BrowserHost& page, const std::string& drive_c);

// A key of the page's while a recording plays: the viewer's, never the
// game's (by what it types, as the window's --play takes it). False when
// no recording plays.
bool playbackKeyDown(const BrowserKeyAction& action);

// The game's records and its text screen as they are at the end, for the
// page (and its tests, which compare them with a replay's).
void reportLastScreen();
