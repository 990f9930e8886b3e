/*
 * Keeps the received calls in arrival order and answers queries by scanning them all.
 */
#include "simhost/CallLog.h"

#include <utility>

namespace simhost {

void CallLog::Record(HostCall call) { calls_.push_back(std::move(call)); }

void CallLog::Clear() { calls_.clear(); }

// Hands out copies, so calls recorded or cleared later do not change a result a test already
// holds; names must match exactly.
std::vector<HostCall> CallLog::CallsTo(const std::string& function) const {
  std::vector<HostCall> matching;
  for (const HostCall& call : calls_)
    if (call.function == function) matching.push_back(call);
  return matching;
}

size_t CallLog::Count(const std::string& function) const {
  size_t count = 0;
  for (const HostCall& call : calls_)
    if (call.function == function) ++count;
  return count;
}

std::vector<std::string> CallLog::Names() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const HostCall& call : calls_) names.push_back(call.function);
  return names;
}

}  // namespace simhost
