// State the plug-in keeps for as long as it is loaded.
#pragma once

// Initial state of the "&Multi-measure Rests" box each time the dialog opens:
// false at load, true after FinaleExtensionInit, and what the box showed when
// the dialog last closed.
extern bool rememberedMultiMeasureRests;
