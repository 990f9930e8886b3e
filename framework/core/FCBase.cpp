/*
 * Identity is judged by the class name alone, so separate objects of one class match.
 */
#include "framework/core/FCBase.h"

#include <cstring>

const char* __FCBase::ClassName() const { return "__FCBase"; }

__FCBase::~__FCBase() = default;

bool __FCBase::IsIdentical(const __FCBase* other) const {
  if (other == nullptr) return false;
  return std::strcmp(ClassName(), other->ClassName()) == 0;
}
