// The store a database URL names.
#pragma once

#include <memory>
#include <string>

#include "server/score_store.h"

// sqlite:PATH or postgresql://... (postgres:// too); StoreError when it
// cannot be opened or migrated.
std::unique_ptr<ScoreStore> openScoreStore(const std::string& url);
