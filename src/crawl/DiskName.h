// The file name on disk of one path component of an address, and the link text that leads a
// browser to that file.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

// The name of a file or folder saved from one component of an address (its text after a "/",
// a query included). The component is percent-decoded; the bytes are read as UTF-8 when
// they are valid UTF-8, else as GBK; a byte that is neither (or a GBK code without a
// character of its own) becomes "_", as does every control byte, and SafeComponent keeps the
// name inside its folder. A UTF-8 character that GBK cannot hold keeps its UTF-8 bytes as
// "%XX" (the engine's reversible fallback).
//
// Returns a GBK path string, like every path in the engine: NativePath turns it into the
// UTF-8 name the file has on disk. The name is not fitted to the length the disk allows
// (FitFileName).
std::string DiskNameFromAddressPart(std::string_view component);

// The text with which a saved page links to a file of this name (a GBK path component, as
// DiskNameFromAddressPart gives): its UTF-8 name, with every byte that is not plain ASCII, or
// that a browser would read as more than a name ("%", "#", "?", quotes, blanks, "<", ">",
// "\"), percent-encoded. A browser decodes the link as UTF-8 and finds the file whatever the
// page's own encoding; a plain ASCII name is its own link.
std::string LinkTextOfDiskName(std::string_view gbkName);

}  // namespace zanbo
