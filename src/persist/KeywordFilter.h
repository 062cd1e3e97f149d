// The keyword tests a job start makes before anything is fetched. The enabled and
// ignore-case flags come from g_settings, which ApplySettings has just read from the list
// files; the keywords are read from the files at each call.
#pragma once

#include <string_view>

namespace zanbo {

// False when the filter list is on and one of its first 8 keywords occurs in the address,
// and for an empty address. A missing filter.pkz filters nothing.
bool PassesFilterList(std::string_view address);

// When the allow list is on: true only when one of its first 8 keywords occurs in the
// address. A missing allow.pkz allows nothing; a keyword without an ETX within 256 bytes
// ends the list and lets the address through.
bool PassesAllowList(std::string_view address);

}  // namespace zanbo
