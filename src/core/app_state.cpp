/*
 * Defines the single shared AppState that the header declares extern.
 */
#include "core/app_state.h"

AppState appState;
