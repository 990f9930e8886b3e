/*
 * Loads a document file into the host; a read error or an empty file returns before Open runs, so
 * the host's documents stay untouched.
 */
#include "simhost/app/DocumentFile.h"

#include "simhost/DocumentFormat.h"
#include "simhost/SimHost.h"

namespace simhost {

bool OpenDocumentFile(const std::string& path, std::string& error) {
  DocumentReadResult read = ReadDocumentFile(path);
  if (!read.Ok()) {
    error = read.error->Text();
    return false;
  }
  if (read.documents.empty()) {
    error = path + ": holds no document";
    return false;
  }
  SimHost::Get().Documents().Open(std::move(read.documents), 0);
  return true;
}

}  // namespace simhost
