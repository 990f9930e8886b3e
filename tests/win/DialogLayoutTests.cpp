// How both dialogs of the real plug-in lay themselves out: every control
// where the dialog's resize table puts it at each size, lists cut to whole
// rows, the size limits, drags of the sizing corner with the screen showing
// what a fresh painting shows, lists that scroll sideways to their widest
// row, a default size that shows a typical verdict whole, and a preselected
// row in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "simhost/app/Screenshot.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessagePump;

// How a control follows the client size, as the dialogs' resize tables say.
enum Follow : uint8_t { kNone = 0, kX = 1, kY = 2, kW = 4, kH = 8, kRows = 16 };

struct Placed {
  int id;
  RECT units;  // in the template, in dialog units: left, top, width, height
  uint8_t follow;
};

const Placed kCopyDialogControls[] = {
    {IDC_STATUS_TEXT, {10, 5, 210, 8}, kW},
    {IDC_PART_LABEL, {10, 20, 120, 8}, kNone},
    {IDC_PART_LIST, {10, 30, 120, 60}, kW | kH | kRows},
    {IDC_MULTIMEASURE_RESTS, {140, 30, 85, 10}, kX},
    {IDC_COPY_BUTTON, {145, 60, 70, 14}, kX},
    {IDC_CLOSE_BUTTON, {160, 80, 40, 14}, kX},
    {IDC_VIEW_BUTTON, {35, 100, 70, 14}, kY},
    {IDC_SEVERAL_PARTS_BUTTON, {135, 100, 90, 14}, kX | kY},
};

const Placed kSeveralPartsControls[] = {
    {IDC_SOURCE_LABEL, {10, 5, 120, 8}, kNone},
    {IDC_SOURCE_LIST, {10, 15, 150, 60}, kRows},
    {IDC_TARGET_RESTS, {170, 15, 85, 10}, kNone},
    {IDC_COPY_BUTTON, {290, 15, 60, 14}, kX},
    {IDC_CLOSE_BUTTON, {290, 33, 60, 14}, kX},
    {IDC_TARGET_LABEL, {10, 80, 120, 8}, kNone},
    {IDC_TARGET_LIST, {10, 90, 270, 60}, kW | kH | kRows},
    {IDC_SELECT_ALL, {290, 90, 60, 14}, kX},
    {IDC_SELECT_NONE, {290, 108, 60, 14}, kX},
    {IDC_TARGET_STATUS, {10, 156, 340, 8}, kY | kW},
};

enum class Which { Copy, SeveralParts };

struct Template {
  SIZE units;  // the client area, in dialog units
  const Placed* controls;
  size_t count;
};

Template TemplateOf(Which which) {
  if (which == Which::Copy)
    return {{230, 120}, kCopyDialogControls, std::size(kCopyDialogControls)};
  return {{360, 170}, kSeveralPartsControls, std::size(kSeveralPartsControls)};
}

const char* NameOf(Which which) { return which == Which::Copy ? "Copy" : "SeveralParts"; }

// As the dialog manager places a control: position and size each converted.
RECT Pixels(HWND dialog, RECT units) {
  MapDialogRect(dialog, &units);
  return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

// The height a list of this nominal height has when cut to whole rows; its
// frame (and a horizontal scroll bar) as it has them now.
int WholeRowsHeight(HWND list, int nominal) {
  RECT window = {};
  RECT client = {};
  GetWindowRect(list, &window);
  GetClientRect(list, &client);
  const int frame = (window.bottom - window.top) - client.bottom;
  const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  if (row <= 0) return nominal;
  return std::max(1, (nominal - frame) / row) * row + frame;
}

// Every control where its rule puts it for the dialog's present client size,
// measured from its place in the template.
void ExpectLaidOut(const DialogDriver& dialog, Which which) {
  const Template layout = TemplateOf(which);
  const RECT templateClient = Pixels(dialog.Window(), {0, 0, layout.units.cx, layout.units.cy});
  const SIZE client = dialog.ClientSize();
  const int dx = client.cx - templateClient.right;
  const int dy = client.cy - templateClient.bottom;
  for (size_t i = 0; i < layout.count; ++i) {
    const Placed& control = layout.controls[i];
    SCOPED_TRACE(control.id);
    RECT expected = Pixels(dialog.Window(), control.units);
    OffsetRect(&expected, control.follow & kX ? dx : 0, control.follow & kY ? dy : 0);
    if (control.follow & kW) expected.right += dx;
    if (control.follow & kH) expected.bottom += dy;
    if (control.follow & kRows)
      expected.bottom =
          expected.top + WholeRowsHeight(dialog.Item(control.id), expected.bottom - expected.top);
    const RECT now = dialog.ItemRect(control.id);
    EXPECT_EQ(now.left, expected.left);
    EXPECT_EQ(now.top, expected.top);
    EXPECT_EQ(now.right, expected.right);
    EXPECT_EQ(now.bottom, expected.bottom);
    if (control.follow & kRows) {
      RECT rows = {};
      GetClientRect(dialog.Item(control.id), &rows);
      EXPECT_EQ(rows.bottom % SendMessageW(dialog.Item(control.id), LB_GETITEMHEIGHT, 0, 0), 0)
          << "a row is cut off at the bottom";
    }
  }
}

std::vector<uint8_t> ClientPixels(const DialogDriver& dialog, const simhost::Picture& picture) {
  const RECT window = dialog.WindowRect();
  POINT origin = {0, 0};
  ClientToScreen(dialog.Window(), &origin);
  const SIZE client = dialog.ClientSize();
  std::vector<uint8_t> pixels;
  for (int y = 0; y < client.cy; ++y) {
    const size_t row = static_cast<size_t>(origin.y - window.top + y) * picture.width;
    const size_t first = (row + static_cast<size_t>(origin.x - window.left)) * 3;
    pixels.insert(pixels.end(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(first),
                  picture.rgb.begin() + static_cast<std::ptrdiff_t>(first + client.cx * 3));
  }
  return pixels;
}

// What the dialog shows is what it shows when painted afresh: no control
// cut off, missing or overdrawn. On a difference both pictures are saved.
void ExpectShownAsPainted(const DialogDriver& dialog, const std::string& name) {
  const simhost::Picture shown = simhost::CaptureWindowAsShown(dialog.Window());
  const simhost::Picture painted = simhost::CaptureWindow(dialog.Window());
  ASSERT_GT(shown.width, 0);
  // The client area only: the frame follows the display's activation.
  if (ClientPixels(dialog, shown) == ClientPixels(dialog, painted)) return;
  simhost::SavePng(shown, name + "-shown.png");
  simhost::SavePng(painted, name + "-painted.png");
  ADD_FAILURE() << "the dialog shows other pixels than when painted afresh; see " << name
                << "-shown.png and " << name << "-painted.png";
}

class DialogLayout : public PluginHostFixture {
 protected:
  DialogDriver Open(Which which, const DocumentBuilder& document) {
    OpenDocument(document);
    StartPlugin();
    DialogDriver copy = Invoke();
    EXPECT_TRUE(copy.IsOpen());
    if (which == Which::Copy) return copy;
    copy.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    DialogDriver several = DialogDriver::Newest(IDD_COPY_TO_PARTS);
    EXPECT_TRUE(several.IsOpen());
    return several;
  }

  // Parts of one staff each, named "Part 1" and so on, enough for the lists
  // to scroll; the host shows part 2.
  static DocumentBuilder ManyParts(uint16_t count = 30) {
    DocumentBuilder document;
    document.Score();
    for (uint16_t id = 1; id <= count; ++id)
      document.Part(id, "Part " + std::to_string(id)).Staves({static_cast<int16_t>(id)});
    document.CurrentPart(2);
    return document;
  }
};

// Sizes --------------------------------------------------------------------------------

struct SizesCase {
  Which which;
  std::vector<SIZE> growths;  // of the client area beyond the template's, in turn
};

std::ostream& operator<<(std::ostream& out, const SizesCase& row) {
  return out << NameOf(row.which);
}

class LayoutAtSizes : public DialogLayout, public ::testing::WithParamInterface<SizesCase> {};

TEST_P(LayoutAtSizes, EveryControlFollowsTheSizeAndShowsWhole) {
  const SizesCase& row = GetParam();
  DialogDriver dialog = Open(row.which, ManyParts());
  ASSERT_TRUE(dialog.IsOpen());
  const RECT start = dialog.WindowRect();
  {
    SCOPED_TRACE("as opened");
    ExpectLaidOut(dialog, row.which);
  }
  for (const SIZE& growth : row.growths) {
    SCOPED_TRACE(std::to_string(growth.cx) + " x " + std::to_string(growth.cy));
    dialog.ResizeTo(start.right - start.left + growth.cx, start.bottom - start.top + growth.cy);
    ASSERT_EQ(dialog.WindowRect().right - dialog.WindowRect().left,
              start.right - start.left + growth.cx);
    ExpectLaidOut(dialog, row.which);
    ExpectShownAsPainted(dialog, std::string("sizes-") + NameOf(row.which) + "-" +
                                     std::to_string(growth.cx) + "x" + std::to_string(growth.cy));
  }
}

const std::vector<SIZE> kGrowths = {{1, 1}, {37, 23}, {250, 180}, {13, 0}, {0, 7}, {0, 0}};

INSTANTIATE_TEST_SUITE_P(Dialogs, LayoutAtSizes,
                         ::testing::Values(SizesCase{Which::Copy, kGrowths},
                                           SizesCase{Which::SeveralParts, kGrowths}),
                         [](const ::testing::TestParamInfo<SizesCase>& info) {
                           return NameOf(info.param.which);
                         });

class SizeLimits : public DialogLayout, public ::testing::WithParamInterface<Which> {};

// From the template size up to 90 % of the screen's width (long names and
// verdicts) and 80 % of its height.
TEST_P(SizeLimits, FromTheTemplateSizeToMostOfTheScreen) {
  DialogDriver dialog = Open(GetParam(), ManyParts());
  const RECT start = dialog.WindowRect();
  const int width = start.right - start.left;
  const int height = start.bottom - start.top;

  dialog.ResizeTo(width * 10, height * 10);
  const RECT large = dialog.WindowRect();
  EXPECT_EQ(large.right - large.left, std::max(width, 9 * GetSystemMetrics(SM_CXFULLSCREEN) / 10));
  EXPECT_EQ(large.bottom - large.top, std::max(height, 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10));
  ExpectLaidOut(dialog, GetParam());

  dialog.ResizeTo(width / 2, height / 2);
  const RECT small = dialog.WindowRect();
  EXPECT_EQ(small.right - small.left, width);
  EXPECT_EQ(small.bottom - small.top, height);
  ExpectLaidOut(dialog, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SizeLimits, ::testing::Values(Which::Copy, Which::SeveralParts),
                         [](const ::testing::TestParamInfo<Which>& info) {
                           return NameOf(info.param);
                         });

// Dragging the sizing corner --------------------------------------------------------------

struct DragCase {
  const char* name;
  Which which;
  std::vector<POINT> path;  // the mouse's offsets from the pressed corner, in order
  simhost::DragPace pace;
};

std::ostream& operator<<(std::ostream& out, const DragCase& row) { return out << row.name; }

// A straight path to the offset in equal steps.
std::vector<POINT> Steps(int count, POINT to) {
  std::vector<POINT> path;
  for (int step = 1; step <= count; ++step)
    path.push_back({to.x * step / count, to.y * step / count});
  return path;
}

std::vector<POINT> Reversed(const std::vector<POINT>& path) {
  std::vector<POINT> back;
  for (const POINT& offset : path) back.push_back({-offset.x, -offset.y});
  return back;
}

class DraggingTheCorner : public DialogLayout, public ::testing::WithParamInterface<DragCase> {};

// The system's sizing loop sends one WM_SIZE per mouse move it takes; a quick
// hand, or a move after the dialog has painted, goes further between two of
// them than the controls' margins, so controls move into the area the window
// has just exposed. Small painted steps are the drag that always looked right.
TEST_P(DraggingTheCorner, ControlsFollowTheSizeAndShowWhole) {
  const DragCase& row = GetParam();
  DialogDriver dialog = Open(row.which, ManyParts());
  ASSERT_TRUE(dialog.IsOpen());
  const RECT window = dialog.WindowRect();
  MINMAXINFO limits = {};
  SendMessageW(dialog.Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  const SIZE client = dialog.ClientSize();

  ASSERT_TRUE(dialog.DragCorner(row.path, row.pace)) << "no room on the screen, or no release";
  // The window follows the mouse up to its limits (Wine's sizing loop stops
  // one pixel short of them); the controls follow the size it reached.
  const RECT grown = dialog.WindowRect();
  const int roomX = limits.ptMaxTrackSize.x - (window.right - window.left);
  const int roomY = limits.ptMaxTrackSize.y - (window.bottom - window.top);
  const int dx = grown.right - window.right;
  const int dy = grown.bottom - window.bottom;
  EXPECT_TRUE(dx == row.path.back().x ||
              (row.path.back().x >= roomX && dx >= roomX - 1 && dx <= roomX))
      << dx;
  EXPECT_TRUE(dy == row.path.back().y ||
              (row.path.back().y >= roomY && dy >= roomY - 1 && dy <= roomY))
      << dy;
  EXPECT_EQ(dialog.ClientSize().cx, client.cx + dx);
  EXPECT_EQ(dialog.ClientSize().cy, client.cy + dy);
  ExpectLaidOut(dialog, row.which);
  ExpectShownAsPainted(dialog, std::string("drag-") + row.name + "-out");

  ASSERT_TRUE(dialog.DragCorner(Reversed(row.path), row.pace)) << "no release";
  EXPECT_EQ(dialog.ClientSize().cx, client.cx);
  EXPECT_EQ(dialog.ClientSize().cy, client.cy);
  ExpectLaidOut(dialog, row.which);
  ExpectShownAsPainted(dialog, std::string("drag-") + row.name + "-back");
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DraggingTheCorner,
    ::testing::Values(
        DragCase{"OneQuickMove", Which::Copy, {{60, 60}}, simhost::DragPace::Quick},
        DragCase{"OneMovePainted", Which::Copy, {{60, 60}}, simhost::DragPace::Painted},
        DragCase{"QuickSmallMoves", Which::Copy, Steps(20, {60, 60}), simhost::DragPace::Quick},
        DragCase{"SmallMovesEachPainted", Which::Copy, Steps(20, {60, 60}),
                 simhost::DragPace::Painted},
        DragCase{"LargeMovesPainted", Which::Copy, Steps(4, {60, 60}), simhost::DragPace::Painted},
        DragCase{"QuickFarOut", Which::Copy, Steps(6, {200, 300}), simhost::DragPace::Quick},
        DragCase{"FarOutPainted", Which::Copy, Steps(6, {200, 300}), simhost::DragPace::Painted},
        DragCase{
            "SeveralPartsOneQuickMove", Which::SeveralParts, {{60, 60}}, simhost::DragPace::Quick},
        DragCase{"SeveralPartsSmallMovesEachPainted", Which::SeveralParts, Steps(20, {60, 60}),
                 simhost::DragPace::Painted},
        DragCase{"SeveralPartsQuickFarOut", Which::SeveralParts, Steps(6, {200, 300}),
                 simhost::DragPace::Quick},
        DragCase{"SeveralPartsFarOutPainted", Which::SeveralParts, Steps(6, {200, 300}),
                 simhost::DragPace::Painted}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

}  // namespace

// Lists --------------------------------------------------------------------------------

namespace lists {

// The widest row of the list, in the list's own font.
int WidestRow(HWND list) {
  HDC dc = GetDC(list);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    wchar_t text[512] = {};
    const int length =
        static_cast<int>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text)));
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text, length, &extent);
    widest = std::max(widest, static_cast<int>(extent.cx));
  }
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  return widest;
}

bool ScrollsSideways(HWND list) { return (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) != 0; }

// The list scrolls sideways exactly when a row is wider than it, as far as
// the widest row needs and hardly more; and it shows whole rows only.
void ExpectRowsReadable(HWND list) {
  RECT client = {};
  GetClientRect(list, &client);
  const int extent = static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
  const int widest = WidestRow(list);
  // A list draws its rows a pixel or two in from its left edge.
  constexpr int kRowInset = 2;
  EXPECT_GE(extent, widest + kRowInset) << "the end of the widest row cannot be scrolled to";
  EXPECT_LE(extent, widest + 16);
  EXPECT_EQ(ScrollsSideways(list), extent > client.right)
      << "extent " << extent << ", width " << client.right;
  EXPECT_EQ(client.bottom % SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 0)
      << "a row is cut off at the bottom";
}

}  // namespace lists

struct NamesCase {
  const char* name;
  std::vector<std::u16string> names;  // parts 1, 2, ...; the host shows part 2
  bool copyListScrolls;               // the copy dialog's list of the other parts
};

std::ostream& operator<<(std::ostream& out, const NamesCase& row) { return out << row.name; }

class ReadableRows : public DialogLayout, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(ReadableRows, EveryRowCanBeReadWhole) {
  const NamesCase& row = GetParam();
  DocumentBuilder document;
  document.Score();
  for (size_t index = 0; index < row.names.size(); ++index)
    document.Part(static_cast<uint16_t>(index + 1), "x")
        .Name16(row.names[index])
        .Staves({static_cast<int16_t>(index + 1)});
  document.CurrentPart(2);
  DialogDriver several = Open(Which::SeveralParts, document);
  ASSERT_TRUE(several.IsOpen());
  const DialogDriver copy = DialogDriver::Newest(IDD_COPY_PART_LAYOUT);
  for (const auto& list :
       {std::make_pair(copy, IDC_PART_LIST), std::make_pair(several, IDC_SOURCE_LIST),
        std::make_pair(several, IDC_TARGET_LIST)}) {
    SCOPED_TRACE(list.second);
    lists::ExpectRowsReadable(list.first.Item(list.second));
  }
  EXPECT_EQ(lists::ScrollsSideways(copy.Item(IDC_PART_LIST)), row.copyListScrolls);

  // Wider, the copy dialog shows the long names whole.
  DialogDriver(copy.Window()).ResizeClientBy(400, 0);
  lists::ExpectRowsReadable(copy.Item(IDC_PART_LIST));
  EXPECT_FALSE(lists::ScrollsSideways(copy.Item(IDC_PART_LIST)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReadableRows,
    ::testing::Values(
        NamesCase{"Short", {u"Flute", u"Oboe", u"Horn"}, false},
        NamesCase{"OneLong",
                  {u"Flute", u"Oboe",
                   u"Contrabassoon, doubling Bass Clarinet in B\u266d and Alto "
                   u"Flute in G"},
                  true},
        // Shown by their numbers.
        NamesCase{"Empty", {u"", u"", u""}, false},
        NamesCase{"NonLatin",
                  {u"\u0421\u043a\u0440\u0438\u043f\u043a\u0430 I",
                   u"\u0392\u03b9\u03bf\u03bb\u03bf\u03bd\u03c4\u03c3\u03ad\u03bb\u03bf",
                   u"\u0395\u03c0\u03b9\u03c3\u03c4\u03b7\u03bc\u03bf\u03bd\u03b9\u03ba\u03ae "
                   u"\u03c3\u03c5\u03bd\u03bf\u03b4\u03b5\u03af\u03b1 \u03b3\u03b9\u03b1 "
                   u"\u03c0\u03bb\u03ae\u03ba\u03c4\u03c1\u03b1 \u03ba\u03b1\u03b9 "
                   u"\u03c6\u03c9\u03bd\u03ae"},
                  true}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

// The verdicts of the orchestral sample for Viola's layout, at the dialog's
// default size: the longest reads whole, with no scrolling sideways.
TEST_F(DialogLayout, TheDefaultSizeShowsATypicalVerdictWhole) {
  DocumentBuilder document;
  document.Score();
  const char16_t* names[] = {u"Flute 1",    u"Clarinet in B\u266d", u"Horn in F 1", u"Trumpet in C",
                             u"Percussion", u"Violoncello",         u"Contrabass",  u"Viola"};
  for (uint16_t id = 1; id <= 8; ++id) {
    auto part = document.Part(id, "x");
    part.Name16(names[id - 1]).Staves({static_cast<int16_t>(id)}).Measures(70);
    if (id == 8) part.MultiMeasureRest(65, 69);  // Viola's
  }
  for (int16_t staff = 1; staff <= 7; ++staff)
    for (int16_t measure = 65; measure <= 68; ++measure) document.Entries(staff, measure, 0, 1);
  document.CurrentPart(8);
  DialogDriver dialog = Open(Which::SeveralParts, document);
  ASSERT_TRUE(dialog.IsOpen());
  ASSERT_EQ(dialog.Rows(IDC_TARGET_LIST)[1],
            u"Clarinet in B\u266d \u2014 notes under Viola's multi-measure rests in measures "
            u"65\u201368");
  lists::ExpectRowsReadable(dialog.Item(IDC_TARGET_LIST));
  EXPECT_FALSE(lists::ScrollsSideways(dialog.Item(IDC_TARGET_LIST)));
}

// A preselected row is shown whole, wherever it is in a long list.
TEST_F(DialogLayout, APreselectedRowIsInView) {
  DocumentBuilder document = ManyParts(40);
  document.CurrentPart(40);
  DialogDriver several = Open(Which::SeveralParts, document);
  ASSERT_TRUE(several.IsOpen());
  DialogDriver copy = DialogDriver::Newest(IDD_COPY_PART_LAYOUT);
  auto expectInView = [](const DialogDriver& dialog, int listID) {
    HWND list = dialog.Item(listID);
    const int selected = dialog.SelectedRow(listID);
    ASSERT_GE(selected, 0);
    RECT row = {};
    RECT client = {};
    SendMessageW(list, LB_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&row));
    GetClientRect(list, &client);
    EXPECT_GE(row.top, 0) << "row " << selected;
    EXPECT_LE(row.bottom, client.bottom) << "row " << selected;
  };
  // The source list opens on the part shown, the last.
  EXPECT_EQ(several.SelectedRow(IDC_SOURCE_LIST), 39);
  expectInView(several, IDC_SOURCE_LIST);
  // "View Selected" on the first row: the part shown before, the last, is
  // offered selected.
  copy.SelectRow(IDC_PART_LIST, 0);
  copy.PressButton(IDC_VIEW_BUTTON);
  EXPECT_EQ(copy.Rows(IDC_PART_LIST)[static_cast<size_t>(copy.SelectedRow(IDC_PART_LIST))],
            u"Part 40");
  expectInView(copy, IDC_PART_LIST);
}
