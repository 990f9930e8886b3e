// Little-endian words of host records and frames, read and written byte by
// byte: the bytes need not be aligned.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t RecordWordAt(const uint8_t* bytes, uint32_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void PutRecordWord(uint8_t* bytes, uint32_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// An address the host wrote into its memory, as wide as a pointer of this
// process; the bytes need not be aligned.
inline const uint8_t* RecordPointerAt(const uint8_t* bytes, uint32_t offset) {
  const uint8_t* pointer = nullptr;
  std::memcpy(&pointer, bytes + offset, sizeof(pointer));
  return pointer;
}
