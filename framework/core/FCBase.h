// The root of every framework class: a class name, an identity test and
// destruction through the base, plus one word free for the owner.
#pragma once

#include <cstdint>

class __FCBase {
 public:
  __FCBase() = default;

  // Virtual operations in this order; derived classes override by slot.
  virtual const char* ClassName() const;
  virtual ~__FCBase();
  // Same class name, character for character; false for null.
  virtual bool IsIdentical(const __FCBase* other) const;

  // Free for the owner's use; collections can search by it.
  int32_t userData = 0;
};
