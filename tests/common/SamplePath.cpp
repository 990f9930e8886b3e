/*
 * Builds a sample's path from a source root fixed at compile time.
 */
#include "tests/common/SamplePath.h"

std::string SamplePath(const std::string& name) {
  std::string path = std::string(OSTREL_SOURCE_DIR) + "/samples/" + name;
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
#endif
  return path;
}
