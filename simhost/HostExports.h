// The host functions that the stand-in host exports, by name.
#pragma once

#include <cstddef>

#include "host/Platform.h"

namespace simhost {

struct HostExport {
  const char* name;
  FARPROC address;
};

// All exported host functions, in a fixed order.
const HostExport* HostExports(size_t* count);

// The address of the named host function, null when there is none.
FARPROC FindHostExport(const char* name);

}  // namespace simhost
