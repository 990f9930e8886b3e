// Orders the part list by the word at offset 2 of each part's record, as last
// loaded (not by part ID), ascending and unsigned.
#pragma once

#include <cstdint>

#include "framework/core/FCIteratorHandler.h"

class __FCPartSorterByID : public FCIteratorHandler {
 public:
  // -1, 0 or 1 by the two parts' keys; 0 unless both are parts.
  int32_t Compare(__FCBase* a, __FCBase* b) override;
};
