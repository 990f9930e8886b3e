/*
 * Holds the single program-wide copy of the host version word.
 */
#include "host/HostVersion.h"

uint32_t hostVersionWord = 0x12050000;
