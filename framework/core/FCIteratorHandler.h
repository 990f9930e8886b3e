// The per-item decision of a collection walk, search or sort. Every operation
// has a neutral default, so a handler overrides only what it needs.
#pragma once

#include <cstdint>

#include "framework/core/FCBase.h"

class FCIteratorHandler : public __FCBase {
 public:
  const char* ClassName() const override;

  // Virtual operations in this order; derived handlers override by slot.
  // Items passed in are never null.

  // ForEach: false ends the walk. Default true.
  virtual bool Iterate(__FCBase* item);

 private:
  virtual bool ReservedBool1(__FCBase* item);  // default false; unused

 public:
  // ForEachIndex: false ends the walk. Default true.
  virtual bool IterateWithIndex(__FCBase* item, int32_t index);
  // FindFirst: true ends the search at this item. Default false.
  virtual bool IsMatch(__FCBase* item);
  // Sort: greater than 0 when `a` belongs after `b`. Default 0 (keep order).
  virtual int32_t Compare(__FCBase* a, __FCBase* b);

 private:
  virtual bool ReservedBool2();  // default true; unused
  virtual bool ReservedBool3();  // default true; unused
  virtual void ReservedVoid1();  // does nothing; unused
  virtual void ReservedVoid2();  // does nothing; unused
};
