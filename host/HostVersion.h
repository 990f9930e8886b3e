// The host version word: the host's version value, handed over by
// FinaleExtensionVersion. Every version test of the plug-in compares it,
// unsigned, with one of the thresholds below.
#pragma once

#include <cstdint>

// 0x12050000 until the host says otherwise.
extern uint32_t hostVersionWord;

// From here on: UTF-16 dialog texts and edit names, part names read from the host.
constexpr uint32_t kHostVersionUTF16 = 0x11000000;
// From here on: the 30-byte measure record.
constexpr uint32_t kHostVersionMeasure30 = 0x12000000;
// From here on: part names read as UTF-16.
constexpr uint32_t kHostVersionPartNameUTF16 = 0x12040000;
