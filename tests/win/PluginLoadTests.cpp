// Loading and unloading the real DLL: loading it runs none of the plug-in's
// own work (no window, timer or thread, no host call), and unloading it after
// a whole session leaves nothing behind that could call into the freed code.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "simhost/DocumentBuilder.h"
#include "simhost/SimHost.h"
#include "simhost/win/DialogDriver.h"
#include "simhost/win/PluginModule.h"
#include "tests/support/ProcessCensus.h"

namespace {

using simhost::SimHost;

// The functions the module imports from one DLL, by name.
std::vector<std::string> ImportsOf(HMODULE module, const char* dllName) {
  // The module is already mapped, so an RVA from its headers becomes a pointer by adding it to the
  // module's base address; no section lookup is needed.
  std::vector<std::string> names;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // An image without an import directory has a zero address here and yields an empty list.
  if (directory.VirtualAddress == 0) return names;
  // The descriptor array carries no count; an entry with a zero name ends it. A DLL that does not
  // match is skipped and the walk goes on, so several descriptors for the same DLL would all be
  // gathered.
  for (const IMAGE_IMPORT_DESCRIPTOR* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       import->Name != 0; ++import) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), dllName) != 0) continue;
    // The loader fills the FirstThunk table with resolved addresses, while the original table
    // keeps leading to the names, so the original is preferred when there is one.
    const DWORD thunks =
        import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk;
    for (const IMAGE_THUNK_DATA* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + thunks);
         thunk->u1.AddressOfData != 0; ++thunk) {
      // An import by ordinal has no name record, so its value must not be followed as an address.
      if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
      const IMAGE_IMPORT_BY_NAME* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
      names.push_back(reinterpret_cast<const char*>(byName->Name));
    }
  }
  return names;
}

class PluginLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    SimHost::Get().Reset();
    simhost::DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(2).Measures(8).Systems(2, 4);
    builder.Part(1, "Flute").Staves({1}).Pages(1).Measures(8).Systems(2, 4);
    builder.Part(2, "Oboe").Staves({2}).Pages(2).Measures(8).Systems(4, 2);
    builder.CurrentPart(1);
    SimHost::Get().Documents().Open(builder.Build());
    // The host's own window exists before the plug-in comes.
    SimHost::Get().Dialogs().HostWindow();
    // Pump first, then clear the log: whatever the host's own window sets off is over before a
    // test starts, so calls and windows found later belong to the test.
    simhost::MessagePump::RunPending();
    SimHost::Get().Log().Clear();
  }
};

// Keeps a thread alive until the event is signalled, so that a census taken in between is sure to
// meet it.
DWORD WINAPI WaitForEvent(void* event) {
  WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
  return 0;
}

// The control experiment for the tests below: their zeros mean something only if the census does
// notice each kind of leftover.
TEST_F(PluginLoad, TheCensusSeesAWindowAChildATimerAndAThread) {
  const census::Census before = census::Take();
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, window, nullptr, nullptr, nullptr);
  SetTimer(window, 5, 50, nullptr);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitForEvent, event, 0, nullptr);
  const census::Census during = census::Take();
  // The child window counts as well as its parent, hence two.
  EXPECT_EQ(during.windows, before.windows + 2);
  EXPECT_EQ(during.threads, before.threads + 1);
  EXPECT_GT(census::TimerMessagesDuring(200), 0);
  SetEvent(event);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(event);
  // Destroying the parent takes the child and the timer with it, which brings the window count
  // back to the start.
  DestroyWindow(window);
  EXPECT_EQ(census::Take().windows, before.windows);
}

TEST_F(PluginLoad, LoadingTheDllCreatesNoWindowTimerOrThreadAndCallsNoHostFunction) {
  const census::Census before = census::Take();
  simhost::PluginModule plugin;
  ASSERT_TRUE(plugin.IsComplete());
  const census::Census loaded = census::Take();
  EXPECT_EQ(loaded.threads, before.threads);
  EXPECT_EQ(loaded.windows, before.windows);
  EXPECT_EQ(census::TimerMessagesDuring(300), 0);
  // The streamed message is evaluated only when the check fails, so front() is not reached on an
  // empty log.
  EXPECT_TRUE(SimHost::Get().Log().Calls().empty())
      << "first host call: " << SimHost::Get().Log().Calls().front().function;
}

TEST_F(PluginLoad, FreeLibraryAfterAWholeSessionLeavesNoWindowTimerThreadOrFrame) {
  const census::Census before = census::Take();
  {
    simhost::PluginModule plugin;
    ASSERT_TRUE(plugin.IsComplete());
    uint32_t flags = 0;
    plugin.Version(0x12050000);
    plugin.Init(0, &flags);
    simhost::PluginModule::EnumerateRecord record = {};
    plugin.Enumerate(0, 0, &record);
    simhost::PluginModule::EnumerateRecordUTF16 wide = {};
    plugin.EnumerateUTF16(0, 0, &wide);
    plugin.GetMenuStatus(0);
    const HWND host = SimHost::Get().Dialogs().HostWindow();
    plugin.Invoke(host, 0, 0, 0);
    // With a polling period of 200 ms, 450 ms leaves room for two ticks and the 250 ms below for
    // one more after the part has changed.
    simhost::MessagePump::RunFor(450);  // the dialog's timer ticks meanwhile
    SimHost::Get().Documents().SetCurrentPartID(2);
    plugin.Invoke(host, 0, 0, 0);
    simhost::MessagePump::RunFor(250);
    plugin.Terminate(0);
    // Messages still queued are handled while the DLL is loaded; the end of this scope destroys
    // the module object.
    simhost::MessagePump::RunPending();
  }
  // Taken right after the unload and compared after the 450 ms wait below, so a late call into the
  // host shows up as a difference.
  const size_t callsAfterUnload = SimHost::Get().Log().Calls().size();
  EXPECT_EQ(census::TimerMessagesDuring(450), 0) << "a timer outlived the plug-in";
  const census::Census after = census::Take();
  EXPECT_EQ(after.windows, before.windows)
      << "before: " << before.Describe() << "; after: " << after.Describe();
  EXPECT_EQ(after.threads, before.threads);
  EXPECT_EQ(SimHost::Get().Log().Calls().size(), callsAfterUnload)
      << "the host was called after FreeLibrary";
  EXPECT_TRUE(SimHost::Get().Dialogs().OpenDialogs().empty());
  EXPECT_TRUE(SimHost::Get().Documents().Frames().AllReturnedOnce());
}

TEST_F(PluginLoad, TheDllCannotInstallAHook) {
  // Without these imports no hook of the plug-in can outlive it.
  simhost::PluginModule plugin;
  ASSERT_TRUE(plugin.IsLoaded());
  const std::vector<std::string> user32 = ImportsOf(plugin.Handle(), "USER32.dll");
  // Without this check an empty list would let the loop below pass without testing a single name.
  ASSERT_FALSE(user32.empty()) << "the import table was not found";
  for (const std::string& name : user32) {
    // Searching backwards from position 0 can match only at the very start, so 0 means the name
    // begins with the prefix. That covers SetWindowsHookExA and SetWindowsHookExW alike.
    EXPECT_NE(name.rfind("SetWindowsHook", 0), 0u) << name;
    EXPECT_NE(name.rfind("SetWinEventHook", 0), 0u) << name;
  }
}

}  // namespace
