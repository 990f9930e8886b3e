#include "tests/common/CopyProperties.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "simhost/DocumentDiff.h"
#include "simhost/SimHost.h"

namespace copytest {

using simhost::HostCall;
using simhost::RecordKey;
using simhost::SimDocument;
using simhost::SimHost;
using simhost::SimPart;

namespace {

// Matched by exact name: a further host call that writes records has to be added here, or the
// checks for writes outside the edit and after a refusal pass over it.
bool IsRecordWrite(const std::string& function) {
  return function == "FX_SaveEData" || function == "FX_CreateEData" || function == "FX_DeleteEData";
}

// Loads count too, because with the option off even reading a multimeasure rest is a failure.
bool IsRecordCall(const std::string& function) {
  return IsRecordWrite(function) || function == "FX_LoadEData" || function == "FX_NextEData";
}

// The host calls that change the document or the host's state for the copy.
bool BelongsInsideEdit(const std::string& function) {
  return IsRecordWrite(function) || function == "FX_SetCurrentPartID" ||
         function == "FX_UpdateLayout";
}

// Empty text must leave the stream untouched, since any character in it, even a lone newline,
// fails the check.
void Add(std::ostringstream& failures, const std::string& what) {
  if (!what.empty()) failures << what << (what.back() == '\n' ? "" : "\n");
}

}  // namespace

std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit == u'\n') {
      out += "\\n";
    } else if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      // Backslash, u, four hex digits and the terminator take 7 bytes; a 16-bit unit never needs
      // more digits. A character outside the 16-bit range comes out as two escapes, one for each
      // surrogate.
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(unit));
      out += escape;
    }
  }
  return out;
}

bool IsMeasureLayoutBit(size_t byte, int bit) {
  if (byte <= 1 || (byte >= 26 && byte <= 29)) return true;
  return byte == 21 && bit == 3;  // 0x800 is bit 3 of the word's high byte
}

std::string DescribeChangesOutsideDestination(const SimDocument& before, const SimDocument& after,
                                              uint16_t destinationPartID) {
  std::ostringstream out;
  // The destination's records are the copy's business; the rest of it is not.
  if (before.parts.size() != after.parts.size()) out << "the number of parts changed\n";
  // Parts are paired by position, so a reordering shows up as changed IDs. The bound on both sizes
  // keeps the index valid when a part was added or lost. The destination is exempt only for its
  // records; its ID and name are still compared.
  for (size_t index = 0; index < before.parts.size() && index < after.parts.size(); ++index) {
    const SimPart& was = before.parts[index];
    const SimPart& is = after.parts[index];
    if (was.id != is.id || was.name != is.name || was.name16 != is.name16)
      out << "part " << was.id << " changed its ID or name\n";
    else if (was.id != destinationPartID && was.records != is.records)
      out << simhost::DescribeDifferences(was, is);
  }
  if (before.number != after.number || before.currentPartID != after.currentPartID ||
      before.entries != after.entries || before.maxLayers != after.maxLayers ||
      before.shownLayers != after.shownLayers || before.staffSlots != after.staffSlots)
    out << "the document's number, current part, entries, layers or slots changed\n";
  return out.str();
}

std::string DescribeMeasureChangesBeyondLayout(const SimPart& before, const SimPart& after) {
  std::ostringstream out;
  // This pass finds records that are gone, resized or altered; records that exist only afterwards
  // need the second pass below.
  for (const auto& record : before.records) {
    if (record.first.tag != simhost::kTagMeasure) continue;
    const auto found = after.records.find(record.first);
    if (found == after.records.end()) {
      out << "measure " << simhost::RecordText(record.first) << " is gone\n";
      continue;
    }
    // Has to come before the byte loop, which indexes both records by the size of the old one.
    if (found->second.size() != record.second.size()) {
      out << "measure " << simhost::RecordText(record.first) << " changed size\n";
      continue;
    }
    // The XOR leaves a 1 where the two bytes differ, and the shift brings the bit in question down
    // to the lowest place. With 0x08 before and 0x00 after, only bit 3 differs: allowed in byte
    // 21, reported in byte 20.
    for (size_t byte = 0; byte < record.second.size(); ++byte)
      for (int bit = 0; bit < 8; ++bit)
        if (((record.second[byte] ^ found->second[byte]) >> bit & 1) != 0 &&
            !IsMeasureLayoutBit(byte, bit))
          out << "measure " << simhost::RecordText(record.first) << ": byte " << byte << " bit "
              << bit << " changed\n";
  }
  for (const auto& record : after.records)
    if (record.first.tag == simhost::kTagMeasure && before.records.count(record.first) == 0)
      out << "measure " << simhost::RecordText(record.first) << " is new\n";
  return out.str();
}

::testing::AssertionResult CopyAndCheck(const SimDocument& document, const CopyCase& copyCase,
                                        CheckedCopy* result) {
  SimHost& host = SimHost::Get();
  host.Documents().Open(document);
  host.Documents().ClearRefusals();
  for (const simhost::Refusal& rule : copyCase.refusals) host.Documents().Refuse(rule);
  host.Log().Clear();
  // Copied by value, so the numbers stay as they were while the host goes on counting.
  const simhost::FrameStats framesBefore = host.Documents().Frames();
  const size_t undoBefore = host.Edits().UndoStack().size();
  const size_t cancelledBefore = host.Edits().CancelledCount();

  CheckedCopy copy;
  // Taken from the host after opening, not from the argument, so the later comparisons start from
  // the document the copy really sees.
  copy.before = host.Documents().Current();
  const uint16_t destination = copy.before.currentPartID;
  // The oracle goes by the global hostVersionWord, which the caller sets before this call. It gets
  // the same refusal rules as the host, narrowed to saves into the destination.
  copy.expected = ExpectCopy(copy.before, copyCase.source, copyCase.multiMeasureRests,
                             hostVersionWord, SavesRefusedBy(copyCase.refusals, destination));
  copy.outcome = RunCopy(copyCase.source, copyCase.multiMeasureRests);
  // Must be taken before the undo and redo at the end change the current document.
  copy.after = host.Documents().Current();
  const ExpectedCopy& expected = copy.expected;
  const CopyOutcome& outcome = copy.outcome;

  std::ostringstream failures;
  if (outcome.result != expected.result)
    failures << "Execute answered " << outcome.result << ", expected " << expected.result << "\n";
  if (outcome.message != expected.message)
    failures << "message \"" << Printable(outcome.message) << "\", expected \""
             << Printable(expected.message) << "\"\n";
  if (outcome.title != expected.title)
    failures << "title \"" << Printable(outcome.title) << "\", expected \""
             << Printable(expected.title) << "\"\n";
  if (copy.after != expected.document)
    Add(failures, simhost::DescribeDifferences(expected.document, copy.after));
  // What the user is told the host did not accept: exactly what was not written.
  const RefusedRecords& refused = expected.refused;
  // Lists are compared by position, so this order has to match the runner's eight lists; the last
  // three must stay empty.
  const std::vector<std::vector<int32_t>> expectedNumbers = {
      refused.pages, refused.systems, refused.freezes, refused.rests, refused.measures, {}, {}, {}};
  if (outcome.result && outcome.refusedNumbers != expectedNumbers)
    failures << "refusals reported as \"" << Printable(outcome.refused) << "\"\n";
  if (!outcome.result && !outcome.refused.empty())
    failures << "a refused copy reported host refusals\n";
  // These two checks go by the document before the copy, not by the oracle, so a change beyond the
  // layout is reported even if the oracle wrongly predicts it.
  Add(failures, DescribeChangesOutsideDestination(copy.before, copy.after, destination));
  if (const SimPart* before = copy.before.FindPart(destination))
    if (const SimPart* after = copy.after.FindPart(destination))
      Add(failures, DescribeMeasureChangesBeyondLayout(*before, *after));

  // One edit: committed under the dialog's name, or cancelled.
  const std::vector<simhost::EditHistory::Edit>& undo = host.Edits().UndoStack();
  if (expected.result) {
    // The name is read only when exactly one edit was added, which also ensures that back() has an
    // element.
    if (undo.size() != undoBefore + 1)
      failures << "the undo history holds " << undo.size() - undoBefore << " new edits\n";
    else if (undo.back().name != expected.hostEditName)
      failures << "edit named \"" << Printable(undo.back().name) << "\", expected \""
               << Printable(expected.hostEditName) << "\"\n";
    if (host.Edits().CancelledCount() != cancelledBefore) failures << "an edit was cancelled\n";
  } else {
    if (undo.size() != undoBefore) failures << "a refused copy left an edit to undo\n";
    // A refusal too must open its edit and cancel it, exactly once.
    if (host.Edits().CancelledCount() != cancelledBefore + 1)
      failures << "the refused copy's edit was not cancelled once\n";
  }
  if (outcome.editName != expected.editName)
    failures << "the undo block was given \"" << Printable(outcome.editName) << "\"\n";
  if (host.Edits().IsOpen()) failures << "an edit is still open\n";
  if (hostbridge::EditNestingCount() != 0)
    failures << "edit nesting count " << hostbridge::EditNestingCount() << "\n";

  // Frames: each one the copy took went back once.
  const simhost::FrameStats& frames = host.Documents().Frames();
  // With 10 frames handed out before and 14 now, the copy took 4, and the returned count must also
  // have risen by 4. The outstanding frames and bad frees in the message are the host's totals,
  // not differences.
  const size_t handedOut = frames.handedOut - framesBefore.handedOut;
  const size_t returned = frames.returned - framesBefore.returned;
  if (frames.outstanding != framesBefore.outstanding || returned != handedOut ||
      frames.badFrees != framesBefore.badFrees)
    failures << "frames: " << handedOut << " handed out, " << returned << " returned, "
             << frames.outstanding << " outstanding, " << frames.badFrees << " bad frees\n";

  // The call log: writes inside the edit only, none at all for a refusal; the
  // cells asked for in the order of the rest check.
  std::vector<int32_t> examined;
  size_t writes = 0;
  for (const HostCall& call : host.Log().Calls()) {
    if (IsRecordWrite(call.function)) ++writes;
    if (BelongsInsideEdit(call.function) && !call.insideEdit)
      failures << call.function << " outside the edit\n";
    if (!copyCase.multiMeasureRests) {
      if (IsRecordCall(call.function) && !call.args.empty() &&
          call.args[0] == simhost::kTagMultiMeasureRest)
        failures << call.function << " of a multimeasure rest with the option off\n";
      if (call.function == "FX_LoadTGF" || call.function == "FX_FreeTGF")
        failures << call.function << " with the option off\n";
    }
    // Only calls whose fourth argument has zero in its low 16 bits are noted, so further calls for
    // the same cell with other values there do not add the measure again. The measure is read as a
    // signed 16-bit number: 0xFFFF becomes -1.
    if (call.function == "FX_LoadTGF" && call.args.size() > 3 && (call.args[3] & 0xFFFF) == 0)
      examined.push_back(static_cast<int16_t>(call.args[2] & 0xFFFF));
  }
  // Cancelling the edit could put the records back, so comparing documents might not reveal such
  // writes; the log does.
  if (!expected.result && writes != 0) failures << "a refused copy made " << writes << " writes\n";
  if (copy.before.maxLayers > 0 && examined != expected.examined)
    failures << "cells of " << examined.size() << " measure/staff pairs asked for, expected "
             << expected.examined.size() << " (or in another order)\n";

  // Without exactly one new edit, Undo could take back something other than this copy. This step
  // comes last because it changes the host's state, and it ends with the copy redone.
  if (expected.result && copyCase.undoAndRedo && undo.size() == undoBefore + 1) {
    if (!host.Edits().Undo())
      failures << "the copy cannot be undone\n";
    else if (host.Documents().Current() != copy.before)
      Add(failures, simhost::DescribeDifferences(copy.before, host.Documents().Current()));
    if (!host.Edits().Redo())
      failures << "the copy cannot be redone\n";
    else if (host.Documents().Current() != copy.after)
      Add(failures, simhost::DescribeDifferences(copy.after, host.Documents().Current()));
  }

  // The references expected and outcome point into copy and must not be used after the move. The
  // caller gets the result on failure as well.
  if (result != nullptr) *result = std::move(copy);
  const std::string text = failures.str();
  if (text.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "copy from part " << copyCase.source
         << (copyCase.multiMeasureRests ? " with" : " without") << " multimeasure rests:\n"
         << text;
}

}  // namespace copytest
