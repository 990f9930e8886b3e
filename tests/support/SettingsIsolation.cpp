// Every Windows test program gives the plug-in a settings folder of its own
// for its whole run (see simhost/win/SettingsFolder.h): no test reads the
// user's settings or another test program's.
#include "tests/support/SettingsIsolation.h"

simhost::SettingsFolder& TestSettingsFolder() {
  static simhost::SettingsFolder folder;
  return folder;
}

namespace {

// Made before main, so that no test loads the plug-in before it.
struct MakeSettingsFolder {
  MakeSettingsFolder() { TestSettingsFolder(); }
} makeSettingsFolder;

}  // namespace
