#include "common/BatchMode.h"

bool g_batchMode = false;
bool g_batchModeSticky = false;
