/*
 * Converts between a line-based text and SimDocument values, in both directions. For reading,
 * Tokenize splits a line, LineReader hands out its tokens with checks, and DocumentReader picks a
 * handler by the first word; handlers add to the latest document and its latest part, so the order
 * of lines matters. A problem is thrown as ParseError and ends up as the error of the result, with
 * no documents beside it. For writing, PartWriter prints records in the short line kinds where
 * they fit and as raw record lines otherwise. Both sides must agree on defaults.
 */
#include "simhost/DocumentFormat.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <utility>

namespace simhost {
namespace {

// Limit for the bytes of a 'record' line, which takes arbitrary tags and so has no fixed record
// size to check against.
constexpr size_t kGenericRecordLimit = 65535;

// Byte offsets of the words that have field names in the text. The reader stores the named values
// there, and the writer prints them by name and blanks them in the remaining bytes, so a changed
// offset affects both directions.
constexpr size_t kSystemFirstOffset = 8;
constexpr size_t kSystemEndOffset = 12;
constexpr size_t kMeasureLeadOffset = 0;
constexpr size_t kMeasureFlagsOffset = 20;
constexpr size_t kMeasureTrailing1Offset = 26;
constexpr size_t kMeasureTrailing2Offset = 28;
constexpr size_t kPartKeyOffset = 2;

// Values the writer leaves out and the reader fills in. Changing one changes what existing texts
// without the field mean.
constexpr uint16_t kDefaultFreezeWord = 1;
constexpr uint16_t kDefaultRestWord = 300;
constexpr int kDefaultNotesPerEntry = 1;
constexpr int64_t kMaxNotesPerEntry = 13;          // 10-byte notes from offset 16 of 146 bytes
constexpr int64_t kMaxEntriesPerCell = 32767;      // the frame's entry count is a signed word
constexpr int64_t kMaxPartID = 0xFFFE;             // 0xFFFF ends the host's part chain
constexpr size_t kMaxEntriesPerDocument = 200000;  // keeps a mistyped range from eating memory

constexpr int64_t kMinSigned = -32768;
constexpr int64_t kMaxSigned = 32767;
constexpr int64_t kMaxUnsigned = 65535;

// Low byte first: the bytes 2C 01 give 0x012C, which is 300. Nothing is checked here, so the
// caller must know that offset + 1 lies inside the vector.
uint16_t Get16(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Keeps the low 16 bits, so a negative value is stored in two's complement (-1 becomes FF FF) and
// Signed gets it back. Values from the text have passed a range check before they come here.
void Put16(std::vector<uint8_t>& bytes, size_t offset, int64_t value) {
  const uint16_t word = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<uint8_t>(word & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(word >> 8);
}

std::string Decimal(int64_t value) { return std::to_string(value); }

// ---------------------------------------------------------------------------
// Reading

// Thrown inside the reader only; ReadDocumentText turns it into a FormatError.
struct ParseError {
  int line;
  std::string message;
};

[[noreturn]] void Fail(int line, std::string message) {
  throw ParseError{line, std::move(message)};
}

struct Token {
  std::string word;  // as written; for a text, its source including the quotes
  // Tells a text from a bare word, so that "part" in quotes is not taken for the keyword. An empty
  // decoded text cannot serve as the sign, because "" is a legal token.
  bool quoted = false;
  std::u16string text;  // the decoded text of a quoted token
};

// Characters that end a bare word. A colon needs no blank before it: "2:" gives the words 2 and
// ":". The range dots and "->" are not listed, so "1..8" stays one word and the arrow needs blanks
// around it.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '#' || c == ':' || c == '"';
}

// Returns -1 for anything else. Decimal numbers use it too; ParseInteger then refuses digits at or
// above its base.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the UTF-16 form of the UTF-8 character at text[i] and steps past it.
bool AppendUtf8Character(const std::string& text, size_t& i, std::u16string& out) {
  // The high bits of the first byte tell how many continuation bytes follow. Position and output
  // are left untouched until the whole character has passed the checks, so a false return has
  // changed nothing.
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  uint32_t code = 0;
  size_t extra = 0;
  if (lead < 0x80) {
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    code = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    code = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    code = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // The last continuation byte sits at i + extra and must still be inside the line; this keeps the
  // loop below from reading past a cut-off character.
  if (i + extra >= text.size()) return false;
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (next & 0x3F);
  }
  // Smallest code that needs this many continuation bytes. It rejects overlong forms, such as C0
  // 80 for code 0; the same test refuses surrogates and codes above 0x10FFFF.
  static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return false;
  i += extra + 1;
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    // Codes above 0xFFFF become a surrogate pair. For 0x1F600 the rest is 0xF600; its upper ten
    // bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDC00 + 0x200 = 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
  return true;
}

// Splits a line into words, texts and colons; stops at a comment.
std::vector<Token> Tokenize(const std::string& line, int lineNumber) {
  // A '#' inside a text does not start a comment, because the branch for quotes consumes the line
  // up to the closing quote. "system-staves 2: 1 3" gives system-staves, 2, a colon, 1 and 3.
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == ':') {
      Token token;
      token.word = ":";
      tokens.push_back(token);
      ++i;
    } else if (c == '"') {
      Token token;
      token.quoted = true;
      // Remembers the opening quote, so that the source text cut out below includes both quotes.
      const size_t start = i++;
      for (;;) {
        if (i >= line.size()) Fail(lineNumber, "text without its closing '\"'");
        const char d = line[i];
        if (d == '"') {
          ++i;
          break;
        }
        if (d == '\\') {
          // A backslash at the very end of the line yields '\0' here and ends in the
          // unknown-escape error instead of a read past the line.
          const char e = i + 1 < line.size() ? line[i + 1] : '\0';
          if (e == '"' || e == '\\') {
            token.text.push_back(static_cast<char16_t>(e));
            i += 2;
          } else if (e == 'u') {
            uint32_t unit = 0;
            for (size_t k = 0; k < 4; ++k) {
              // A line that ends within the four digits counts as a bad digit, so a short escape
              // fails like a mistyped one.
              const int digit = i + 2 + k < line.size() ? HexDigit(line[i + 2 + k]) : -1;
              if (digit < 0) Fail(lineNumber, "'\\u' needs four hex digits");
              unit = unit * 16 + static_cast<uint32_t>(digit);
            }
            // The unit is taken as it stands, without pairing surrogates. Quote writes names unit
            // by unit in this form, so even a lone surrogate, which UTF-8 cannot carry, survives a
            // round trip.
            token.text.push_back(static_cast<char16_t>(unit));
            i += 6;
          } else {
            Fail(lineNumber, std::string("unknown escape '\\") +
                                 (e == '\0' ? std::string() : std::string(1, e)) +
                                 "' in a text (use \\\", \\\\ or \\uXXXX)");
          }
          continue;
        }
        // Without the cast, bytes from 0x80 on would be negative where char is signed, and UTF-8
        // text would be refused as control characters.
        if (static_cast<unsigned char>(d) < 0x20)
          Fail(lineNumber, "control character in a text; write it as \\uXXXX");
        if (!AppendUtf8Character(line, i, token.text))
          Fail(lineNumber, "a text that is not valid UTF-8");
      }
      token.word = line.substr(start, i - start);
      tokens.push_back(token);
    } else {
      // The branches above have dealt with the separators, so the character at start belongs to
      // the word and the loop moves on by at least one.
      const size_t start = i;
      while (i < line.size() && !IsSeparator(line[i])) ++i;
      Token token;
      token.word = line.substr(start, i - start);
      tokens.push_back(token);
    }
  }
  return tokens;
}

// Decimal or 0x-hexadecimal; values too long to matter come back as huge.
bool ParseInteger(const std::string& word, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && word[i] == '-') {
    negative = true;
    ++i;
  }
  // Hexadecimal takes no minus sign and needs a digit after the prefix: a bare "0x" stays decimal
  // and fails at the 'x'.
  int base = 10;
  if (!negative && word.size() > i + 2 && word[i] == '0' &&
      (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches an empty word and a lone minus. Range depends on this for halves left empty, as in
  // "3.." or "..5".
  if (i >= word.size()) return false;
  int64_t result = 0;
  for (; i < word.size(); ++i) {
    const int digit = HexDigit(word[i]);
    if (digit < 0 || digit >= base) return false;
    // Stops growing once the value reaches 2 to the 40th, so long input cannot overflow. By then
    // it exceeds the limits used in this reader, the largest being 0xFFFFFFFF, and fails the range
    // check. Later digits are still checked for validity.
    if (result < (int64_t{1} << 40)) result = result * base + digit;
  }
  value = negative ? -result : result;
  return true;
}

// "a 'system' line", "an 'entries' line".
std::string LineKind(const std::string& kind) {
  const bool vowel = !kind.empty() && std::string("aeiou").find(kind[0]) != std::string::npos;
  return std::string(vowel ? "an '" : "a '") + kind + "' line";
}

std::string Shown(const Token& token) { return token.quoted ? "a text" : "'" + token.word + "'"; }

// The tokens of one line, read from the left.
class LineReader {
 public:
  LineReader(std::vector<Token> tokens, int line) : tokens_(std::move(tokens)), line_(line) {}

  int Line() const { return line_; }
  bool AtEnd() const { return next_ >= tokens_.size(); }
  // The qualified call is needed: a plain Fail would find this member and call itself again.
  [[noreturn]] void Fail(const std::string& message) const { simhost::Fail(line_, message); }

  // The argument is a noun for the error message, such as "part ID". Both a missing token and a
  // quoted one are errors, so callers get a bare word or no return at all.
  std::string Word(const std::string& what) {
    if (AtEnd()) Fail("missing " + what + " at the end of the line");
    const Token& token = tokens_[next_++];
    if (token.quoted) Fail("expected " + what + ", found a text");
    return token.word;
  }

  // Consumes the token just when it matches. The second argument completes the message, as in
  // "missing ':' after the system number".
  void Expect(const std::string& word, const std::string& where) {
    if (AtEnd()) Fail("missing '" + word + "' " + where);
    const Token& token = tokens_[next_];
    if (token.quoted || token.word != word)
      Fail("expected '" + word + "' " + where + ", found " + Shown(token));
    ++next_;
  }

  int64_t Number(const std::string& what, int64_t low, int64_t high) {
    return Checked(Word(what), what, low, high);
  }

  // "A..B" or a single number A (as A..A).
  std::pair<int64_t, int64_t> Range(const std::string& what, int64_t low, int64_t high) {
    // Both ends are included: "2..5" gives {2, 5}. Each half is parsed by itself, so "0x10..0x12"
    // works too, and both are held to the limits, which bounds the loops that callers run over the
    // range.
    const std::string word = Word(what);
    const size_t dots = word.find("..");
    if (dots == std::string::npos) {
      const int64_t value = Checked(word, what, low, high);
      return {value, value};
    }
    const int64_t first = Checked(word.substr(0, dots), what, low, high);
    const int64_t last = Checked(word.substr(dots + 2), what, low, high);
    if (last < first) Fail("the range " + word + " runs backwards");
    return {first, last};
  }

  std::u16string Text(const std::string& what) {
    if (AtEnd()) Fail("missing " + what + " at the end of the line");
    const Token& token = tokens_[next_++];
    if (!token.quoted) Fail("expected " + what + " in double quotes, found '" + token.word + "'");
    return token.text;
  }

  // The next field name; each field of a line may be given once.
  std::string Field(const std::string& kind, const std::vector<std::string>& allowed) {
    // Unknown names are refused with the list of allowed ones, such as "first, end or bytes".
    // Names that pass go into seen_, which Has and Require consult once the field loop of a
    // handler is done.
    const std::string name = Word("field name");
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      std::string list;
      for (size_t i = 0; i < allowed.size(); ++i)
        list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + allowed[i];
      Fail("unknown field '" + name + "' on " + LineKind(kind) + " (expected " + list + ")");
    }
    if (!seen_.insert(name).second) Fail("'" + name + "' is given twice");
    return name;
  }

  bool Has(const std::string& field) const { return seen_.count(field) != 0; }
  bool NextIsText() const { return !AtEnd() && tokens_[next_].quoted; }

  void Require(const std::string& kind, const std::string& field) const {
    if (!Has(field)) Fail(LineKind(kind) + " needs '" + field + "'");
  }

  // The rest of the line as hex bytes, at most `limit` of them.
  std::vector<uint8_t> Bytes(const std::string& what, size_t limit) {
    if (AtEnd()) Fail("missing hex bytes after 'bytes'");
    // Takes everything up to the end of the line, so 'bytes' has to be the last field. Digits may
    // be grouped freely as long as each group is even: "0102 03" and "01 02 03" read alike, but a
    // 0x prefix is refused.
    std::vector<uint8_t> bytes;
    while (!AtEnd()) {
      const std::string word = Word("hex bytes");
      if (word.size() % 2 != 0) Fail("hex bytes come as pairs of digits: '" + word + "'");
      for (size_t i = 0; i < word.size(); i += 2) {
        const int high = HexDigit(word[i]);
        const int low = HexDigit(word[i + 1]);
        if (high < 0 || low < 0) Fail("'" + word.substr(i, 2) + "' is not a hex byte");
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
      }
    }
    // Checked after the loop so that the message can give the full number of bytes found.
    if (bytes.size() > limit)
      Fail(what + " holds " + Decimal(static_cast<int64_t>(limit)) + " bytes; " +
           Decimal(static_cast<int64_t>(bytes.size())) + " are given");
    return bytes;
  }

  // The rest of the line as numbers.
  std::vector<int64_t> Numbers(const std::string& what, int64_t low, int64_t high) {
    // Runs to the end of the line like Bytes: a word that is not a number is an error, not the end
    // of the list. The result may be empty, and the caller decides whether that is allowed.
    std::vector<int64_t> numbers;
    while (!AtEnd()) numbers.push_back(Number(what, low, high));
    return numbers;
  }

  // ReadLine calls this after the handler returns, so leftover words are reported and not silently
  // dropped.
  void End() const {
    if (!AtEnd()) Fail("unexpected " + Shown(tokens_[next_]) + " at the end of the line");
  }

 private:
  // The message quotes the number as written, so a hexadecimal value shows up in hexadecimal.
  int64_t Checked(const std::string& word, const std::string& what, int64_t low,
                  int64_t high) const {
    int64_t value = 0;
    if (!ParseInteger(word, value)) Fail("bad number '" + word + "' for the " + what);
    if (value < low || value > high)
      Fail(what + " " + word + " is out of range (" + Decimal(low) + " to " + Decimal(high) + ")");
    return value;
  }

  std::vector<Token> tokens_;
  size_t next_ = 0;
  int line_;
  std::set<std::string> seen_;
};

// Names a record in the words of the text format, for the message about duplicates. Tags without a
// line kind of their own are shown in the shape of a 'record' line.
std::string DescribeRecord(const RecordKey& key) {
  const std::string number = Decimal(key.number);
  switch (key.tag) {
    case kTagPage:
      return "page " + number;
    case kTagStaffSystem:
      return "staff system " + number;
    case kTagSystemStaff:
      // The staff list is stored as system number 0, hence the different wording for it.
      return "the staff at position " + Decimal(key.inci) +
             (key.number == 0 ? " of the staff list" : " of system " + number);
    case kTagStaffPercent:
      // The staff number sits in an unsigned address word; the cast turns 65535 back into staff
      // -1.
      return "the percent of staff " + Decimal(static_cast<int16_t>(key.inci)) + " in system " +
             number;
    case kTagMeasure:
      return "measure " + number;
    case kTagFreezeSystem:
      return "the freeze record " + number;
    case kTagMultiMeasureRest:
      return "the multimeasure rest " + number;
    case kTagPart:
      return "the part record " + number;
    default: {
      char tag[16];
      std::snprintf(tag, sizeof(tag), "0x%08X", static_cast<unsigned>(key.tag));
      return std::string("record ") + tag + " " + number + " " + Decimal(key.inci) + " " +
             Decimal(key.third);
    }
  }
}

std::string DescribeCell(const CellKey& cell) {
  return "the entries of staff " + Decimal(cell.staff) + ", measure " + Decimal(cell.measure) +
         ", layer " + Decimal(cell.layer);
}

// Builds up documents line by line. state_ belongs to the latest document and is replaced at the
// next 'document' line, while documentLines_ covers the whole text. Read moves the result out, so
// a reader serves for one text.
class DocumentReader {
 public:
  std::vector<SimDocument> Read(const std::string& text) {
    size_t start = 0;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first keyword.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    int lineNumber = 0;
    // The comparison includes the end of the text, so an empty text still counts as one empty line
    // and a last line without a newline is read. Setting start one past the end then stops the
    // loop. A '\r' before the newline is a blank to Tokenize.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      ++lineNumber;
      LineReader in(Tokenize(text.substr(start, end - start), lineNumber), lineNumber);
      if (!in.AtEnd()) ReadLine(in);
      start = end + 1;
    }
    if (documents_.empty()) Fail(1, "the file holds no document (it starts with 'document 1')");
    // Earlier documents are finished when the next 'document' line arrives; the last one has no
    // such line.
    FinishDocument();
    return std::move(documents_);
  }

 private:
  // The line that first filled a cell and whether it was an 'entries' line; CheckCell decides by
  // it whether further lines may add to the cell.
  struct CellOrigin {
    int line;
    bool fromEntriesLine;
  };

  // What is known about the document being read, for duplicates and checks.
  struct DocumentState {
    int line = 0;
    // Zero means that no such line has been seen, which works because line numbers start at 1. The
    // same holds for the next field.
    int currentLine = 0;
    int layersLine = 0;
    std::map<uint16_t, int> partLines;
    std::vector<std::map<RecordKey, int>> recordLines;  // per part
    std::map<int16_t, int> slotLines;
    std::map<CellKey, CellOrigin> cells;
    size_t entryCount = 0;
  };

  // Callers run this before they store anything, so an oversized request fails without using the
  // memory: 100 entries in measures 1..3000 would be 300000, above the limit of 200000.
  void CountEntries(const LineReader& in, int64_t more) {
    if (static_cast<int64_t>(state_.entryCount) + more >
        static_cast<int64_t>(kMaxEntriesPerDocument))
      in.Fail("a document holds at most " + Decimal(static_cast<int64_t>(kMaxEntriesPerDocument)) +
              " note entries");
    state_.entryCount += static_cast<size_t>(more);
  }

  void ReadLine(LineReader& in) {
    const std::string keyword = in.Word("keyword");
    typedef void (DocumentReader::*Handler)(LineReader&);
    struct Entry {
      const char* keyword;
      Handler handler;
      // Set for lines that add records to the latest part. They are refused until the document has
      // a part, since Part() takes the last element of the list.
      bool inPart;
    };
    static const Entry kLines[] = {
        {"document", &DocumentReader::ReadDocumentLine, false},
        {"current", &DocumentReader::ReadCurrent, false},
        {"layers", &DocumentReader::ReadLayers, false},
        {"slot", &DocumentReader::ReadSlot, false},
        {"part", &DocumentReader::ReadPart, false},
        {"entries", &DocumentReader::ReadEntries, false},
        {"entry", &DocumentReader::ReadEntry, false},
        {"page", &DocumentReader::ReadPage, true},
        {"system", &DocumentReader::ReadSystem, true},
        {"staff-list", &DocumentReader::ReadStaffList, true},
        {"system-staves", &DocumentReader::ReadSystemStaves, true},
        {"percent", &DocumentReader::ReadPercent, true},
        {"measure", &DocumentReader::ReadMeasure, true},
        {"freeze", &DocumentReader::ReadFreeze, true},
        {"rest", &DocumentReader::ReadRest, true},
        {"record", &DocumentReader::ReadRecord, true},
    };
    for (const Entry& entry : kLines) {
      if (keyword != entry.keyword) continue;
      // The 'document' line alone may come first; the other handlers call Document(), which needs
      // a non-empty list.
      if (keyword != "document" && documents_.empty())
        in.Fail("'" + keyword + "' line before the first 'document' line");
      if (entry.inPart && Document().parts.empty())
        in.Fail("'" + keyword + "' line before the first 'part' line of document " +
                Decimal(Document().number));
      (this->*entry.handler)(in);
      in.End();
      return;
    }
    in.Fail("unknown keyword '" + keyword + "'");
  }

  SimDocument& Document() { return documents_.back(); }
  SimPart& Part() { return Document().parts.back(); }

  // The address must be new within the part, whichever line kind gave the earlier record. So "page
  // 1..5" followed by "page 5" fails, and so does a raw 'record' line for an address that a 'page'
  // line has filled.
  void AddRecord(const LineReader& in, const RecordKey& key, std::vector<uint8_t> bytes) {
    std::map<RecordKey, int>& lines = state_.recordLines.back();
    const auto found = lines.find(key);
    if (found != lines.end())
      in.Fail(DescribeRecord(key) + " is already given on line " + Decimal(found->second));
    lines[key] = in.Line();
    Part().records[key] = std::move(bytes);
  }

  // Pads with zeros, which lets a text leave off trailing zero bytes. The given bytes must not be
  // longer than size, or resize would cut them; callers ensure that through the limit passed to
  // Bytes.
  static std::vector<uint8_t> Filled(const std::vector<uint8_t>& given, size_t size) {
    std::vector<uint8_t> bytes(given);
    bytes.resize(size, 0);
    return bytes;
  }

  // Checks that need the complete document. A 'current part' line may stand before the part it
  // names, so its target cannot be looked up when it is read.
  void FinishDocument() {
    const SimDocument& document = Document();
    if (document.parts.empty())
      Fail(state_.line, "document " + Decimal(document.number) +
                            " has no parts; its first part is the score, part 0");
    if (document.FindPart(document.currentPartID) == nullptr)
      Fail(state_.currentLine, "the current part " + Decimal(document.currentPartID) +
                                   " is not a part of document " + Decimal(document.number));
  }

  void ReadDocumentLine(LineReader& in) {
    const int16_t number =
        static_cast<int16_t>(in.Number("document number", kMinSigned, kMaxSigned));
    const auto found = documentLines_.find(number);
    if (found != documentLines_.end())
      in.Fail("document " + Decimal(number) + " is already given on line " +
              Decimal(found->second));
    // Must run before the new document is appended and state_ is reset, because the checks look at
    // the latest document and its lines.
    if (!documents_.empty()) FinishDocument();
    documentLines_[number] = in.Line();
    documents_.emplace_back();
    Document().number = number;
    // Starts from an empty chain whatever a fresh SimDocument holds, so that the rule about part 0
    // coming first applies to the parts given in the text.
    Document().parts.clear();
    state_ = DocumentState();
    state_.line = in.Line();
  }

  void ReadCurrent(LineReader& in) {
    in.Expect("part", "after 'current'");
    const int64_t id = in.Number("part ID", 0, kMaxPartID);
    if (state_.currentLine != 0)
      in.Fail("the current part is already given on line " + Decimal(state_.currentLine));
    state_.currentLine = in.Line();
    Document().currentPartID = static_cast<uint16_t>(id);
  }

  void ReadLayers(LineReader& in) {
    const int64_t count = in.Number("layer count", kMinSigned, kMaxSigned);
    // Without 'shown', each layer is shown. A negative count is accepted and gives an empty list;
    // the clamp keeps it from turning into a huge size.
    std::vector<bool> shown(static_cast<size_t>(std::max<int64_t>(count, 0)), true);
    if (!in.AtEnd()) {
      in.Field("layers", {"shown"});
      // An explicit list replaces the default completely and is stored with the length given,
      // whether or not that equals the count.
      shown.clear();
      for (int64_t value : in.Numbers("shown value", 0, 1)) shown.push_back(value != 0);
    }
    if (state_.layersLine != 0)
      in.Fail("the layers are already given on line " + Decimal(state_.layersLine));
    state_.layersLine = in.Line();
    Document().maxLayers = static_cast<int16_t>(count);
    Document().shownLayers = shown;
  }

  void ReadSlot(LineReader& in) {
    in.Expect("staff", "after 'slot'");
    const int16_t staff = static_cast<int16_t>(in.Number("staff number", kMinSigned, kMaxSigned));
    in.Expect("->", "after the staff number");
    const int16_t slot = static_cast<int16_t>(in.Number("slot", kMinSigned, kMaxSigned));
    const auto found = state_.slotLines.find(staff);
    if (found != state_.slotLines.end())
      in.Fail("the slot of staff " + Decimal(staff) + " is already given on line " +
              Decimal(found->second));
    state_.slotLines[staff] = in.Line();
    Document().staffSlots[staff] = slot;
  }

  static void CheckPartName(const LineReader& in, const std::u16string& name) {
    if (name.find(u'\0') != std::u16string::npos) in.Fail("a part name cannot hold \\u0000");
  }

  void ReadPart(LineReader& in) {
    const uint16_t id = static_cast<uint16_t>(in.Number("part ID", 0, kMaxPartID));
    const auto found = state_.partLines.find(id);
    if (found != state_.partLines.end())
      in.Fail("part " + Decimal(id) + " is already given on line " + Decimal(found->second));
    // The first part has to be part 0; afterwards part IDs may come in any order, and the chain
    // keeps the order of the lines.
    if (Document().parts.empty() && id != 0)
      in.Fail("the first part of a document is the score, part 0; found part " + Decimal(id));

    SimPart part;
    part.id = id;
    part.name16 = in.Text("part name");
    CheckPartName(in, part.name16);
    // Default 8-bit name: units below 0x100 keep their value and others become '?'. The writer
    // uses the same rule in Narrowed to decide whether 'name8' is needed, so the two must stay
    // alike.
    for (char16_t unit : part.name16)
      part.name.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');

    // Without 'key' the sort key is the part ID, and the writer leaves the key out when they are
    // equal.
    int64_t key = id;
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      const std::string field = in.Field("part", {"name8", "key", "bytes", "no-part-record"});
      if (field == "name8") {
        const std::u16string name8 = in.Text("8-bit name");
        CheckPartName(in, name8);
        part.name.clear();
        for (char16_t unit : name8) {
          if (unit > 0xFF) in.Fail("the 8-bit name holds a character above \\u00ff");
          part.name.push_back(static_cast<char>(unit));
        }
      } else if (field == "key") {
        key = in.Number("sort key", 0, kMaxUnsigned);
      } else if (field == "bytes") {
        bytes = in.Bytes("a part record", kPartRecordSize);
      }
    }
    if (in.Has("no-part-record") && (in.Has("key") || in.Has("bytes")))
      in.Fail("'no-part-record' leaves no record for 'key' or 'bytes'");

    state_.partLines[id] = in.Line();
    // One map of addresses per part, in step with the part list. Both must be extended before
    // AddRecord runs, since it works on the last element of each.
    state_.recordLines.emplace_back();
    Document().parts.push_back(part);
    if (!in.Has("no-part-record")) {
      std::vector<uint8_t> record = Filled(bytes, kPartRecordSize);
      // Written over the raw bytes, also when no 'key' is given. What 'bytes' holds at this offset
      // therefore has no effect.
      Put16(record, kPartKeyOffset, key);
      AddRecord(in, RecordKey{kTagPart, id, 0, 0}, record);
    }
  }

  void ReadPage(LineReader& in) {
    const std::pair<int64_t, int64_t> numbers = in.Range("page number", 0, kMaxUnsigned);
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      in.Field("page", {"bytes"});
      bytes = in.Bytes("a page record", kPageSize);
    }
    // The counter is wider than the record number on purpose: a 16-bit one would wrap from 65535
    // to 0 and the loop would not end. The records of the range share the same bytes.
    for (int64_t number = numbers.first; number <= numbers.second; ++number)
      AddRecord(in, RecordKey{kTagPage, static_cast<uint16_t>(number), 0, 0},
                Filled(bytes, kPageSize));
  }

  void ReadSystem(LineReader& in) {
    const int64_t number = in.Number("system number", 0, kMaxUnsigned);
    int64_t first = 0;
    int64_t end = 0;
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      const std::string field = in.Field("system", {"first", "end", "bytes"});
      if (field == "first") first = in.Number("first measure", kMinSigned, kMaxSigned);
      if (field == "end") end = in.Number("end measure", kMinSigned, kMaxSigned);
      if (field == "bytes") bytes = in.Bytes("a staff system record", kStaffSystemSize);
    }
    // The first measure is mandatory, while a missing end is stored as 0; the writer in turn
    // leaves out an end of 0.
    in.Require("system", "first");
    std::vector<uint8_t> record = Filled(bytes, kStaffSystemSize);
    // Both words are set after the raw bytes and win over them, even where 'end' was not given.
    Put16(record, kSystemFirstOffset, first);
    Put16(record, kSystemEndOffset, end);
    AddRecord(in, RecordKey{kTagStaffSystem, static_cast<uint16_t>(number), 0, 0}, record);
  }

  void AddStaves(LineReader& in, const std::string& kind, uint16_t system) {
    const std::vector<int64_t> staves = in.Numbers("staff number", kMinSigned, kMaxSigned);
    if (staves.empty()) in.Fail(LineKind(kind) + " needs at least one staff number");
    if (staves.size() > static_cast<size_t>(kMaxUnsigned))
      in.Fail("a system holds at most 65535 staves");
    // The position in the list becomes the second address word: "system-staves 2: 1 3" creates
    // record 2/0 with staff 1 and record 2/1 with staff 3.
    for (size_t position = 0; position < staves.size(); ++position) {
      std::vector<uint8_t> record(kSystemStaffSize, 0);
      Put16(record, 0, staves[position]);
      AddRecord(in, RecordKey{kTagSystemStaff, system, static_cast<uint16_t>(position), 0}, record);
    }
  }

  // The staff list is system 0, so "system-staves 0:" addresses the same records and giving both
  // in one part is a duplicate.
  void ReadStaffList(LineReader& in) { AddStaves(in, "staff-list", 0); }

  void ReadSystemStaves(LineReader& in) {
    const uint16_t system = static_cast<uint16_t>(in.Number("system number", 0, kMaxUnsigned));
    in.Expect(":", "after the system number");
    AddStaves(in, "system-staves", system);
  }

  void ReadPercent(LineReader& in) {
    const int64_t percent = in.Number("percent", kMinSigned, kMaxSigned);
    in.Expect("system", "after the percent");
    const int64_t system = in.Number("system number", 0, kMaxUnsigned);
    in.Expect("staff", "after the system number");
    const int64_t staff = in.Number("staff number", kMinSigned, kMaxSigned);
    // The staff number goes into the address and the record itself starts with the percent. A
    // negative staff is stored as its unsigned word: -2 becomes 65534.
    std::vector<uint8_t> record(kStaffPercentSize, 0);
    Put16(record, 0, percent);
    AddRecord(
        in,
        RecordKey{kTagStaffPercent, static_cast<uint16_t>(system), static_cast<uint16_t>(staff), 0},
        record);
  }

  void ReadMeasure(LineReader& in) {
    const std::pair<int64_t, int64_t> numbers = in.Range("measure number", 0, kMaxUnsigned);
    // Named fields are collected first and stored after the loop, because 'bytes' comes later on
    // the line and would otherwise wipe them out.
    std::vector<std::pair<size_t, int64_t>> words;
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      const std::string field =
          in.Field("measure", {"lead", "flags", "trailing1", "trailing2", "bytes"});
      if (field == "lead")
        words.emplace_back(kMeasureLeadOffset, in.Number("lead value", kMinSigned, kMaxSigned));
      if (field == "flags")
        words.emplace_back(kMeasureFlagsOffset, in.Number("flag word", 0, kMaxUnsigned));
      if (field == "trailing1")
        words.emplace_back(kMeasureTrailing1Offset,
                           in.Number("trailing value", kMinSigned, kMaxSigned));
      if (field == "trailing2")
        words.emplace_back(kMeasureTrailing2Offset,
                           in.Number("trailing value", kMinSigned, kMaxSigned));
      if (field == "bytes") bytes = in.Bytes("a measure record", kMeasureSize30);
    }
    std::vector<uint8_t> record = Filled(bytes, kMeasureSize30);
    // Just the fields given on the line are stored. Unlike in a system record, raw bytes at the
    // offset of an absent field therefore remain.
    for (const std::pair<size_t, int64_t>& word : words) Put16(record, word.first, word.second);
    for (int64_t number = numbers.first; number <= numbers.second; ++number)
      AddRecord(in, RecordKey{kTagMeasure, static_cast<uint16_t>(number), 0, 0}, record);
  }

  // freeze and rest: a record under a first measure holding an end measure and a word.
  void ReadEndRecord(LineReader& in, const std::string& kind, uint32_t tag, size_t size,
                     size_t endOffset, size_t wordOffset, uint16_t defaultWord) {
    const int64_t number = in.Number("first measure", 0, kMaxUnsigned);
    int64_t end = 0;
    int64_t word = defaultWord;
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      const std::string field = in.Field(kind, {"end", "word", "bytes"});
      if (field == "end") end = in.Number("end measure", kMinSigned, kMaxSigned);
      if (field == "word") word = in.Number("word", 0, kMaxUnsigned);
      if (field == "bytes") bytes = in.Bytes("a " + kind + " record", size);
    }
    in.Require(kind, "end");
    // The first measure is the record's address, not part of its bytes. End and word are stored
    // after the raw bytes, with the default word where none was given: "rest 5 end 9" puts 300 at
    // offset 0 and 9 at offset 2 of record 5.
    std::vector<uint8_t> record = Filled(bytes, size);
    Put16(record, endOffset, end);
    Put16(record, wordOffset, word);
    AddRecord(in, RecordKey{tag, static_cast<uint16_t>(number), 0, 0}, record);
  }

  void ReadFreeze(LineReader& in) {
    // End and word swap places between the two kinds: a freeze record has its end at offset 0 and
    // the word at 2, a rest the other way round.
    ReadEndRecord(in, "freeze", kTagFreezeSystem, kFreezeSystemSize, 0, 2, kDefaultFreezeWord);
  }

  void ReadRest(LineReader& in) {
    ReadEndRecord(in, "rest", kTagMultiMeasureRest, kMultiMeasureRestSize, 2, 0, kDefaultRestWord);
  }

  void ReadRecord(LineReader& in) {
    uint32_t tag = 0;
    if (in.AtEnd()) in.Fail("missing tag at the end of the line");
    if (in.NextIsText()) {
      const std::u16string text = in.Text("tag");
      if (text.size() != 4) in.Fail("a tag in quotes has four characters");
      for (char16_t unit : text) {
        if (unit > 0xFF) in.Fail("a tag in quotes holds characters up to \\u00ff");
        // The first character becomes the most significant byte: "dtLP" gives 0x64744C50, the same
        // tag as that number written without quotes.
        tag = (tag << 8) | unit;
      }
    } else {
      tag = static_cast<uint32_t>(in.Number("tag", 0, 0xFFFFFFFFLL));
    }
    RecordKey key;
    key.tag = tag;
    key.number = static_cast<uint16_t>(in.Number("record number", 0, kMaxUnsigned));
    key.inci = static_cast<uint16_t>(in.Number("inci", 0, kMaxUnsigned));
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      const std::string field = in.Field("record", {"third", "bytes"});
      if (field == "third")
        key.third = static_cast<uint16_t>(in.Number("third address word", 0, kMaxUnsigned));
      if (field == "bytes") bytes = in.Bytes("a record", kGenericRecordLimit);
    }
    // Stored at exactly the length given, without padding, so that records of an unusual size can
    // be expressed; without 'bytes' the record is empty.
    AddRecord(in, key, bytes);
  }

  // A cell is filled either by one 'entries' line or by a series of 'entry' lines. Several 'entry'
  // lines add up, but a second 'entries' line or a mix of the two kinds is refused.
  void CheckCell(const LineReader& in, const CellKey& cell, bool fromEntriesLine) {
    const auto found = state_.cells.find(cell);
    if (found == state_.cells.end()) {
      state_.cells[cell] = CellOrigin{in.Line(), fromEntriesLine};
    } else if (fromEntriesLine || found->second.fromEntriesLine) {
      in.Fail(DescribeCell(cell) + " are already given on line " + Decimal(found->second.line));
    }
  }

  void ReadEntries(LineReader& in) {
    std::pair<int64_t, int64_t> measures{0, 0};
    int64_t staff = 0;
    int64_t layer = 0;
    int64_t count = 0;
    std::vector<int64_t> notes;
    while (!in.AtEnd()) {
      const std::string field =
          in.Field("entries", {"staff", "measure", "layer", "count", "notes"});
      if (field == "staff") staff = in.Number("staff number", kMinSigned, kMaxSigned);
      if (field == "measure") measures = in.Range("measure number", kMinSigned, kMaxSigned);
      if (field == "layer") layer = in.Number("layer", kMinSigned, kMaxSigned);
      if (field == "count") count = in.Number("entry count", 0, kMaxEntriesPerCell);
      if (field == "notes") notes = in.Numbers("note count", 0, kMaxNotesPerEntry);
    }
    for (const char* field : {"staff", "measure", "layer", "count"}) in.Require("entries", field);
    // For a count of 3, "notes 2" gives each entry two notes and "notes 1 2 3" gives them one by
    // one; two numbers would be an error.
    if (in.Has("notes") && notes.size() != 1 && notes.size() != static_cast<size_t>(count))
      in.Fail("'notes' gives one note count for all entries or one per entry; " +
              Decimal(static_cast<int64_t>(notes.size())) + " for " + Decimal(count) + " entries");
    if (notes.empty()) notes.push_back(kDefaultNotesPerEntry);
    // Comes before the entries are built, so that a mistyped count or range is caught early.
    CountEntries(in, count * (measures.second - measures.first + 1));

    std::vector<EntryBytes> entries;
    for (int64_t k = 0; k < count; ++k) {
      EntryBytes entry(kEntrySize, 0);
      // The rest of the entry stays zero. PlainNoteCounts accepts this same shape when the writer
      // looks for cells it can put on an 'entries' line.
      Put16(entry, kEntryNoteCount, notes[notes.size() == 1 ? 0 : static_cast<size_t>(k)]);
      entries.push_back(entry);
    }
    for (int64_t measure = measures.first; measure <= measures.second; ++measure) {
      const CellKey cell{static_cast<int16_t>(staff), static_cast<int16_t>(measure),
                         static_cast<int16_t>(layer)};
      CheckCell(in, cell, true);
      // With a count of 0 the cell is still created, with an empty list; a comparison of documents
      // tells it from a cell that is absent.
      Document().entries[cell] = entries;
    }
  }

  void ReadEntry(LineReader& in) {
    int64_t staff = 0;
    int64_t measure = 0;
    int64_t layer = 0;
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
      const std::string field = in.Field("entry", {"staff", "measure", "layer", "bytes"});
      if (field == "staff") staff = in.Number("staff number", kMinSigned, kMaxSigned);
      if (field == "measure") measure = in.Number("measure number", kMinSigned, kMaxSigned);
      if (field == "layer") layer = in.Number("layer", kMinSigned, kMaxSigned);
      if (field == "bytes") bytes = in.Bytes("a note entry", kEntrySize);
    }
    for (const char* field : {"staff", "measure", "layer"}) in.Require("entry", field);
    const CellKey cell{static_cast<int16_t>(staff), static_cast<int16_t>(measure),
                       static_cast<int16_t>(layer)};
    CheckCell(in, cell, false);
    CountEntries(in, 1);
    // The first line of a cell creates its list and later ones append, so the order of the lines
    // is the order of the entries.
    std::vector<EntryBytes>& entries = Document().entries[cell];
    if (static_cast<int64_t>(entries.size()) >= kMaxEntriesPerCell)
      in.Fail(DescribeCell(cell) + " are more than a frame holds (32767)");
    entries.push_back(Filled(bytes, kEntrySize));
  }

  std::vector<SimDocument> documents_;
  std::map<int16_t, int> documentLines_;
  DocumentState state_;
};

// ---------------------------------------------------------------------------
// Writing

std::string Quote(const std::u16string& text) {
  std::string out = "\"";
  for (char16_t unit : text) {
    if (unit == u'"' || unit == u'\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit <= 0x7E) {
      out += static_cast<char>(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(unit));
      out += escape;
    }
  }
  return out + "\"";
}

std::u16string Widen(const std::string& bytes) {
  std::u16string text;
  // The cast keeps bytes from 0x80 on at 0x80 to 0xFF where char is signed. The reader of 'name8'
  // turns these units back into the same bytes.
  for (char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
  return text;
}

// Must follow the rule by which ReadPart derives the 8-bit name, or the writer would leave out a
// 'name8' that is needed.
std::string Narrowed(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) bytes.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  return bytes;
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  // The 0x prefix makes ParseInteger read the result as hexadecimal.
  std::snprintf(text, sizeof(text), "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// " bytes .." with the bytes up to the last non-zero one; "" when all are zero.
std::string TrimmedBytes(const std::vector<uint8_t>& bytes) {
  // The reader pads with zeros again, so 01 00 02 00 00 is written as "bytes 01 00 02". The length
  // is lost, which limits this to records whose size follows from the line kind.
  size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == 0) --length;
  if (length == 0) return "";
  std::string out = " bytes";
  for (size_t i = 0; i < length; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof(pair), " %02x", bytes[i]);
    out += pair;
  }
  return out;
}

// Used for 'record' lines, where trailing zeros have to stay because the number of bytes sets the
// record's size.
std::string AllBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "";
  std::string out = " bytes";
  for (uint8_t byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof(pair), " %02x", byte);
    out += pair;
  }
  return out;
}

std::string Signed(const std::vector<uint8_t>& bytes, size_t offset) {
  return Decimal(static_cast<int16_t>(Get16(bytes, offset)));
}

// Works on a copy and blanks the words that were printed by name, so that they do not appear a
// second time among the bytes.
std::vector<uint8_t> Without(std::vector<uint8_t> bytes, std::initializer_list<size_t> words) {
  for (size_t offset : words) Put16(bytes, offset, 0);
  return bytes;
}

// Writes one part. written_ collects the addresses already printed, and WriteRemaining prints the
// others; a method that prints a record without noting it would produce it twice, and the reader
// would refuse the duplicate. Part and output are held by reference and must outlive the writer.
class PartWriter {
 public:
  PartWriter(const SimPart& part, std::string& out) : part_(part), out_(out) {}

  void Write() {
    // Comes first because the reader attaches the lines that follow to the latest part.
    WritePartLine();
    WriteRuns(kTagPage, kPageSize, "page",
              [](const std::vector<uint8_t>& bytes) { return TrimmedBytes(bytes); });
    WriteEach(kTagStaffSystem, kStaffSystemSize,
              [](uint16_t number, const std::vector<uint8_t>& b) {
                std::string line =
                    "system " + Decimal(number) + " first " + Signed(b, kSystemFirstOffset);
                if (Get16(b, kSystemEndOffset) != 0) line += " end " + Signed(b, kSystemEndOffset);
                return line + TrimmedBytes(Without(b, {kSystemFirstOffset, kSystemEndOffset}));
              });
    WriteSystemStaves();
    WriteRuns(kTagMeasure, kMeasureSize30, "measure", [](const std::vector<uint8_t>& b) {
      // Zero words are left out, since the reader starts from zeros.
      std::string fields;
      if (Get16(b, kMeasureLeadOffset) != 0) fields += " lead " + Signed(b, kMeasureLeadOffset);
      if (Get16(b, kMeasureFlagsOffset) != 0)
        fields += " flags " + Hex(Get16(b, kMeasureFlagsOffset), 4);
      if (Get16(b, kMeasureTrailing1Offset) != 0)
        fields += " trailing1 " + Signed(b, kMeasureTrailing1Offset);
      if (Get16(b, kMeasureTrailing2Offset) != 0)
        fields += " trailing2 " + Signed(b, kMeasureTrailing2Offset);
      return fields + TrimmedBytes(Without(b, {kMeasureLeadOffset, kMeasureFlagsOffset,
                                               kMeasureTrailing1Offset, kMeasureTrailing2Offset}));
    });
    WriteEach(kTagFreezeSystem, kFreezeSystemSize,
              [](uint16_t number, const std::vector<uint8_t>& b) {
                std::string line = "freeze " + Decimal(number) + " end " + Signed(b, 0);
                if (Get16(b, 2) != kDefaultFreezeWord) line += " word " + Decimal(Get16(b, 2));
                return line + TrimmedBytes(Without(b, {0, 2}));
              });
    WriteEach(kTagMultiMeasureRest, kMultiMeasureRestSize,
              [](uint16_t number, const std::vector<uint8_t>& b) {
                std::string line = "rest " + Decimal(number) + " end " + Signed(b, 2);
                if (Get16(b, 0) != kDefaultRestWord) line += " word " + Decimal(Get16(b, 0));
                return line + TrimmedBytes(Without(b, {0, 2}));
              });
    // Has to come last, when the other methods have noted what they printed.
    WriteRemaining();
  }

 private:
  // The short lines have no place for the second and third address word or for a length. A record
  // that needs one of these goes to WriteRemaining.
  static bool IsPlain(const RecordKey& key, const std::vector<uint8_t>& bytes, size_t size) {
    return key.inci == 0 && key.third == 0 && bytes.size() == size;
  }

  // The records of a tag with a one-word address and the record's usual size.
  std::vector<std::pair<uint16_t, const std::vector<uint8_t>*>> Plain(uint32_t tag, size_t size) {
    std::vector<std::pair<uint16_t, const std::vector<uint8_t>*>> found;
    // Relies on the map being sorted by tag first, so that the records of a tag lie together from
    // this point on.
    for (auto it = part_.records.lower_bound(RecordKey{tag, 0, 0, 0});
         it != part_.records.end() && it->first.tag == tag; ++it) {
      if (!IsPlain(it->first, it->second, size)) continue;
      found.emplace_back(it->first.number, &it->second);
      // Noted here, before anything is printed, so the caller must write out each record it
      // receives.
      written_.insert(it->first);
    }
    return found;
  }

  void WritePartLine() {
    out_ += "part " + Decimal(part_.id) + " " + Quote(part_.name16);
    // Printed when the 8-bit name is not what the reader would derive from the UTF-16 name.
    if (Narrowed(part_.name16) != part_.name) out_ += " name8 " + Quote(Widen(part_.name));
    const RecordKey key{kTagPart, part_.id, 0, 0};
    const auto record = part_.records.find(key);
    if (record != part_.records.end() && record->second.size() == kPartRecordSize) {
      const uint16_t sortKey = Get16(record->second, kPartKeyOffset);
      if (sortKey != part_.id) out_ += " key " + Decimal(sortKey);
      out_ += TrimmedBytes(Without(record->second, {kPartKeyOffset}));
      written_.insert(key);
    } else {
      // Also covers a part record of another size. That one follows as a 'record' line, which the
      // reader accepts because this word keeps it from creating a part record itself.
      out_ += " no-part-record";
    }
    out_ += "\n";
  }

  // One line per run of consecutive numbers with the same bytes.
  template <class Fields>
  void WriteRuns(uint32_t tag, size_t size, const char* keyword, Fields fields) {
    const auto records = Plain(tag, size);
    for (size_t first = 0; first < records.size();) {
      size_t last = first;
      // Pages 1, 2, 3 and 5 with equal bytes become "page 1..3" and "page 5". The addition is done
      // in int, so 65535 is not followed by 0.
      while (last + 1 < records.size() && records[last + 1].first == records[last].first + 1 &&
             *records[last + 1].second == *records[first].second)
        ++last;
      out_ += std::string(keyword) + " " + Decimal(records[first].first);
      if (last != first) out_ += ".." + Decimal(records[last].first);
      out_ += fields(*records[first].second) + "\n";
      first = last + 1;
    }
  }

  template <class Line>
  void WriteEach(uint32_t tag, size_t size, Line line) {
    for (const auto& record : Plain(tag, size)) out_ += line(record.first, *record.second) + "\n";
  }

  // Staff lists as one line per system when their positions run 0, 1, 2 ...
  // and their records hold nothing beside the staff number; percents after.
  void WriteSystemStaves() {
    std::map<uint16_t, std::vector<std::pair<RecordKey, const std::vector<uint8_t>*>>> systems;
    // Also holds systems that have percent records but no staves, so that their percents are
    // visited below.
    std::set<uint16_t> numbers;
    for (const auto& record : part_.records) {
      if (record.first.tag == kTagSystemStaff && record.first.third == 0) {
        systems[record.first.number].emplace_back(record.first, &record.second);
        numbers.insert(record.first.number);
      }
      if (record.first.tag == kTagStaffPercent) numbers.insert(record.first.number);
    }
    for (uint16_t number : numbers) {
      // For a system with percents alone this is an empty list, and no staff line is written.
      const auto& staves = systems[number];
      bool regular = !staves.empty();
      for (size_t position = 0; position < staves.size() && regular; ++position) {
        const std::vector<uint8_t>& bytes = *staves[position].second;
        // Positions 0, 1, 3 are not regular: the third record has 3 where 2 is expected, and the
        // line has no way to show a gap. The size is tested first, so that skipping two bytes
        // stays inside the record. Irregular systems come out as 'record' lines.
        regular = staves[position].first.inci == position && bytes.size() == kSystemStaffSize &&
                  std::all_of(bytes.begin() + 2, bytes.end(), [](uint8_t b) { return b == 0; });
      }
      if (regular) {
        out_ += number == 0 ? "staff-list" : "system-staves " + Decimal(number) + ":";
        for (const auto& staff : staves) {
          out_ += " " + Signed(*staff.second, 0);
          written_.insert(staff.first);
        }
        out_ += "\n";
      }
      for (auto it = part_.records.lower_bound(RecordKey{kTagStaffPercent, number, 0, 0});
           it != part_.records.end() && it->first.tag == kTagStaffPercent &&
           it->first.number == number;
           ++it) {
        const std::vector<uint8_t>& bytes = it->second;
        // A percent record with a third address word, another size or further contents does not
        // fit the line; it is left unmarked for WriteRemaining.
        if (it->first.third != 0 || bytes.size() != kStaffPercentSize ||
            !std::all_of(bytes.begin() + 2, bytes.end(), [](uint8_t b) { return b == 0; }))
          continue;
        out_ += "percent " + Signed(bytes, 0) + " system " + Decimal(number) + " staff " +
                Decimal(static_cast<int16_t>(it->first.inci)) + "\n";
        written_.insert(it->first);
      }
    }
  }

  void WriteRemaining() {
    for (const auto& record : part_.records) {
      if (written_.count(record.first) != 0) continue;
      const RecordKey& key = record.first;
      std::string tag;
      bool printable = true;
      for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((key.tag >> shift) & 0xFF);
        // Quote and backslash rule out the quoted form because this line does not escape them;
        // such a tag is written as a hexadecimal number instead.
        printable = printable && c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
        tag += c;
      }
      out_ += "record " + (printable ? "\"" + tag + "\"" : Hex(key.tag, 8)) + " " +
              Decimal(key.number) + " " + Decimal(key.inci);
      if (key.third != 0) out_ += " third " + Decimal(key.third);
      out_ += AllBytes(record.second) + "\n";
    }
  }

  const SimPart& part_;
  std::string& out_;
  std::set<RecordKey> written_;
};

// Note counts of a cell's entries when each entry holds nothing else.
bool PlainNoteCounts(const std::vector<EntryBytes>& entries, std::vector<int>& counts) {
  // Accepts what an 'entries' line can produce: the usual size, zeros outside the note count, and
  // a count the reader allows. After a false return the counts are incomplete and must not be
  // used. An empty cell passes with no counts.
  counts.clear();
  for (const EntryBytes& entry : entries) {
    if (entry.size() != kEntrySize) return false;
    for (size_t i = 0; i < entry.size(); ++i)
      if (entry[i] != 0 && i != kEntryNoteCount && i != kEntryNoteCount + 1) return false;
    const int notes = static_cast<int16_t>(Get16(entry, kEntryNoteCount));
    if (notes < 0 || notes > kMaxNotesPerEntry) return false;
    counts.push_back(notes);
  }
  return true;
}

void WriteEntries(const SimDocument& document, std::string& out) {
  std::vector<std::pair<CellKey, const std::vector<EntryBytes>*>> cells;
  for (const auto& cell : document.entries) cells.emplace_back(cell.first, &cell.second);
  // By staff and layer, then measure, so that runs of measures come together.
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.staff, a.first.layer, a.first.measure) <
           std::tie(b.first.staff, b.first.layer, b.first.measure);
  });
  if (!cells.empty()) out += "\n# note entries\n";
  std::vector<int> counts;
  for (size_t first = 0; first < cells.size();) {
    const CellKey& cell = cells[first].first;
    const std::vector<EntryBytes>& entries = *cells[first].second;
    const std::string where = "staff " + Decimal(cell.staff) + " measure ";
    const std::string layer = " layer " + Decimal(cell.layer);
    // One entry that does not fit turns the whole cell into 'entry' lines, since the reader
    // refuses a cell given in both forms.
    if (!PlainNoteCounts(entries, counts)) {
      for (const EntryBytes& entry : entries)
        out += "entry " + where + Decimal(cell.measure) + layer + TrimmedBytes(entry) + "\n";
      ++first;
      continue;
    }
    // Extends the run while staff and layer stay the same, the measure goes up by one and the
    // entries are equal byte for byte. The counts of the first cell therefore hold for the whole
    // run.
    size_t last = first;
    while (last + 1 < cells.size()) {
      const CellKey& next = cells[last + 1].first;
      if (next.staff != cell.staff || next.layer != cell.layer ||
          next.measure != cells[last].first.measure + 1 || *cells[last + 1].second != entries)
        break;
      ++last;
    }
    out += "entries " + where + Decimal(cell.measure);
    if (last != first) out += ".." + Decimal(cells[last].first.measure);
    out += layer + " count " + Decimal(static_cast<int64_t>(entries.size()));
    const bool allSame = std::all_of(counts.begin(), counts.end(),
                                     [&](int count) { return count == counts.front(); });
    // One note per entry is the reader's default and is left out. Counts 2, 2, 2 shorten to "notes
    // 2", while 1, 2 are written in full. The test for an empty list protects front().
    if (!counts.empty() && !(allSame && counts.front() == kDefaultNotesPerEntry)) {
      out += " notes";
      for (size_t k = 0; k < (allSame ? 1 : counts.size()); ++k) out += " " + Decimal(counts[k]);
    }
    out += "\n";
    first = last + 1;
  }
}

}  // namespace

std::string FormatError::Text() const {
  if (line <= 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

DocumentReadResult ReadDocumentText(const std::string& text,
                                    const std::string& nameForErrors) noexcept {
  DocumentReadResult result;
  try {
    // The inner handlers build message strings and can run out of memory themselves. The outer try
    // catches that, because an exception leaving this noexcept function would end the program.
    try {
      DocumentReader reader;
      result.documents = reader.Read(text);
    } catch (const ParseError& error) {
      // ParseError is not derived from std::exception, so it needs its own handler. Clearing the
      // documents keeps an error from coming with a partial result.
      result.documents.clear();
      result.error = FormatError{nameForErrors, error.line, error.message};
    } catch (const std::bad_alloc&) {
      result.documents.clear();
      result.error = FormatError{nameForErrors, 0, "out of memory"};
    } catch (const std::exception& error) {
      result.documents.clear();
      result.error = FormatError{nameForErrors, 0, std::string("internal error: ") + error.what()};
    }
  } catch (...) {
    // Building the error itself failed: leave a result that still says so.
    result.documents.clear();
    result.error.emplace();
  }
  return result;
}

DocumentReadResult ReadDocumentFile(const std::string& path) noexcept {
  try {
    // Binary mode passes line endings and bytes on unchanged; Tokenize deals with the '\r' itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      DocumentReadResult result;
      result.error = FormatError{path, 0, "cannot open the file"};
      return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Just a real read error counts here. Copying an empty file sets a failure flag on the string
    // stream instead, and the empty text is then reported as holding no document.
    if (file.bad()) {
      DocumentReadResult result;
      result.error = FormatError{path, 0, "cannot read the file"};
      return result;
    }
    return ReadDocumentText(text.str(), path);
  } catch (...) {
    DocumentReadResult result;
    result.error.emplace();
    return result;
  }
}

std::string WriteDocumentText(const SimDocument& document) {
  std::string out = "document " + Decimal(document.number) + "\n";
  out += "current part " + Decimal(document.currentPartID) + "\n";
  const std::vector<bool> allShown(static_cast<size_t>(std::max<int>(document.maxLayers, 0)), true);
  // Four layers, all shown, are left out. The reader sets layers just on a 'layers' line, so a
  // fresh SimDocument has to start with these values for the text to read back the same.
  if (document.maxLayers != 4 || document.shownLayers != allShown) {
    out += "layers " + Decimal(document.maxLayers);
    if (document.shownLayers != allShown) {
      out += " shown";
      for (bool shown : document.shownLayers) out += shown ? " 1" : " 0";
    }
    out += "\n";
  }
  for (const auto& slot : document.staffSlots)
    out += "slot staff " + Decimal(slot.first) + " -> " + Decimal(slot.second) + "\n";
  for (const SimPart& part : document.parts) {
    out += "\n";
    PartWriter(part, out).Write();
  }
  // Entries belong to the document and not to a part, so they follow once, after the parts.
  WriteEntries(document, out);
  return out;
}

std::string WriteDocumentsText(const std::vector<SimDocument>& documents) {
  std::string out;
  for (size_t i = 0; i < documents.size(); ++i) {
    // The blank line is for readers of the text; it is the 'document' line that starts a new
    // document.
    if (i != 0) out += "\n";
    out += WriteDocumentText(documents[i]);
  }
  return out;
}

}  // namespace simhost
