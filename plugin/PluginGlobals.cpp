#include "plugin/PluginGlobals.h"

bool rememberedMultiMeasureRests = false;
bool layoutCopyRunning = false;
