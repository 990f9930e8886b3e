// Every call the stand-in host receives, in order, with its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Platform.h"

namespace simhost {

struct HostCall {
  std::string function;           // "FX_LoadEData", "GetModuleHandleA", ...
  std::vector<HostSlot> args;     // the argument slots, in order (32-bit in the 32-bit host)
  std::string text;               // an 8-bit text argument, when the call has one
  std::u16string text16;          // a UTF-16 text argument, when the call has one
  bool insideEdit = false;        // an edit was open when the call arrived
  uint16_t currentPartID = 0;     // the current part of the current document then
  std::vector<uint16_t> address;  // record calls: the address words as they arrived
};

class CallLog {
 public:
  void Record(HostCall call);
  void Clear();

  const std::vector<HostCall>& Calls() const { return calls_; }
  std::vector<HostCall> CallsTo(const std::string& function) const;
  size_t Count(const std::string& function) const;
  // Names of all calls, in order (handy in assertion messages).
  std::vector<std::string> Names() const;

 private:
  std::vector<HostCall> calls_;
};

}  // namespace simhost
