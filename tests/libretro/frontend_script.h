// The test frontend's scripts (frontend_main.cpp lists the commands).
#pragma once

// Plays SCRIPT on the core; 0 when every check held, 1 with a FAIL line.
int playScript(const char* core_path, const char* script_path, const char* output_dir);
