/*
 * Carries the verdicts of the target rows across restarts of the judging and derives from them the
 * row texts, the status counts and the parts to copy. Start files the verdicts of the last rows by
 * part ID and hands the targets to the judging, Continue advances it, and TargetRows merges fresh
 * and filed verdicts and saves the result. StatusFor, CanCopy and ChooseForCopy take readiness
 * from that saved result, so they are only as fresh as the last TargetRows call. Rows take their
 * names from the map that ReadNames fills, so it has to run before them.
 */
#include "dialogs/FCCopyToPartsVerdicts.h"

#include "framework/core/FCString.h"
#include "framework/data/FCPart.h"

void FCCopyToPartsVerdicts::Clear() {
  judging.Clear();
  started = false;
  targetIDs.clear();
  sourceID = 0;
  withRests = false;
  verdictsBefore.clear();
  names.clear();
  rowIDs.clear();
  verdicts.clear();
}

// Swapping the old map out first drops parts that are gone from the list. A part that is new or
// gone does not count as renamed; only an ID present in both readings with different text does.
bool FCCopyToPartsVerdicts::ReadNames(const FCParts& parts) {
  std::map<uint16_t, std::u16string> before;
  before.swap(names);
  bool renamed = false;
  FCString name;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    const FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0) continue;
    part->GetDisplayName(name);
    const std::u16string& read = names[part->GetPartID()] =
        name.GetUTF16() != nullptr ? std::u16string(name.GetUTF16()) : std::u16string();
    const auto known = before.find(part->GetPartID());
    if (known != before.end() && known->second != read) renamed = true;
  }
  return renamed;
}

std::u16string FCCopyToPartsVerdicts::NameOf(uint16_t partID) const {
  const auto name = names.find(partID);
  return name != names.end() ? name->second : std::u16string();
}

std::vector<FCCopyToPartsVerdicts::Row> FCCopyToPartsVerdicts::SourceRows(
    const FCParts& parts) const {
  std::vector<Row> rows;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    const FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0) continue;
    rows.push_back(
        Row{part->GetPartID(), FCCopyToPartsPresenter::AsListRow(NameOf(part->GetPartID()))});
  }
  return rows;
}

// The saved rows stay in place here; they change only at the next TargetRows.
void FCCopyToPartsVerdicts::Start(FCPart* source, bool rests, const std::vector<FCPart*>& targets) {
  const uint16_t newSourceID = source != nullptr ? source->GetPartID() : 0;
  // What is known for the same question stays on the rows, marked as being
  // checked again; a new source or rests choice asks a new question.
  const bool sameQuestion = newSourceID == sourceID && rests == withRests;
  if (!sameQuestion) verdictsBefore.clear();
  // Rows still unknown are not filed, so they cannot replace an earlier verdict with an empty one.
  for (size_t row = 0; sameQuestion && row < rowIDs.size() && row < verdicts.size(); ++row)
    if (verdicts[row].state != FCCopyToPartsPresenter::kUnknown)
      verdictsBefore[rowIDs[row]] = verdicts[row].verdict;
  sourceID = newSourceID;
  withRests = rests;
  targetIDs.clear();
  // A null target is kept as 0, because TargetRows uses the position in targetIDs as the index
  // into the judging.
  for (const FCPart* target : targets)
    targetIDs.push_back(target != nullptr ? target->GetPartID() : 0);
  // Each ready row says what the copy makes of its part.
  judging.Start(source, rests, targets, true);
  started = true;
}

void FCCopyToPartsVerdicts::Continue(uint32_t budget) {
  if (judging.IsJudging()) judging.Continue(budget);
}

// A fresh verdict wins over a filed one. With targets 3, 5 and 8, only 3 judged so far and
// verdicts filed for 3 and 5, the rows come out known, stale and unknown.
std::vector<FCCopyToPartsVerdicts::Row> FCCopyToPartsVerdicts::TargetRows() {
  const std::u16string sourceName = NameOf(sourceID);
  std::vector<Row> rows;
  std::vector<RowVerdict> rowVerdicts;
  for (size_t index = 0; index < targetIDs.size(); ++index) {
    const uint16_t id = targetIDs[index];
    RowVerdict row;
    const FCPartVerdict* known = judging.GetVerdict(static_cast<int32_t>(index));
    const auto before = verdictsBefore.find(id);
    if (sourceID != 0 && known != nullptr) {
      row.verdict = *known;
      row.state = FCCopyToPartsPresenter::kKnown;
    } else if (sourceID != 0 && before != verdictsBefore.end()) {
      row.verdict = before->second;
      row.state = FCCopyToPartsPresenter::kStale;
    }
    rows.push_back(
        Row{id, FCCopyToPartsPresenter::TargetRow(NameOf(id), sourceName, row, sourceID != 0)});
    rowVerdicts.push_back(row);
  }
  // Cleared only after the loop has used it. Rows shown as stale are saved just below with their
  // verdicts, so a later Start for the same question can still file them.
  if (!judging.IsJudging()) verdictsBefore.clear();
  rowIDs = targetIDs;
  verdicts = rowVerdicts;
  return rows;
}

// Stale verdicts count here like known ones. With rows ready, unknown, ready and the first two
// selected, targets is 3, selected 2, selectedReady 1 and ready 2. A flag beyond the saved
// verdicts counts as neither ready nor already done.
FCCopyToPartsPresenter::Status FCCopyToPartsVerdicts::StatusFor(
    const std::vector<bool>& selected) const {
  FCCopyToPartsPresenter::Status facts;
  facts.sourceChosen = sourceID != 0;
  facts.targets = static_cast<int32_t>(selected.size());
  facts.judging = judging.IsJudging();
  facts.judged = judging.GetJudgedCount();
  facts.toJudge = judging.GetCount();
  facts.sourceName = NameOf(sourceID);
  for (size_t row = 0; row < selected.size(); ++row) {
    const bool ready = row < verdicts.size() && verdicts[row].IsReady();
    const bool already = row < verdicts.size() &&
                         verdicts[row].state != FCCopyToPartsPresenter::kUnknown &&
                         verdicts[row].verdict.HasLayoutAlready();
    if (ready) ++facts.ready;
    if (already) ++facts.already;
    if (!selected[row]) continue;
    ++facts.selected;
    if (ready) ++facts.selectedReady;
    if (already) ++facts.selectedAlready;
  }
  return facts;
}

// A stale row allows the copy even if its old verdict was not ready; only a known verdict that is
// not ready rules a row out.
bool FCCopyToPartsVerdicts::CanCopy(const std::vector<bool>& selected) const {
  if (sourceID == 0) return false;
  for (size_t row = 0; row < selected.size() && row < verdicts.size(); ++row)
    if (selected[row] &&
        (verdicts[row].IsReady() || verdicts[row].state != FCCopyToPartsPresenter::kKnown))
      return true;
  return false;
}

// The returned pointers belong to `among`, so they last no longer than its parts do. Lines are
// appended to `leftOut`, which is not emptied first.
std::vector<FCPart*> FCCopyToPartsVerdicts::ChooseForCopy(
    const std::vector<bool>& selected, const FCParts& among, const std::u16string& sourceName,
    std::vector<std::u16string>& leftOut) const {
  std::vector<FCPart*> chosen;
  FCString name;
  for (size_t row = 0; row < selected.size() && row < rowIDs.size(); ++row) {
    if (!selected[row]) continue;
    FCPart* part = FindPart(among, rowIDs[row]);
    // A selected part that is no longer in `among` is passed over without a line in `leftOut`.
    if (part == nullptr || row >= verdicts.size()) continue;
    const RowVerdict& known = verdicts[row];
    if (known.state != FCCopyToPartsPresenter::kKnown || known.verdict.IsReady()) {
      chosen.push_back(part);
      continue;
    }
    // Nothing to copy there, and nothing to tell.
    if (known.verdict.HasLayoutAlready()) continue;
    part->GetDisplayName(name);
    leftOut.push_back(FCCopyToPartsPresenter::VerdictLine(
        name.GetUTF16() != nullptr ? std::u16string(name.GetUTF16()) : std::u16string(), sourceName,
        known.verdict));
  }
  return chosen;
}

FCPart* FCCopyToPartsVerdicts::FindPart(const FCParts& among, uint16_t partID) {
  for (int32_t index = 0; index < among.GetCount(); ++index) {
    FCPart* part = among.GetItemAt(index);
    if (part != nullptr && part->GetPartID() == partID) return part;
  }
  return nullptr;
}
