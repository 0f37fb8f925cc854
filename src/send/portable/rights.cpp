#include "send/portable/rights.h"

bool keysBlockedByRights(std::optional<unsigned long> targetLevel, std::optional<unsigned long> ownLevel) {
  return targetLevel && ownLevel && *targetLevel > *ownLevel;
}
