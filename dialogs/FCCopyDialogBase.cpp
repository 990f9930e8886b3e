/*
 * Gives the copy dialogs their shared behaviour: laying out controls on a resize, loading the
 * parts in list order, redrawing, and wording the questions and warnings around a copy. The resize
 * works from the rule table handed to the constructor, while the message box takes its owner from
 * BoxOwner.
 */
#include "dialogs/FCCopyDialogBase.h"

#include "framework/data/FCPartSorterByID.h"
#include "host/FinaleHost.h"
#include "plugin/CommandShell.h"

// Works with differences, not absolute positions, so the old size passed in must be the one the
// controls are currently laid out for. Shrinking gives negative differences.
void __FCCopyDialog::HandleResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth,
                                  int32_t oldHeight) {
  const int32_t dx = newWidth - oldWidth;
  const int32_t dy = newHeight - oldHeight;
  BeginDeferredLayout();
  for (size_t index = 0; index < resizeRuleCount; ++index) {
    const ResizeRule& rule = resizeRules[index];
    FCControl* control = FindControl(rule.controlID);
    // A rule whose control is not found is skipped with continue, so that the batch is still
    // closed after the loop.
    if (control == nullptr) continue;
    // Flags combine: with kMoveX and kSizeY, a dialog 30 wider and 20 taller moves the control 30
    // right here and makes it 20 taller below.
    if (rule.follow & (kMoveX | kMoveY))
      control->MoveBy(rule.follow & kMoveX ? dx : 0, rule.follow & kMoveY ? dy : 0);
    if (rule.follow & (kSizeX | kSizeY))
      control->ResizeBy(rule.follow & kSizeX ? dx : 0, rule.follow & kSizeY ? dy : 0);
  }
  EndDeferredLayout();
}

FCResourceWindow* __FCCopyDialog::BoxOwner() {
  if (windowHandle != nullptr && IsWindowVisible(windowHandle)) return this;
  return VisiblePluginDialog();
}

void __FCCopyDialog::LoadSortedParts(FCParts& parts) {
  parts.LoadAll();
  __FCPartSorterByID sorter;
  parts.Sort(sorter);
}

void __FCCopyDialog::RedrawEditedRegions() {
  // The call is given no buffer sizes, so these lengths must not be reduced.
  uint8_t region1[4] = {};
  uint8_t region2[8] = {};
  uint8_t region3[20] = {};
  FX_GetCurERegions(region1, region2, region3);
  FX_RedrawMusic(region3);
}

void __FCCopyDialog::Beep() {
  if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}

bool __FCCopyDialog::AskToCopyWithoutUndo() {
  FCString question;
  question.SetCString(
      "The host could not start an undoable edit, so this copy could not be undone with "
      "Edit > Undo.\n\nCopy the layout anyway?");
  FCString caption;
  caption.SetCString("Copy Without Undo?");
  return ui->AskYesNo(&question, &caption, BoxOwner());
}

void __FCCopyDialog::PartlyCopiedText(const FCString& sourceName, const FCString& notCopied,
                                      bool severalParts, bool undoable, FCString& text) {
  // Replaces the old text; everything after this appends, so the order of the calls is the order
  // of the sentences.
  text.SetCString("The host did not accept all of the layout of '");
  text.AppendString(sourceName);
  // One part: "Not copied: pages 4–5." Several: a line per part after a blank one.
  text.AppendCString(severalParts ? "'. Not copied:\n" : "'. Not copied: ");
  text.AppendString(notCopied);
  text.AppendCString(severalParts ? "\n\n" : ".\n\n");
  text.AppendCString("The rest of the layout was copied.");
  // Checked first, so a copy without undo never promises Edit > Undo, for one part or several.
  if (!undoable)
    text.AppendCString(" This copy cannot be undone.");
  else if (severalParts)
    text.AppendCString(" Edit > Undo restores the parts as they were before the copy.");
  else
    text.AppendCString(" Edit > Undo restores the part as it was before the copy.");
}

void __FCCopyDialog::DisplayName(const FCPart& part, FCString& name) {
  part.GetName(name);
  // An unnamed part with ID 3 shows as "Part 3".
  if (name.GetLength() != 0) return;
  name.SetCString("Part ");
  name.AppendInteger(part.GetPartID());
}
