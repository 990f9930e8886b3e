// Little-endian words of host records and frames, read and written byte by
// byte: the bytes need not be aligned.
#pragma once

#include <cstdint>

inline uint16_t RecordWordAt(const uint8_t* bytes, uint32_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void PutRecordWord(uint8_t* bytes, uint32_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline uint32_t RecordLongAt(const uint8_t* bytes, uint32_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}
