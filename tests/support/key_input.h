#pragma once
#include <windows.h>

#include <vector>

// Real key presses, as the user's keyboard gives them: each key pressed and released, all in one batch.
// `extraInfo` marks the input as a program marks what it injects (0: as from the keyboard).
void typeKeys(const std::vector<WORD>& keys, ULONG_PTR extraInfo = 0);
