// Shared by the document-data tests: a fixture that opens a built document in
// the stand-in host, and small readers of record bytes and host calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "tests/common/HostTestFixture.h"

inline uint16_t WordOf(const void* bytes, size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(bytes) + offset, sizeof(value));
  return value;
}

inline simhost::RecordKey KeyOf(uint32_t tag, uint16_t number, uint16_t inci = 0,
                                uint16_t third = 0) {
  simhost::RecordKey key;
  key.tag = tag;
  key.number = number;
  key.inci = inci;
  key.third = third;
  return key;
}

class DocumentFixture : public HostTestFixture {
 protected:
  // Opens the built document; the call log starts empty.
  void Open(const simhost::DocumentBuilder& builder) {
    Host().Documents().Open(builder.Build());
    Log().Clear();
  }
  simhost::DocumentStore& Store() { return Host().Documents(); }
  simhost::SimDocument& Document() { return Host().Documents().Current(); }
  simhost::RecordMap& Records(uint16_t part) { return Document().FindPart(part)->records; }
  bool Has(uint16_t part, const simhost::RecordKey& key) { return Records(part).count(key) != 0; }
  const std::vector<uint8_t>& Stored(uint16_t part, const simhost::RecordKey& key) {
    return Records(part).at(key);
  }
  // The host calls (FX_...) made, by name, without the module lookups.
  std::vector<std::string> HostCalls() {
    std::vector<std::string> names;
    for (const std::string& name : Log().Names())
      if (name.rfind("FX_", 0) == 0) names.push_back(name);
    return names;
  }
  size_t CallsTo(const char* function) { return Log().Count(function); }
  // The argument slots of the last call to the function.
  std::vector<HostSlot> LastArgs(const char* function) {
    const std::vector<simhost::HostCall> calls = Log().CallsTo(function);
    return calls.empty() ? std::vector<HostSlot>() : calls.back().args;
  }
};
