#include "send/send_pipeline.h"

bool sendPhrase(int) { return false; }
