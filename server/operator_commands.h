// The operator's commands: `remove` takes an entry off the table, `verify`
// replays every stored entry again (after an upgrade, say) and names each
// that no longer replays to its score.
#pragma once

#include <iosfwd>

#include "server/replay_spawn.h"
#include "server/score_store.h"

// 0 when removed, 1 when there is no such entry.
int removeEntry(ScoreStore& store, long long id, std::ostream& out);
// 0 when every entry replays to what is stored, 1 when one does not.
int verifyEntries(ScoreStore& store, const ReplayProgram& program, std::ostream& out);
