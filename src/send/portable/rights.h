#pragma once
#include <optional>

// Windows drops simulated keys sent to a program that runs at a higher integrity level than the sender
// (an "administrator" window seen from a normal one): the paste would silently do nothing. Levels are the
// last part of the token's integrity label (0x1000 low, 0x2000 medium, 0x3000 high, 0x4000 system); an
// unknown level (the process could not be asked) does not stop a send.
bool keysBlockedByRights(std::optional<unsigned long> targetLevel, std::optional<unsigned long> ownLevel);
