// The plug-in's whole native flow on hosts that lack host functions: the
// dialog's part list (load, sort, current part, names, the timer's reload and
// comparison), the layout copy from every listed part with and without
// multimeasure rests, and a cell of the part shown. Each of the host's 35
// functions is taken away in turn, then random sets in which each one is
// missing with probability 0.1, on generated documents. Whatever is missing:
// no fault under the sanitizers, the bridge's defaults taken as "nothing", no
// record written outside an edit that the host opened, no record written by a
// refused copy or into another part, every frame handed back once (without
// FX_FreeTGF: none, and none twice), the edit nesting count back at 0, and
// nothing changed outside the part shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/FCString.h"
#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCPartSorterByID.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentGenerator.h"
#include "simhost/HostExports.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/CopyRunner.h"
#include "tests/common/HostTestFixture.h"

namespace {

using simhost::HostCall;
using simhost::SimHost;

bool IsRecordWrite(const std::string& function) {
  return function == "FX_SaveEData" || function == "FX_CreateEData" || function == "FX_DeleteEData";
}

std::vector<std::string> AllHostFunctions() {
  size_t count = 0;
  const simhost::HostExport* exports = simhost::HostExports(&count);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) names.push_back(exports[i].name);
  return names;
}

std::string Join(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "nothing" : text;
}

struct FlowReport {
  int32_t parts = 0;
  bool foundCurrent = false;
  std::vector<copytest::CopyOutcome> copies;
  int32_t cellEntries = -1;
  std::string failures;  // broken rules, one per line
};

// Runs the flow against the host's current document and checks the rules that
// hold whatever is missing.
FlowReport RunFlow(const std::set<std::string>& missing) {
  FlowReport report;
  std::ostringstream failures;
  SimHost& host = SimHost::Get();
  const simhost::SimDocument before = host.Documents().Current();
  const uint16_t shown = before.currentPartID;
  const size_t firstCall = host.Log().Calls().size();

  // The dialog's part list, and the timer's reload compared with it.
  FCParts parts;
  report.parts = parts.LoadAll();
  __FCPartSorterByID sorter;
  parts.Sort(sorter);
  FCPart* current = parts.GetCurrent();
  report.foundCurrent = current != nullptr;
  FCString name;
  for (int32_t i = 0; i < parts.GetCount(); ++i) parts.GetItemAt(i)->GetName(name);
  FCParts reloaded;
  reloaded.LoadAll();
  reloaded.Sort(sorter);
  if (!reloaded.IsIdenticalList(parts)) failures << "the part list changed on a reload\n";

  // Copies from the parts the dialog lists, as long as it lets the user copy.
  if (current != nullptr && current->GetPartID() != 0) {
    int32_t sources = 0;
    for (int32_t i = 0; i < parts.GetCount() && sources < 3; ++i) {
      const FCPart* part = parts.GetItemAt(i);
      if (part->GetPartID() == 0 || part == current) continue;
      ++sources;
      for (bool rests : {false, true}) {
        const size_t callsBefore = host.Log().Calls().size();
        const simhost::SimDocument document = host.Documents().Current();
        // Without FX_EndFinaleEdit an earlier edit is still open at the host,
        // and the cancel of a refusal discards it: the host's doing.
        const bool editLeftOpen = host.Edits().IsOpen();
        report.copies.push_back(copytest::RunCopy(part->GetPartID(), rests));
        if (report.copies.back().result) continue;
        for (size_t k = callsBefore; k < host.Log().Calls().size(); ++k)
          if (IsRecordWrite(host.Log().Calls()[k].function))
            failures << "a refused copy from part " << part->GetPartID() << " called "
                     << host.Log().Calls()[k].function << "\n";
        if (!editLeftOpen && host.Documents().Current() != document)
          failures << "a refused copy from part " << part->GetPartID() << " changed the document\n";
      }
    }
  }

  // A cell of the part shown, its shown layers.
  {
    FCNoteEntryCell cell(4, 2);
    cell.Load();
    report.cellEntries = cell.GetCount();
  }

  // Rules that hold whatever the host lacks.
  if (hostbridge::EditNestingCount() != 0)
    failures << "edit nesting count " << hostbridge::EditNestingCount() << "\n";
  const simhost::FrameStats& frames = host.Documents().Frames();
  if (missing.count("FX_FreeTGF") != 0) {
    if (frames.returned != 0 || frames.badFrees != 0)
      failures << "frames freed without FX_FreeTGF\n";
  } else if (!frames.AllReturnedOnce()) {
    failures << "frames: " << frames.handedOut << " handed out, " << frames.returned
             << " returned, " << frames.badFrees << " bad frees\n";
  }
  const char* start =
      hostVersionWord < 0x11000000 ? "FX_StartFinaleEdit" : "FX_StartFinaleEdit_UTF16";
  const bool editsOffered = missing.count(start) == 0;
  for (size_t k = firstCall; k < host.Log().Calls().size(); ++k) {
    const HostCall& call = host.Log().Calls()[k];
    if (!IsRecordWrite(call.function)) continue;
    if (editsOffered && !call.insideEdit) failures << call.function << " outside an edit\n";
    if (call.currentPartID != shown)
      failures << call.function << " while part " << call.currentPartID << " was current\n";
  }
  const std::string outside =
      copytest::DescribeChangesOutsideDestination(before, host.Documents().Current(), shown);
  if (!outside.empty()) failures << "changed outside the part shown:\n" << outside;
  report.failures = failures.str();
  return report;
}

// A fresh host and bridge lacking the functions, with the document open.
void PrepareHost(const std::set<std::string>& missing, const simhost::SimDocument& document,
                 uint32_t hostVersion) {
  SimHost::Get().Reset();
  hostbridge::ResetForTesting();
  hostVersionWord = hostVersion;
  for (const std::string& function : missing) SimHost::Get().SetMissing(function);
  SimHost::Get().Documents().Open(document);
}

size_t CallsTo(const char* function) { return SimHost::Get().Log().Count(function); }

class HostFunctionsMissing : public HostTestFixture {
 protected:
  // Flute (1) and Oboe (2) have two staves each, Horn (3) one. The Oboe is
  // shown; it has an entry in measure 4, under the Flute's rest over 3 to 5.
  static simhost::SimDocument Document() {
    simhost::DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3}).Pages(2).Measures(12).Systems(4, 3);
    builder.Part(1, "Flute")
        .Staves({1, 2})
        .Pages(2)
        .Measures(12)
        .Systems(3, 4)
        .MultiMeasureRest(3, 6)
        .Percent(2, 2, 80);
    builder.Part(2, "Oboe").Staves({2, 3}).Pages(3).Measures(12).Systems(4, 3).MultiMeasureRest(8,
                                                                                                10);
    builder.Part(3, "Horn").Staves({3}).Pages(1).Measures(12).Systems(2, 6);
    builder.Entries(2, 4, 0, 1).Entries(3, 4, 5, 2).Layers(6);
    builder.CurrentPart(2);
    return builder.Build();
  }
};

TEST_F(HostFunctionsMissing, EachFunctionInTurnLeavesTheFlowSoundAndTakesTheDefault) {
  // What each default must lead to, where the flow shows it.
  const std::map<std::string, std::function<void(const FlowReport&)>> defaults = {
      {"FX_LoadEData",
       [](const FlowReport& report) {
         EXPECT_EQ(report.parts, 0);
         EXPECT_EQ(CallsTo("FX_SaveEData") + CallsTo("FX_DeleteEData"), 0u);
       }},
      {"FX_GetNextPartID", [](const FlowReport& report) { EXPECT_EQ(report.parts, 1); }},
      {"FX_GetCurrentPartID",
       [](const FlowReport& report) {
         EXPECT_FALSE(report.foundCurrent);
         EXPECT_TRUE(report.copies.empty()) << "the dialog offers no copy without a current part";
       }},
      {"FX_GetMaxLayers",
       [](const FlowReport&) {
         for (const HostCall& call : SimHost::Get().Log().CallsTo("FX_LoadTGF"))
           EXPECT_LT(call.args[3], 4u) << "four layers without the layer count";
       }},
      {"FX_InstToSlot",
       [](const FlowReport& report) {
         for (const HostCall& call : SimHost::Get().Log().CallsTo("FX_LoadTGF"))
           EXPECT_EQ(call.args[1], 0u);
         EXPECT_EQ(report.cellEntries, 0) << "slot 0 shows no staff";
       }},
      {"FX_GetShowLayer",
       [](const FlowReport& report) { EXPECT_EQ(report.cellEntries, 0) << "no layer shown"; }},
      {"FX_GetPartName_UTF16",
       [](const FlowReport& report) {
         // No name: the edit is named after the part's number, as the dialogs show it.
         for (const copytest::CopyOutcome& copy : report.copies)
           EXPECT_TRUE(copy.editName == u"Copy Layout ( from Part 1)" ||
                       copy.editName == u"Copy Layout ( from Part 3)")
               << ::testing::PrintToString(copy.editName);
       }},
      {"FX_StartFinaleEdit_UTF16",
       [](const FlowReport& report) {
         EXPECT_TRUE(SimHost::Get().Edits().UndoStack().empty());
         EXPECT_TRUE(report.copies.front().result) << "the copy runs without a host edit";
       }},
      {"FX_SetCurrentPartID",
       [](const FlowReport& report) {
         // No switch: each copy reads the part shown, so the staff counts agree.
         for (const copytest::CopyOutcome& copy : report.copies)
           EXPECT_NE(copy.title, u"Error - Can't Copy");
       }},
  };

  const std::vector<std::string> functions = AllHostFunctions();
  ASSERT_EQ(functions.size(), 35u);
  for (const std::string& function : functions) {
    SCOPED_TRACE(function + " missing");
    PrepareHost({function}, Document(), 0x12050000);
    const FlowReport report = RunFlow({function});
    EXPECT_EQ(report.failures, "");
    EXPECT_EQ(CallsTo(function.c_str()), 0u);
    const auto expectation = defaults.find(function);
    if (expectation != defaults.end()) expectation->second(report);
  }
}

TEST_F(HostFunctionsMissing, WithEveryFunctionOfferedTheFlowCopiesAndRefusesAsExpected) {
  // The flow's reference run: it reaches a copy and both refusals, so the
  // runs above without a function show what a missing one changes.
  PrepareHost({}, Document(), 0x12050000);
  const FlowReport report = RunFlow({});
  EXPECT_EQ(report.failures, "");
  EXPECT_EQ(report.parts, 4);
  ASSERT_EQ(report.copies.size(), 4u);
  EXPECT_TRUE(report.copies[0].result);                            // Flute, no rests
  EXPECT_EQ(report.copies[1].title, u"Multi-measure Rest Error");  // Flute's rest on measure 4
  EXPECT_EQ(report.copies[2].title, u"Error - Can't Copy");        // Horn: one staff
  EXPECT_EQ(report.cellEntries, 1);
}

// Random sets of missing functions (each with probability 0.1) on generated
// documents, normal and hostile, on hosts of every version threshold.
class HostFunctionsMissingAtRandom : public HostTestFixture,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(HostFunctionsMissingAtRandom, TheFlowStaysSound) {
  const std::vector<std::string> functions = AllHostFunctions();
  const uint32_t versions[] = {0x10FF0000, 0x11000000, 0x12000000, 0x12040000, 0x12050000};
  constexpr int kRuns = 75;
  int copied = 0;
  int refused = 0;
  for (int run = 0; run < kRuns; ++run) {
    const uint32_t seed = 7100u + static_cast<uint32_t>(GetParam() * kRuns + run);
    std::mt19937 random(seed);
    std::set<std::string> missing;
    for (const std::string& function : functions)
      if (random() % 10 == 0) missing.insert(function);
    simhost::GeneratorSettings settings;
    settings.parts = 1 + static_cast<int>(random() % 4);
    settings.stavesPerPart = 1 + static_cast<int>(random() % 2);
    settings.equalStaffCounts = random() % 3 != 0;
    settings.measures = 8 + static_cast<int>(random() % 30);
    settings.hostile = random() % 4 == 0;
    const uint32_t version = versions[random() % 5];
    PrepareHost(missing, simhost::GenerateDocument(seed, settings), version);
    const FlowReport report = RunFlow(missing);
    EXPECT_EQ(report.failures, "")
        << "seed " << seed << ", host version " << std::hex << version << std::dec
        << (settings.hostile ? ", hostile" : "") << ", missing: " << Join(missing);
    for (const copytest::CopyOutcome& copy : report.copies) ++(copy.result ? copied : refused);
  }
  // The runs reach the copy's writes and its refusals, or they show little.
  EXPECT_GT(copied, kRuns / 2);
  EXPECT_GT(refused, kRuns / 4);
}

INSTANTIATE_TEST_SUITE_P(Shards, HostFunctionsMissingAtRandom, ::testing::Range(0, 4));

}  // namespace
