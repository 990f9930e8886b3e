#include "plugin/FCCopyPartBlockHandler.h"

#include <memory>

#include "framework/data/FCFreezeSystem.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCMeasureRunMemo.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCStaffSystem.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"

namespace {

// The one bit of the measure's flag word that belongs to the layout.
constexpr uint16_t kLayoutFlag = 0x800;

// Deletes the records from the last one down to index `keep`.
void DeleteBeyond(__FCCollectionData& records, int32_t keep) {
  for (int32_t index = records.GetCount() - 1; index >= keep; --index) {
    __FCOther* record = dynamic_cast<__FCOther*>(records.GetItemAt(index));
    if (record != nullptr) record->DeleteData();
  }
}

// The destination measure takes the layout fields of the source measure.
void CopyLayoutFields(const FCMeasure& source, FCMeasure& destination) {
  destination.SetLeadValue(source.GetLeadValue());
  destination.SetFlagWord(static_cast<uint16_t>((destination.GetFlagWord() & ~kLayoutFlag) |
                                                (source.GetFlagWord() & kLayoutFlag)));
  destination.SetTrailingValue1(source.GetTrailingValue1());
  destination.SetTrailingValue2(source.GetTrailingValue2());
}

// Whether the destination has any entry, in any layer, in the measures from
// first up to last on any of the staves; the first such measure goes to *found.
bool FindEntries(int32_t first, int32_t last, const FCSystemStaves& staves, int32_t* found) {
  for (int32_t measure = first; measure <= last; ++measure) {
    for (int32_t index = 0; index < staves.GetCount(); ++index) {
      const FCSystemStaff* staff = staves.GetItemAt(index);
      if (staff == nullptr) continue;
      FCNoteEntryCell cell(measure, staff->GetStaff());
      cell.LayerSelection = FCNoteEntryCell::kAllLayers;
      cell.Load();
      if (cell.GetCount() > 0) {
        *found = measure;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

FCCopyPartBlockHandler::FCCopyPartBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : sourcePart(sourcePart), copyMultiMeasureRests(copyMultiMeasureRests) {}

bool FCCopyPartBlockHandler::Execute() {
  // Read the source while it is the host's current part.
  sourcePart->SwitchTo();
  FCSystemStaves sourceStaves;
  sourceStaves.LoadAllForNumber(0);
  FX_UpdateLayout(1, 0);
  FCStaffSystems sourceSystems;
  sourceSystems.LoadAll();
  FCPages sourcePages;
  sourcePages.LoadAll();
  // Freeze records are built now: they read the measures of the current part.
  // Nothing is written to the source while it is read, so what one system's
  // count of measures finds holds for all the others.
  FCFreezeSystems freezeSystems;
  FCMeasureRunMemo sourceMeasureRuns;
  for (int32_t index = 0; index < sourceSystems.GetCount(); ++index) {
    const FCStaffSystem* system = sourceSystems.GetItemAt(index);
    if (system == nullptr) continue;
    std::unique_ptr<FCFreezeSystem> freeze(system->CreateFreezeSystem(&sourceMeasureRuns));
    if (freeze == nullptr) continue;
    freezeSystems.Add(freeze.get());  // owned by the collection from here on
    freeze.release();
  }
  FCMultiMeasureRests sourceRests;
  if (copyMultiMeasureRests) sourceRests.LoadAll();
  FCMeasures sourceMeasures;
  sourceMeasures.LoadAll();
  sourcePart->SwitchBack();

  // Check that the destination can take the layout.
  FCSystemStaves destinationStaves;
  destinationStaves.LoadAllForNumber(0);
  if (sourceStaves.GetCount() != destinationStaves.GetCount()) {
    SetStaffCountMessage(sourceStaves.GetCount(), destinationStaves.GetCount());
    return false;
  }
  if (copyMultiMeasureRests) {
    for (int32_t index = 0; index < sourceRests.GetCount(); ++index) {
      const FCMultiMeasureRest* rest = sourceRests.GetItemAt(index);
      if (rest == nullptr) continue;
      const int32_t first = static_cast<int16_t>(rest->GetRecordNumber());
      // The end is exclusive. Taken one off in 32 bits, so that an end of
      // -32768 covers nothing instead of wrapping round to 32767.
      const int32_t last = static_cast<int32_t>(rest->GetEndMeasure()) - 1;
      int32_t measure = 0;
      if (FindEntries(first, last, destinationStaves, &measure)) {
        SetMultiMeasureRestMessage(measure);
        return false;
      }
    }
  }

  // Write the destination.
  {
    FCPages destinationPages;
    destinationPages.LoadAll();
    DeleteBeyond(destinationPages, sourcePages.GetCount());
  }
  sourcePages.SaveAll();
  if (copyMultiMeasureRests) {
    FCMultiMeasureRests destinationRests;
    destinationRests.LoadAll();
    for (int32_t index = 0; index < destinationRests.GetCount(); ++index) {
      FCMultiMeasureRest* rest = destinationRests.GetItemAt(index);
      if (rest != nullptr) rest->DeleteData();
    }
    sourceRests.SaveAll();
  }
  for (int32_t index = 0; index < sourceMeasures.GetCount(); ++index) {
    const FCMeasure* source = sourceMeasures.GetItemAt(index);
    if (source == nullptr) continue;
    const uint16_t number = source->GetRecordNumber();
    FCMeasure destination;
    if (number != 0) destination.Load(number);
    CopyLayoutFields(*source, destination);
    // Refused without a host call when the destination has no such measure.
    destination.Save();
  }
  {
    FCStaffSystems destinationSystems;
    destinationSystems.LoadAll();
    DeleteBeyond(destinationSystems, sourceSystems.GetCount());
  }
  sourceSystems.SaveAll();
  freezeSystems.SaveAll();
  return true;
}

void FCCopyPartBlockHandler::SetStaffCountMessage(int32_t sourceStaves, int32_t destinationStaves) {
  FCString partName;
  sourcePart->GetName(partName);
  message.SetCString("The '");
  message.AppendString(partName);
  message.AppendCString("' part has ");
  message.AppendInteger(sourceStaves);
  message.AppendCString(sourceStaves == 1 ? " staff" : " staves");
  message.AppendCString(".\nThis part has ");
  message.AppendInteger(destinationStaves);
  message.AppendCString(destinationStaves == 1 ? " staff" : " staves");
  message.AppendCString(
      ".\n\nThe layout can only be copied if the number of staves are identical in the source "
      "and destination parts.");
  title.SetCString("Error - Can't Copy");
}

void FCCopyPartBlockHandler::SetMultiMeasureRestMessage(int32_t measure) {
  message.SetCString("The current part has note/rest entries in measure #");
  message.AppendInteger(measure);
  message.AppendCString(
      ", where a multi-measure rest needs to be placed.\n\nClear the measures that cover "
      "multi-measure rests before you copy the layout.");
  title.SetCString("Multi-measure Rest Error");
}
