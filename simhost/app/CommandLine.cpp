/*
 * Turns the argument list into an AppOptions or an error text, and supplies the usage text and the
 * paths of the two sample documents. The parser reads from left to right and stops at the first
 * help request or mistake, so the options are complete only when it reaches the end without an
 * error. The sample paths start from the source folder fixed at build time and are adapted for
 * Wine.
 */
#include "simhost/app/CommandLine.h"

#include <cstdlib>

namespace simhost {

namespace {

// A path of the Linux file system, as a program under Wine opens it: the
// Z: drive is the root of that file system.
std::string ForWine(const std::string& path) {
  // "/src/a.simdoc" becomes "Z:/src/a.simdoc"; a path with a drive, a relative path and an empty
  // one stay as they are.
  return !path.empty() && path[0] == '/' ? "Z:" + path : path;
}

bool ParseMilliseconds(const std::string& text, unsigned& value) {
  // Seven digits at most keep the value at or below 9999999, which fits an unsigned, so strtoul
  // cannot overflow; the loop refuses a sign or a space.
  if (text.empty() || text.size() > 7) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLineResult result;
  AppOptions& options = result.options;
  bool demo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--help" || argument == "-h" || argument == "/?") {
      options.mode = AppMode::Help;
      return result;
    } else if (argument == "--demo") {
      demo = true;
    } else if (argument == "--document" || argument == "--pictures" || argument == "--plugin" ||
               argument == "--quit-after") {
      if (!hasValue) {
        result.error = argument + " needs a value";
        return result;
      }
      // The next argument is taken whatever it looks like: "--document --demo" names a document
      // "--demo" and does not turn the demonstration on.
      const std::string value = argv[++i];
      if (argument == "--document") {
        options.document = value;
      } else if (argument == "--pictures") {
        options.pictures = value;
      } else if (argument == "--plugin") {
        options.plugin = value;
      } else if (!ParseMilliseconds(value, options.quitAfterMs)) {
        result.error = "--quit-after takes milliseconds, not \"" + value + "\"";
        return result;
      }
    } else {
      result.error = "unknown argument \"" + argument + "\"";
      return result;
    }
  }
  // Decided after the loop, so --demo may stand anywhere among the options. A return on an error
  // leaves the mode at its default, so Ok() has to be asked first.
  options.mode = demo ? AppMode::Demo : AppMode::Interactive;
  if (options.document.empty()) options.document = DefaultDocument();
  return result;
}

std::string UsageText() {
  return "FINALE.EXE - the stand-in host for the Ostrel Copy Part Layout plug-in\n"
         "\n"
         "Usage: FINALE.EXE [--document FILE] [--demo [--pictures FOLDER]]\n"
         "                  [--plugin DLL] [--quit-after MS]\n"
         "\n"
         "  (no option)        interactive: a host window with the document's parts, the\n"
         "                     Plug-ins menu with the plug-in's command, Undo and Redo\n"
         "  --document FILE    the document to open (the project's text format);\n"
         "                     default: " +
         DefaultDocument() +
         "\n"
         "  --demo             run the demonstration: layouts before, the dialog driven\n"
         "                     as a person would, layouts after, one refused copy, then\n"
         "                     a copy to several parts of samples/orchestra.simdoc\n"
         "  --pictures FOLDER  demo: save dialog-before.png, dialog-after.png and\n"
         "                     several-parts.png there\n"
         "  --plugin DLL       the plug-in to load (default: OstrelCopyPartLayout.dll\n"
         "                     beside this program)\n"
         "  --quit-after MS    interactive: close the window after MS milliseconds\n"
         "  --help             this text\n";
}

std::string DefaultDocument() { return ForWine(OSTREL_SOURCE_DIR "/samples/three-parts.simdoc"); }

std::string SeveralPartsDocument() {
  return ForWine(OSTREL_SOURCE_DIR "/samples/orchestra.simdoc");
}

}  // namespace simhost
