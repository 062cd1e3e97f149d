// The plain text files the address-list dialog exports to and imports from: one address
// per line. Plain file work, callable from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zanbo {

constexpr size_t kMaxImportedLines = 1000;
// A line, with its line break, must end within this many bytes; a longer one ends the
// import there.
constexpr size_t kImportLineWindow = 2000;

// Each address (GBK) followed by CR LF, replacing the file. False when it could not be
// written.
bool WriteAddressLines(const std::string& gbkPath, const std::vector<std::string>& gbkAddresses);

// The lines of the file, taken as they are (an empty line is an empty address): each ends
// with CR LF or LF alone, and a last line without a line break counts too. At most
// kMaxImportedLines. Nullopt when the file cannot be opened.
std::optional<std::vector<std::string>> ReadAddressLines(const std::string& gbkPath);

}  // namespace zanbo
