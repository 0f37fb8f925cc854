#include "settings/backup_restore.h"

void backupData(HWND) {}
bool restoreData(HWND) { return false; }
