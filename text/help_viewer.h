// The help viewer of four pages (F1 in play).
#pragma once

#include <cstdint>
#include <string>

void showHelp();
void writeCentred(int16_t left_column, int16_t right_column, int16_t row, const std::string& text, int colour);
void drawRulesPage();
void drawRulesPage2();
void drawUpshotPage();
void drawKeysPage();
