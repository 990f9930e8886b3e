// The stand-in host's document files: what each line puts into a document,
// round trips through the writer, and an error naming file and line for each
// kind of bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/DocumentFormat.h"
#include "simhost/DocumentGenerator.h"

namespace {

using simhost::CellKey;
using simhost::DocumentReadResult;
using simhost::EntryBytes;
using simhost::RecordKey;
using simhost::SimDocument;
using simhost::SimPart;

// The low byte comes first, so the bytes 01 08 read as 0x0801. at() throws when a record is too
// short for the offset, which fails the test instead of reading past the end. The result is
// unsigned, so callers cast it to int16_t where a field can be negative.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

// The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. After a failed read the caller gets an empty document, so the tests reach its parts
// through at() or after asserting their number.
SimDocument ReadOne(const std::string& text) {
  const DocumentReadResult result = simhost::ReadDocumentText(text, "test.simdoc");
  EXPECT_TRUE(result.Ok()) << (result.error ? result.error->Text() : "");
  EXPECT_EQ(result.documents.size(), 1u);
  return result.documents.empty() ? SimDocument() : result.documents.front();
}

// Returns a reference into the part, so the part has to outlive it. A missing record fails the
// test and yields a static empty vector, which keeps the reference valid. An empty result without
// a failure therefore means that the record exists and holds no bytes.
const std::vector<uint8_t>& Record(const SimPart& part, uint32_t tag, uint16_t number,
                                   uint16_t inci = 0, uint16_t third = 0) {
  static const std::vector<uint8_t> none;
  const auto found = part.records.find(RecordKey{tag, number, inci, third});
  EXPECT_NE(found, part.records.end()) << "no record " << std::hex << tag << std::dec << " "
                                       << number << " " << inci << " " << third;
  return found == part.records.end() ? none : found->second;
}

// Reading the writer's text gives the document back, and writing that gives
// the same text again.
void ExpectRoundTrip(const SimDocument& document, const std::string& what) {
  // The text is compared as well as the document, so the writer's form has to be stable, not
  // merely readable. The ASSERTs below guard the uses of front(), but they leave just this helper:
  // a caller's loop goes on to its next document.
  const std::string text = simhost::WriteDocumentText(document);
  const DocumentReadResult again = simhost::ReadDocumentText(text, what);
  ASSERT_TRUE(again.Ok()) << what << ": " << again.error->Text();
  ASSERT_EQ(again.documents.size(), 1u) << what;
  EXPECT_EQ(simhost::DescribeDifferences(document, again.documents.front()), "") << what;
  EXPECT_EQ(simhost::WriteDocumentText(again.documents.front()), text) << what;
}

// ---------------------------------------------------------------------------
// What each line puts into the document

TEST(DocumentFormat, EachLinePutsItsFieldsAtTheRecordOffsets) {
  const SimDocument document = ReadOne(R"(# every kind of line once
document 3
current part 7
layers 6 shown 1 0 1 1 0 1
slot staff 2 -> 9

part 0 "Score"
part 7 "Fl\u00f6te \"1\"" key 2 bytes 01 00 ff ff 05
  page 1..2 bytes 0a 0b
  system 4 first 5 end 9 bytes 01 02 03 04 05 06 07 08 ff ff 0c 0d ee ee
  system 5 first -3
  staff-list 3 -1
  system-staves 4 : 3 -1
  percent 80 system 4 staff -1
  measure 2..3 lead -7 flags 0x0801 trailing1 12 trailing2 -2 bytes 00 00 55
  freeze 5 end 9
  freeze 6 end 2 word 0
  rest 5 end 12
  rest 20 end 19 word 250 bytes 00 00 00 00 aa
  record "ABCD" 1 2 third 3 bytes 01 02 03
  record 0x4F025849 30 0

entries staff 2 measure 10..11 layer 1 count 3 notes 0 13 2
entries staff -4 measure 0 layer 0 count 0
entry staff 5 measure 1 layer 0 bytes 00 01
entry staff 5 measure 1 layer 0
)");
  EXPECT_EQ(document.number, 3);
  EXPECT_EQ(document.currentPartID, 7);
  EXPECT_EQ(document.maxLayers, 6);
  EXPECT_EQ(document.shownLayers, (std::vector<bool>{true, false, true, true, false, true}));
  EXPECT_EQ(document.staffSlots, (std::map<int16_t, int16_t>{{2, 9}}));
  ASSERT_EQ(document.parts.size(), 2u);

  const SimPart& score = document.parts[0];
  EXPECT_EQ(score.id, 0);
  EXPECT_EQ(score.name, "Score");
  EXPECT_EQ(score.name16, u"Score");
  EXPECT_EQ(Word(Record(score, simhost::kTagPart, 0), 2), 0) << "the sort key defaults to the ID";

  const SimPart& flute = document.parts[1];
  EXPECT_EQ(flute.id, 7);
  EXPECT_EQ(flute.name16, u"Fl\u00F6te \"1\"");
  EXPECT_EQ(flute.name, "Fl\xF6te \"1\"");
  // The given bytes 01 00 ff ff 05 are laid down first, then key 2 replaces the ff ff at offset 2.
  // The 05 at offset 4 stays, and zeros fill the record up to 12 bytes.
  EXPECT_EQ(Record(flute, simhost::kTagPart, 7),
            (std::vector<uint8_t>{1, 0, 2, 0, 5, 0, 0, 0, 0, 0, 0, 0}));

  // A range gives each of its numbers the same contents, both ends included. The two given bytes
  // are followed by zeros up to the page record's 22.
  for (uint16_t page : {1, 2}) {
    const std::vector<uint8_t>& bytes = Record(flute, simhost::kTagPage, page);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x0B);
    EXPECT_EQ(bytes[21], 0);
  }
  // The range 1..2 stops at 2; unlike the end measure of a rest, its end is part of the range.
  EXPECT_EQ(flute.records.count(RecordKey{simhost::kTagPage, 3, 0, 0}), 0u);

  // The 14 given bytes put ff ff at offset 8 and ee ee at offset 12. The fields first 5 and end 9
  // replace exactly those two words, so the neighbours 08 at offset 7 and 0c at offset 10 must
  // come through unchanged.
  const std::vector<uint8_t>& system = Record(flute, simhost::kTagStaffSystem, 4);
  ASSERT_EQ(system.size(), 28u);
  EXPECT_EQ(Word(system, 8), 5);
  EXPECT_EQ(Word(system, 12), 9) << "the field is written over the given bytes";
  EXPECT_EQ(system[7], 0x08);
  EXPECT_EQ(system[10], 0x0C);
  EXPECT_EQ(system[27], 0);
  const std::vector<uint8_t>& openSystem = Record(flute, simhost::kTagStaffSystem, 5);
  EXPECT_EQ(static_cast<int16_t>(Word(openSystem, 8)), -3);
  EXPECT_EQ(Word(openSystem, 12), 0) << "no end measure";

  // A staff list is stored as one record per staff under number 0, with the position as inci and
  // the staff number in the first word. The staves of a system use the same tag with the system
  // number in place of 0.
  EXPECT_EQ(Word(Record(flute, simhost::kTagSystemStaff, 0, 0), 0), 3);
  EXPECT_EQ(static_cast<int16_t>(Word(Record(flute, simhost::kTagSystemStaff, 0, 1), 0)), -1);
  EXPECT_EQ(Record(flute, simhost::kTagSystemStaff, 4, 1).size(), 24u);
  // The key holds the system as its number and the staff as its inci, so staff -1 becomes 0xFFFF.
  // The percent itself is the first word.
  const std::vector<uint8_t>& percent = Record(flute, simhost::kTagStaffPercent, 4, 0xFFFF, 0);
  EXPECT_EQ(percent, (std::vector<uint8_t>{80, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Each field has its own offset: lead at 0, flags at 20, trailing1 at 26 and trailing2 at 28.
  // The third given byte, 55, lands at offset 2, just behind lead, and shows that writing lead
  // touches two bytes and no more.
  for (uint16_t number : {2, 3}) {
    const std::vector<uint8_t>& measure = Record(flute, simhost::kTagMeasure, number);
    ASSERT_EQ(measure.size(), 30u);
    EXPECT_EQ(static_cast<int16_t>(Word(measure, 0)), -7);
    EXPECT_EQ(measure[2], 0x55);
    EXPECT_EQ(Word(measure, 20), 0x0801);
    EXPECT_EQ(Word(measure, 26), 12);
    EXPECT_EQ(static_cast<int16_t>(Word(measure, 28)), -2);
  }

  // The end measure is the first word and the second defaults to 1 when the line has no 'word'.
  // The freeze 6 line gives word 0, which has to be kept and not taken for a missing value.
  EXPECT_EQ(Record(flute, simhost::kTagFreezeSystem, 5),
            (std::vector<uint8_t>{9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Word(Record(flute, simhost::kTagFreezeSystem, 6), 2), 0);
  // Here the word comes first and the end second, the reverse of a freeze record. The word
  // defaults to 300.
  const std::vector<uint8_t>& rest = Record(flute, simhost::kTagMultiMeasureRest, 5);
  ASSERT_EQ(rest.size(), 24u);
  EXPECT_EQ(Word(rest, 0), 300);
  EXPECT_EQ(Word(rest, 2), 12);
  // This rest ends at 19, before its start at 20. The reader takes it as given, since tests need
  // documents with such records.
  const std::vector<uint8_t>& oddRest = Record(flute, simhost::kTagMultiMeasureRest, 20);
  EXPECT_EQ(Word(oddRest, 0), 250);
  EXPECT_EQ(Word(oddRest, 2), 19);
  EXPECT_EQ(oddRest[4], 0xAA);

  // In a quoted tag the first character is the highest byte: "ABCD" is 0x41424344. The number,
  // inci and third follow in that order.
  EXPECT_EQ(Record(flute, 0x41424344, 1, 2, 3), (std::vector<uint8_t>{1, 2, 3}))
      << "a record line keeps exactly the bytes given";
  // The hexadecimal tag names a typed record, yet a record line without bytes stays empty instead
  // of being padded to 24. Record() also checks that the key is there, so a dropped record would
  // fail here.
  EXPECT_TRUE(Record(flute, simhost::kTagMultiMeasureRest, 30).empty());

  // The four cells are staff 2 in measures 10 and 11, staff -4 in measure 0, and staff 5 in
  // measure 1, where two entry lines share one cell.
  ASSERT_EQ(document.entries.size(), 4u);
  for (int16_t measure : {10, 11}) {
    const std::vector<EntryBytes>& cell = document.entries.at(CellKey{2, measure, 1});
    ASSERT_EQ(cell.size(), 3u);
    EXPECT_EQ(cell[0].size(), 146u);
    // The note count is the word at offset 14 of the 146-byte entry. The list 0 13 2 is dealt out
    // in order, one count per entry, and the whole list is used again for each measure of the
    // range.
    EXPECT_EQ(Word(cell[0], 14), 0);
    EXPECT_EQ(Word(cell[1], 14), 13);
    EXPECT_EQ(Word(cell[2], 14), 2);
  }
  EXPECT_TRUE(document.entries.at(CellKey{-4, 0, 0}).empty()) << "a frame without entries";
  // Repeated entry lines for one cell append to it in the order of the file. The first starts with
  // 00 01, the second has no bytes and becomes 146 zeros.
  const std::vector<EntryBytes>& raw = document.entries.at(CellKey{5, 1, 0});
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0].size(), 146u);
  EXPECT_EQ(raw[0][1], 1);
  EXPECT_EQ(raw[1], EntryBytes(146, 0));
}

TEST(DocumentFormat, DefaultsFillWhatALineLeavesOut) {
  // The escapes are doubled so that the reader, not the C++ compiler, decodes them. Each line here
  // leaves out its optional fields.
  const SimDocument document = ReadOne(
      "document 1\n"
      "part 0 \"Score\"\n"
      "part 2 \"\\u0424\\u043b\\u0435\\u0439\\u0442\\u0430\"\n"
      "page 4\n"
      "measure 1\n"
      "entries staff 1 measure 1 layer 0 count 2\n"
      "entries staff 1 measure 2 layer 0 count 2 notes 4\n");
  EXPECT_EQ(document.currentPartID, 0);
  EXPECT_EQ(document.maxLayers, 4);
  // Without a layers line there are four layers, each of them shown.
  EXPECT_EQ(document.shownLayers, std::vector<bool>(4, true));
  EXPECT_TRUE(document.staffSlots.empty());
  // Parts are indexed by their position in the file, not by ID: index 1 is part 2.
  const SimPart& part = document.parts.at(1);
  EXPECT_EQ(part.name, "??????") << "characters beyond Latin-1 have no 8-bit form";
  EXPECT_EQ(part.name16.size(), 6u);
  // The sort key at offset 2 defaults to the part's ID, here 2.
  EXPECT_EQ(Record(part, simhost::kTagPart, 2),
            (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Record(part, simhost::kTagPage, 4), std::vector<uint8_t>(22, 0));
  EXPECT_EQ(Record(part, simhost::kTagMeasure, 1), std::vector<uint8_t>(30, 0));
  EXPECT_EQ(Word(document.entries.at(CellKey{1, 1, 0}).at(1), 14), 1) << "one note an entry";
  // A single note count serves every entry of the cell, so the second entry has 4 notes too.
  // Otherwise the list needs one count per entry: 2 counts for 3 entries are refused, as the bad
  // inputs show.
  EXPECT_EQ(Word(document.entries.at(CellKey{1, 2, 0}).at(1), 14), 4);
}

TEST(DocumentFormat, TextsTakeUtf8AndEscapes) {
  const SimDocument document = ReadOne(
      "document 1\n"
      "part 0 \"Score\"\n"
      "part 1 \"Fl\xC3\xB6te \xF0\x9D\x84\x9E \\\\ \\ud834\" name8 \"Flo\\u00ffte\"\n"
      "part 2 \"\" no-part-record\n");
  const SimPart& flute = document.parts.at(1);
  EXPECT_EQ(flute.name16, u"Fl\u00F6te \U0001D11E \\ \xD834");
  EXPECT_EQ(flute.name, "Flo\xFFte");
  const SimPart& empty = document.parts.at(2);
  EXPECT_TRUE(empty.name.empty());
  EXPECT_TRUE(empty.name16.empty());
  EXPECT_TRUE(empty.records.empty()) << "no-part-record leaves the part without its record";
}

TEST(DocumentFormat, CommentsBlankLinesAndCarriageReturnsAreIgnored) {
  // The byte-order mark stands directly before a comment, and the blank line holds nothing but a
  // carriage return. A '#' starts a comment even right behind a number, but not inside double
  // quotes.
  const SimDocument document = ReadOne(
      "\xEF\xBB\xBF# a file saved with a byte-order mark and CR LF line ends\r\n"
      "document 1   # the number\r\n"
      "\r\n"
      "\t part 0 \"Score # not a comment\"\r\n"
      "page 1#no space before the comment\r\n");
  EXPECT_EQ(document.parts.at(0).name, "Score # not a comment");
  EXPECT_EQ(document.parts.at(0).records.count(RecordKey{simhost::kTagPage, 1, 0, 0}), 1u);
}

TEST(DocumentFormat, AFileCanHoldSeveralDocuments) {
  // The second document gives part 0 again, which is no duplicate: parts are counted per document.
  // Its current part line stands between the part and the page.
  const DocumentReadResult result = simhost::ReadDocumentText(
      "document 1\npart 0 \"Score\"\npart 1 \"Flute\"\n"
      "document 2\npart 0 \"Score\"\ncurrent part 0\npage 1\n",
      "two.simdoc");
  ASSERT_TRUE(result.Ok()) << result.error->Text();
  ASSERT_EQ(result.documents.size(), 2u);
  EXPECT_EQ(result.documents[0].number, 1);
  EXPECT_EQ(result.documents[0].parts.size(), 2u);
  EXPECT_EQ(result.documents[1].number, 2);
  EXPECT_EQ(result.documents[1].parts.size(), 1u);
  // The two records are the part record and page 1, so the page went to part 0 of the second
  // document and the current part line did not end that part.
  EXPECT_EQ(result.documents[1].parts[0].records.size(), 2u);

  const DocumentReadResult again =
      simhost::ReadDocumentText(simhost::WriteDocumentsText(result.documents), "again");
  ASSERT_TRUE(again.Ok()) << again.error->Text();
  ASSERT_EQ(again.documents.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(simhost::DescribeDifferences(result.documents[i], again.documents[i]), "");
}

// ---------------------------------------------------------------------------
// Round trips

TEST(DocumentFormat, RecordsTheTypedLinesCannotHoldRoundTripAsRecordLines) {
  // Each record below is one a typed line might lose or alter: a wrong size, an unusual key, or
  // bytes outside the named fields. The writer has to notice this and choose a form that keeps
  // every byte.
  SimDocument document;
  document.number = -2;
  document.currentPartID = 9;
  document.maxLayers = 25;
  // Two flags for 25 layers: the list must come back with its own length, not filled up to
  // maxLayers.
  document.shownLayers = {true, false};
  document.staffSlots = {{-1, 0}, {3, 7}};
  SimPart score;
  score.id = 0;
  score.name = "Score";
  score.name16 = u"Score";
  score.records[RecordKey{simhost::kTagPart, 0, 0, 0}] = std::vector<uint8_t>(12, 0);
  SimPart odd;
  odd.id = 9;
  odd.name = "Horn";  // differs from the UTF-16 name
  // The reader refuses a raw control character in a text, so the tab survives only if the writer
  // escapes it. The quotes need escaping too, or they would end the text early.
  odd.name16 = u"Cor \u00E0 \"pistons\"\t";
  odd.records[RecordKey{simhost::kTagPart, 9, 0, 0}] = std::vector<uint8_t>(10, 1);  // short
  odd.records[RecordKey{simhost::kTagPart, 4, 0, 0}] = std::vector<uint8_t>(12, 2);  // not its ID
  odd.records[RecordKey{simhost::kTagPage, 1, 1, 0}] = std::vector<uint8_t>(22, 3);  // an inci
  // One byte short of 22. Read back from a page line it would be padded to full size and no longer
  // match. Page 3 below is the ordinary case beside it.
  odd.records[RecordKey{simhost::kTagPage, 2, 0, 0}] = std::vector<uint8_t>(21, 4);
  odd.records[RecordKey{simhost::kTagPage, 3, 0, 0}] = std::vector<uint8_t>(22, 0);
  odd.records[RecordKey{simhost::kTagMeasure, 1, 0, 0}] = std::vector<uint8_t>(26, 5);
  odd.records[RecordKey{simhost::kTagMeasure, 2, 0, 0}] = std::vector<uint8_t>(30, 0xFF);
  // System 1 has a gap in its positions, system 2 an extra byte in a staff.
  std::vector<uint8_t> staff(24, 0);
  staff[0] = 4;
  // Positions on a system-staves line are counted from 0 without gaps, so positions 0 and 2
  // written that way would come back as 0 and 1.
  odd.records[RecordKey{simhost::kTagSystemStaff, 1, 0, 0}] = staff;
  odd.records[RecordKey{simhost::kTagSystemStaff, 1, 2, 0}] = staff;
  odd.records[RecordKey{simhost::kTagSystemStaff, 2, 0, 0}] = staff;
  // Changed after the three copies above were stored, so just position 1 of system 2 carries the
  // extra byte.
  staff[23] = 1;
  odd.records[RecordKey{simhost::kTagSystemStaff, 2, 1, 0}] = staff;
  odd.records[RecordKey{simhost::kTagSystemStaff, 0, 0, 5}] = std::vector<uint8_t>(24, 0);
  odd.records[RecordKey{simhost::kTagStaffPercent, 7, 4, 0}] = {75, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  odd.records[RecordKey{simhost::kTagStaffPercent, 7, 5, 1}] = std::vector<uint8_t>(10, 0);
  // The inci 0xFFFE is staff -2, and the bytes B5 FF are the word 0xFFB5, a percent of -75. Both
  // signs have to survive.
  odd.records[RecordKey{simhost::kTagStaffPercent, 8, 0xFFFE, 0}] = {0xB5, 0xFF, 0, 0, 0,
                                                                     0,    0,    0, 0, 0};
  odd.records[RecordKey{simhost::kTagFreezeSystem, 0, 0, 0}] = std::vector<uint8_t>(12, 0xEE);
  // The first word is 0 here, so the writer cannot leave it out: a rest line without 'word' would
  // come back with 300.
  odd.records[RecordKey{simhost::kTagMultiMeasureRest, 0xFFFF, 0, 0}] = std::vector<uint8_t>(24, 0);
  // The largest number, inci and third together with no bytes at all: an empty record must not
  // vanish.
  odd.records[RecordKey{0x01020304, 65535, 65535, 65535}] = {};
  odd.records[RecordKey{0x22415C42, 1, 0, 0}] = {1};  // a tag with '"' and '\'
  document.parts = {score, odd};
  EntryBytes entry(146, 0);
  entry[14] = 14;  // more notes than an entry holds
  // The braces copy the entry, so the changes below do not reach this cell. A notes field stops at
  // 13, so the count of 14 has to be written as bytes.
  document.entries[CellKey{1, 1, 0}] = {entry, EntryBytes(146, 0)};
  entry[14] = 2;
  // The last byte of the entry. A line with nothing but a note count would bring the entry back
  // with 0 here.
  entry[145] = 9;
  document.entries[CellKey{1, 2, 0}] = {entry};
  // A cell with no entries differs from a cell that is absent, and the key must still be there
  // after reading.
  document.entries[CellKey{1, 3, 0}] = {};
  // The lowest staff and the highest measure that int16_t holds, with a negative layer.
  document.entries[CellKey{-32768, 32767, -1}] = {EntryBytes(146, 0)};

  ExpectRoundTrip(document, "odd records");
}

TEST(DocumentFormat, GeneratedDocumentsRoundTrip) {
  // The remainders mix the settings: parts run through 1, 2, 3, 4, 0, staves per part through 2,
  // 3, 1, and even seeds have equal staff counts. Seeds 5 and 10 thus ask for no parts. The
  // settings are made anew for each seed, so hostile mode does not carry over to the next.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    simhost::GeneratorSettings settings;
    settings.parts = static_cast<int>(seed % 5);
    settings.stavesPerPart = 1 + static_cast<int>(seed % 3);
    settings.equalStaffCounts = seed % 2 == 0;
    ExpectRoundTrip(simhost::GenerateDocument(seed, settings), "seed " + std::to_string(seed));
    settings.hostile = true;
    ExpectRoundTrip(simhost::GenerateDocument(seed, settings),
                    "hostile seed " + std::to_string(seed));
  }
}

// ---------------------------------------------------------------------------
// Bad input: each gets an error naming the file and the line

struct BadInput {
  // Shown by SCOPED_TRACE, so that a failure inside the loop tells which input it came from.
  const char* kind;
  const char* text;
  // Lines count from 1, and blank and comment lines count too.
  int line;
  const char* message;  // a fragment of the expected message
};

#define SCORE "document 1\npart 0 \"Score\"\n"

// Duplicates are reported on the later line and name the earlier one, also when a range or a raw
// record line produced the same key. Faults that show only at the end of a document point back to
// their cause: the document line for missing parts, the current part line for an unknown part. The
// last input keeps each cell within its limits but asks for 65536 measures of 10 entries, 655360
// in all, against a limit of 200000.
const BadInput kBadInputs[] = {
    {"unknown keyword", SCORE "pages 1\n", 3, "unknown keyword 'pages'"},
    {"text instead of a keyword", SCORE "\"page\" 1\n", 3, "expected keyword, found a text"},
    {"line before the document", "page 1\ndocument 1\n", 1, "before the first 'document' line"},
    {"record before a part", "document 1\n# the score is missing\nmeasure 1\n", 3,
     "'measure' line before the first 'part' line of document 1"},
    {"first part is not the score", "document 1\npart 1 \"Flute\"\n", 2,
     "the first part of a document is the score, part 0; found part 1"},
    {"no parts", "document 4\n\n", 1, "document 4 has no parts"},
    {"no document", "# only a comment\n\n", 1, "holds no document"},
    {"duplicate document", SCORE "document 1\n", 3, "document 1 is already given on line 1"},
    {"duplicate part", SCORE "part 2 \"A\"\npart 2 \"B\"\n", 4,
     "part 2 is already given on line 3"},
    {"part ID that ends the chain", SCORE "part 65535 \"A\"\n", 3,
     "part ID 65535 is out of range (0 to 65534)"},
    {"current part that is not there", "document 1\ncurrent part 4\npart 0 \"Score\"\n", 2,
     "the current part 4 is not a part of document 1"},
    {"current part twice", SCORE "current part 0\ncurrent part 0\n", 4,
     "the current part is already given on line 3"},
    {"bad number", SCORE "system 1 first 1x\n", 3, "bad number '1x' for the first measure"},
    {"hex with a sign", SCORE "page -0x1\n", 3, "bad number '-0x1'"},
    {"number too large", SCORE "system 1 first 32768\n", 3,
     "first measure 32768 is out of range (-32768 to 32767)"},
    {"negative record number", SCORE "page -1\n", 3, "page number -1 is out of range (0 to 65535)"},
    {"huge number", SCORE "measure 99999999999999999999\n", 3, "is out of range"},
    {"missing field", SCORE "system 1 end 5\n", 3, "a 'system' line needs 'first'"},
    {"missing value", SCORE "system 1 first\n", 3, "missing first measure at the end of the line"},
    {"missing end of a rest", SCORE "rest 5 word 300\n", 3, "a 'rest' line needs 'end'"},
    {"missing end of a freeze record", SCORE "freeze 5\n", 3, "a 'freeze' line needs 'end'"},
    {"unknown field", SCORE "measure 1 width 5\n", 3,
     "unknown field 'width' on a 'measure' line (expected lead, flags, trailing1, trailing2 or "
     "bytes)"},
    {"field twice", SCORE "system 1 first 1 first 2\n", 3, "'first' is given twice"},
    {"left-over words", SCORE "current part 0 please\n", 3, "unexpected 'please' at the end"},
    {"range backwards", SCORE "measure 10..1\n", 3, "the range 10..1 runs backwards"},
    {"duplicate record", SCORE "page 1\n\npage 1\n", 5, "page 1 is already given on line 3"},
    {"duplicate inside a range", SCORE "measure 1..10\nmeasure 5 lead 3\n", 4,
     "measure 5 is already given on line 3"},
    {"duplicate through a record line", SCORE "system 2 first 1\nrecord \"SOSS\" 2 0\n", 4,
     "staff system 2 is already given on line 3"},
    {"duplicate staff position", SCORE "staff-list 1 2\nrecord \"SOIu\" 0 1\n", 4,
     "the staff at position 1 of the staff list is already given on line 3"},
    {"duplicate percent", SCORE "percent 80 system 1 staff 2\npercent 90 system 1 staff 2\n", 4,
     "the percent of staff 2 in system 1 is already given on line 3"},
    {"duplicate rest", SCORE "rest 3 end 5\nrest 3 end 6\n", 4,
     "the multimeasure rest 3 is already given on line 3"},
    {"duplicate part record", SCORE "record \"otpD\" 0 0\n", 3,
     "the part record 0 is already given on line 2"},
    {"too many bytes",
     SCORE "page 1 bytes 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16\n", 3,
     "a page record holds 22 bytes; 23 are given"},
    {"odd hex digits", SCORE "page 1 bytes 0a0\n", 3, "hex bytes come as pairs of digits: '0a0'"},
    {"not hex", SCORE "measure 1 bytes 0g\n", 3, "'0g' is not a hex byte"},
    {"bytes without bytes", SCORE "page 1 bytes\n", 3, "missing hex bytes after 'bytes'"},
    {"text without its end", SCORE "part 1 \"Flute\n", 3, "text without its closing '\"'"},
    {"unknown escape", SCORE "part 1 \"Fl\\xte\"\n", 3, "unknown escape '\\x'"},
    {"short escape", SCORE "part 1 \"\\u12\"\n", 3, "'\\u' needs four hex digits"},
    {"bad UTF-8", SCORE "part 1 \"Fl\xF6te\"\n", 3, "not valid UTF-8"},
    {"control character in a text", SCORE "part 1 \"a\tb\"\n", 3, "control character"},
    {"name without quotes", SCORE "part 1 Flute\n", 3,
     "expected part name in double quotes, found 'Flute'"},
    {"NUL in a name", SCORE "part 1 \"a\\u0000\"\n", 3, "a part name cannot hold \\u0000"},
    {"8-bit name beyond a byte", SCORE "part 1 \"A\" name8 \"\\u0100\"\n", 3,
     "the 8-bit name holds a character above \\u00ff"},
    {"no part record with a key", SCORE "part 1 \"A\" no-part-record key 4\n", 3,
     "'no-part-record' leaves no record"},
    {"staff list without staves", SCORE "staff-list\n", 3,
     "a 'staff-list' line needs at least one staff number"},
    {"system staves without the colon", SCORE "system-staves 1 1 2\n", 3,
     "expected ':' after the system number, found '1'"},
    {"percent without its system", SCORE "percent 80 staff 2\n", 3,
     "expected 'system' after the percent, found 'staff'"},
    {"slot without the arrow", SCORE "slot staff 3 5\n", 3,
     "expected '->' after the staff number, found '5'"},
    {"slot twice", SCORE "slot staff 3 -> 5\nslot staff 3 -> 6\n", 4,
     "the slot of staff 3 is already given on line 3"},
    {"layers twice", SCORE "layers 4\nlayers 3\n", 4, "the layers are already given on line 3"},
    {"shown value not 0 or 1", SCORE "layers 2 shown 1 2\n", 3,
     "shown value 2 is out of range (0 to 1)"},
    {"tag of three characters", SCORE "record \"SOP\" 1 0\n", 3, "four characters"},
    {"tag too large", SCORE "record 0x100000000 1 0\n", 3, "out of range (0 to 4294967295)"},
    {"entries without a count", SCORE "entries staff 1 measure 1 layer 0\n", 3,
     "an 'entries' line needs 'count'"},
    {"note count beyond an entry", SCORE "entries staff 1 measure 1 layer 0 count 1 notes 14\n", 3,
     "note count 14 is out of range (0 to 13)"},
    {"note counts that do not match", SCORE "entries staff 1 measure 1 layer 0 count 3 notes 1 2\n",
     3, "one per entry; 2 for 3 entries"},
    {"entry count beyond a frame", SCORE "entries staff 1 measure 1 layer 0 count 32768\n", 3,
     "entry count 32768 is out of range (0 to 32767)"},
    {"duplicate cell",
     SCORE "entries staff 1 measure 1..4 layer 0 count 1\n"
           "entries staff 1 measure 3 layer 0 count 2\n",
     4, "the entries of staff 1, measure 3, layer 0 are already given on line 3"},
    {"entry after entries",
     SCORE "entries staff 1 measure 2 layer 0 count 1\n"
           "entry staff 1 measure 2 layer 0\n",
     4, "the entries of staff 1, measure 2, layer 0 are already given on line 3"},
    {"entry beyond its size",
     SCORE "entry staff 1 measure 2 layer 0 bytes "
           "0000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000"
           "00000000000000000000000000000000000000\n",
     3, "a note entry holds 146 bytes; 147 are given"},
    {"too many entries", SCORE "entries staff 1 measure -32768..32767 layer 0 count 10\n", 3,
     "a document holds at most 200000 note entries"},
};

#undef SCORE

TEST(DocumentFormat, EachKindOfBadLineNamesFileAndLine) {
  for (const BadInput& bad : kBadInputs) {
    SCOPED_TRACE(bad.kind);
    const DocumentReadResult result = simhost::ReadDocumentText(bad.text, "bad.simdoc");
    // Fatal, because the lines below read through the error. It ends the whole test, so inputs
    // later in the table are not tried after one that was wrongly accepted.
    ASSERT_FALSE(result.Ok());
    // One bad line leaves no documents at all, not even those parts that were read before it.
    EXPECT_TRUE(result.documents.empty());
    EXPECT_EQ(result.error->file, "bad.simdoc");
    EXPECT_EQ(result.error->line, bad.line) << result.error->Text();
    EXPECT_NE(result.error->message.find(bad.message), std::string::npos) << result.error->Text();
    // The fragment above leaves room for longer messages, but the form "file:line: message" is
    // checked exactly.
    EXPECT_EQ(result.error->Text(),
              "bad.simdoc:" + std::to_string(bad.line) + ": " + result.error->message);
  }
}

TEST(DocumentFormat, FileErrorsNameThePath) {
  const std::string path = "document-format-test-bad.simdoc";
  {
    // Binary mode keeps the line ends as \n on every platform. The inner block closes the file, so
    // its text is written out before it is read.
    std::ofstream file(path, std::ios::binary);
    file << "document 1\npart 0 \"Score\"\n\nsystem 1 first 1 end x\n";
  }
  const DocumentReadResult bad = simhost::ReadDocumentFile(path);
  // Removed before the checks, so that a failed ASSERT does not leave the file in the working
  // directory.
  std::remove(path.c_str());
  ASSERT_FALSE(bad.Ok());
  EXPECT_EQ(bad.error->Text(), path + ":4: bad number 'x' for the end measure");

  const DocumentReadResult missing = simhost::ReadDocumentFile("no-such-file.simdoc");
  ASSERT_FALSE(missing.Ok());
  EXPECT_EQ(missing.error->line, 0);
  EXPECT_EQ(missing.error->Text(), "no-such-file.simdoc: cannot open the file");
}

}  // namespace
