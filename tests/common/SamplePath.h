// Where the shipped sample documents are, as this build's file functions see it.
#pragma once

#include <string>

// The path of samples/<name> in the source tree; under Wine the Unix file
// system is drive Z:.
std::string SamplePath(const std::string& name);
