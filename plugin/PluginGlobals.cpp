/*
 * Gives the rests choice its one storage for the whole plug-in.
 */
#include "plugin/PluginGlobals.h"

bool rememberedMultiMeasureRests = false;
