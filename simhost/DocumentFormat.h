// The stand-in host's document files: a line-based text format for documents
// (parts, their layout records, note entries), its reader and its writer.
//
// One line per item; `#` starts a comment (outside quotes); blank lines are
// ignored. Numbers are decimal (`-5`) or hexadecimal (`0x0800`); `A..B` is a
// range of numbers. Texts are in double quotes, UTF-8, with the escapes \uXXXX
// (one UTF-16 code unit), \" and \\. Hex bytes are in memory order, two digits
// a byte, and fill the record from its start (the rest stays zero); the
// line's fields, given or at their defaults, are written over them. `bytes`,
// `notes` and `shown` take the rest of their line. The end measures of
// systems, freeze records and rests are the measure after the last one.
//
//   document 1                            a new document, with its number
//   current part 2                        the part shown (default: the score)
//   layers 4 shown 1 1 0 1                layer count, which layers are shown
//   slot staff 3 -> 5                     staff-to-slot mapping (default: same)
//   part 0 "Score"                        a part: ID, name; the score comes first
//   part 1 "Fl\u00f6te" key 4             key: sort key of its part record (default: ID)
//       name8 "..."  bytes ...  no-part-record    (8-bit name, record bytes, no record)
//     page 1..3 bytes 00 01 ...           page records (22 bytes, opaque)
//     system 1 first 1 end 9              staff system: first measure, end measure
//     staff-list 1 2                      the part's staves (system staves of record 0)
//     system-staves 1: 1 2                the staves of system 1, in order
//     percent 80 system 1 staff 2         a staff's percent in one system
//     measure 1..40 lead 12 flags 0x0800 trailing1 5 trailing2 -3
//     freeze 1 end 9 word 1               freeze record under the first measure
//     rest 5 end 9 word 300               multimeasure rest: first measure, end
//     record "SOPS" 7 0 third 0 bytes ... any record, bytes exactly as given
//   entries staff 2 measure 10..12 layer 0 count 3 notes 1 2 1
//   entry staff 2 measure 13 layer 1 bytes ...   one 146-byte entry, appended
//
// Record and entry lines after a `part` line belong to that part; document
// lines (current, layers, slot, entries, entry) may stand anywhere after the
// `document` line. Every record may be given once. docs/document-format.md
// describes each line in full.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simhost/Document.h"

namespace simhost {

struct FormatError {
  std::string file;
  int line = 0;  // from 1; 0 when the file itself could not be read
  std::string message;

  // "file:line: message", or "file: message" without a line.
  std::string Text() const;
};

struct DocumentReadResult {
  std::vector<SimDocument> documents;  // in file order; empty after an error
  std::optional<FormatError> error;    // the first error found

  bool Ok() const { return !error.has_value(); }
};

// Reads every document of a text; `nameForErrors` names it in error messages.
DocumentReadResult ReadDocumentText(const std::string& text,
                                    const std::string& nameForErrors) noexcept;
DocumentReadResult ReadDocumentFile(const std::string& path) noexcept;

// Writes a document so that reading the text gives it back unchanged.
// Records the typed lines cannot hold are written as `record` lines, entries
// as `entry` lines. Entries must be 146 bytes long; documents the reader would
// refuse (no score first, a current part that is not there) are written as
// they are.
std::string WriteDocumentText(const SimDocument& document);
std::string WriteDocumentsText(const std::vector<SimDocument>& documents);

}  // namespace simhost
