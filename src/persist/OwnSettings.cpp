/*
 * Encodes and decodes the program's own settings as "zanbo-name=value" lines; the job pace, held
 * in g_jobPace, is the one setting.
 */
#include "persist/OwnSettings.h"

#include <optional>

namespace zanbo {
namespace {

constexpr std::string_view kPrefix = "zanbo-";
constexpr std::string_view kPaceName = "zanbo-pace";
constexpr std::string_view kFastPace = "fast";
constexpr std::string_view kSteadyPace = "steady";

}  // namespace

std::atomic<JobPace> g_jobPace{JobPace::Steady};

void ResetOwnSettings() { g_jobPace = JobPace::Steady; }

std::string EncodeOwnSettings() {
  std::string lines;
  // Steady is the default, so only a fast pace is written, and a steady pace gives empty text.
  if (g_jobPace == JobPace::Fast) (lines += kPaceName) += "=" + std::string(kFastPace) + "\n";
  return lines;
}

bool DecodeOwnSettings(std::string_view data) {
  // Because non-empty data ends in a line feed, each find below succeeds.
  if (data.size() > kOwnSettingsMaxSize || (!data.empty() && data.back() != '\n')) return false;
  std::optional<JobPace> pace;
  for (size_t at = 0; at < data.size();) {
    size_t end = data.find('\n', at);
    std::string_view line = data.substr(at, end - at);
    at = end + 1;
    size_t equals = line.find('=');
    if (!line.starts_with(kPrefix) || equals == std::string_view::npos) return false;
    std::string_view name = line.substr(0, equals), value = line.substr(equals + 1);
    // Other zanbo- names are skipped, and a later pace line overrides an earlier one.
    if (name != kPaceName) continue;
    if (value == kFastPace) pace = JobPace::Fast;
    else if (value == kSteadyPace) pace = JobPace::Steady;
    else return false;
  }
  // g_jobPace changes only after every line has passed, so rejected data leaves it as it was.
  if (pace) g_jobPace = *pace;
  return true;
}

}  // namespace zanbo
