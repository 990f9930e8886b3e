#include "dialogs/FCPartsWatch.h"

#include <algorithm>

#include "framework/core/FCString.h"
#include "framework/data/FCPart.h"
#include "host/FinaleHost.h"
#include "host/HostTrace.h"

namespace {

// The text's units, empty for a text without any.
std::u16string UnitsOf(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16(), text.GetLength())
                                    : std::u16string();
}

}  // namespace

void FCPartsWatch::Watch(const FCParts& loaded, const std::vector<uint16_t>& chain,
                         const std::map<uint16_t, std::u16string>& names) {
  watching = false;
  parts.clear();
  place = 0;
  std::map<uint16_t, uint16_t> sortKeys;
  for (int32_t index = 0; index < loaded.GetCount(); ++index) {
    const FCPart* part = loaded.GetItemAt(index);
    if (part != nullptr) sortKeys[part->GetPartID()] = part->GetSortKey();
  }
  for (uint16_t id : chain) {
    Watched part;
    part.id = id;
    const auto sortKey = sortKeys.find(id);
    if (sortKey != sortKeys.end()) part.sortKey = sortKey->second;
    const auto name = names.find(id);
    part.named = name != names.end();
    if (part.named) part.name = name->second;
    parts.push_back(part);
  }
  for (size_t index = 0; index + 1 < parts.size(); ++index) parts[index].next = parts[index + 1].id;
  end = parts.empty() ? 0 : FX_GetNextPartID(parts.back().id);
  if (!parts.empty()) parts.back().next = end;
  shownID = FX_GetCurrentPartID();
  document = FX_GetCurrentEnigmaDocument();
  // Loaded in another document than the one shown now, the parts are not
  // what the host would list: the first look says so.
  const FCPart* first = loaded.GetCount() > 0 ? loaded.GetItemAt(0) : nullptr;
  watching = first == nullptr || first->GetDocument() == document;
}

bool FCPartsWatch::LooksChanged() {
  if (!watching) return true;
  // A diagnostic trace counts a look's calls instead of writing them: at
  // rest, every poll would write the same lines.
  const hosttrace::QuietCalls quiet;
  if (FX_GetCurrentPartID() != shownID || FX_GetCurrentEnigmaDocument() != document) return true;
  // A look walks each place of the chain, and its end, at most once.
  const size_t steps = std::min<size_t>(kPartsPerLook, parts.size() + 1);
  for (size_t step = 0; step < steps; ++step) {
    const bool same = place < parts.size() ? Unchanged(parts[place]) : EndsAsBefore();
    if (!same) return true;
    place = place < parts.size() ? place + 1 : 0;
  }
  return false;
}

bool FCPartsWatch::Unchanged(const Watched& watched) const {
  FCPart part(watched.id, document);
  if (!part.Load(watched.id) || part.GetSortKey() != watched.sortKey) return false;
  if (watched.named) {
    FCString name;
    part.GetDisplayName(name);
    if (UnitsOf(name) != watched.name) return false;
  }
  return FX_GetNextPartID(watched.id) == watched.next;
}

// FCParts::LoadAll stops at no next part, at a part it met before (the
// score, where the chain starts, among them), and at the first part whose
// record does not load.
bool FCPartsWatch::EndsAsBefore() const {
  if (end == 0xFFFF || end == 0) return true;
  for (const Watched& watched : parts)
    if (watched.id == end) return true;
  FCPart part(end, document);
  return !part.Load(end);
}
