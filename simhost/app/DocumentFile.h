// Opening a document file in the host, as File > Open does.
#pragma once

#include <string>

namespace simhost {

// Reads every document of the file (the project's text format) and opens
// them in the host, the first one current. On failure the host keeps what it
// had and `error` reads "file:line: what is wrong".
bool OpenDocumentFile(const std::string& path, std::string& error);

}  // namespace simhost
