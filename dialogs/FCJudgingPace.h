// When and how much the several-parts dialog judges, worked out without
// Windows: what one message may spend on a slice, how often the timer
// ticks and the dialog paints between slices, and whether the host's
// document may have been edited since the verdicts were judged, so that
// they are checked again when the person comes back to the dialog. Another
// program cannot edit the document: leaving for one and coming back judges
// nothing again, unless the person went on to the host on the way.
#pragma once

#include <cstdint>

class FCJudgingPace {
 public:
  // The host calls that judging may make within one message, so that with
  // the dialog's own calls no message but the press that starts a copy
  // makes more than 5,000.
  static constexpr uint32_t kMessageBudget = 4000;
  // Left of a message's budget for what the dialog does after a slice: the
  // status line, the buttons, the rows.
  static constexpr uint32_t kAfterSliceCalls = 100;
  // The timer's period: polling, and while the verdicts are worked out as
  // often as the system's timers go (timer messages come after input and
  // painting, so the dialog still answers).
  static constexpr uint32_t kPollMilliseconds = 200;
  static constexpr uint32_t kJudgingMilliseconds = 10;
  // While slices follow one another at once, the dialog paints what it
  // shows this often.
  static constexpr uint32_t kPaintMilliseconds = 100;

  // The budget of a slice in a message that has made `spent` host calls of
  // its own; at least 1, so that every slice gets on.
  static uint32_t SliceBudget(uint32_t spent);
  static uint32_t TimerMilliseconds(bool judging);

  // Where the activation is, or comes from, as the dialog sees it.
  enum Place : uint8_t {
    kTheDialog,
    // A window of the host's process: the host's own, a box, the other dialog.
    kTheHost,
    // Another program, or no window of the host's thread at all.
    kElsewhere,
    // The dialog has no window.
    kNoWindow,
  };
  // The verdicts are judged afresh now, with the activation there.
  void Judged(Place active);
  // The window has just opened, active: nothing changed since the verdicts
  // were judged in the same message.
  void Opened();
  // The dialog lost the activation to `partner`.
  void Left(Place partner);
  // The dialog has the activation again, from `partner`: true when the
  // verdicts are to be checked again.
  bool CameBack(Place partner);
  // A poll, with the activation there: from another program on to the
  // host, the dialog hears of the visit only so.
  void Polled(Place active);
  // Whether the dialog, visible, is to paint now, at `now` on the system's
  // millisecond clock: at once the first time after it opened, then once
  // every kPaintMilliseconds (the clock may wrap around).
  bool PaintDue(uint32_t now);

 private:
  // The host had the activation since the verdicts were judged.
  bool hostVisited = false;
  // Left for another program: polls watch for a visit to the host.
  bool inOtherProgram = false;
  // When the dialog last painted, once it has since it opened.
  bool paintedSinceOpened = false;
  uint32_t lastPainted = 0;
};
