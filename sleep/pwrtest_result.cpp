#include "sleep/pwrtest_result.h"

#include <cstring>

#include "core/log.h"
#include "core/paths.h"
#include "core/text_file.h"

namespace {

constexpr char kStateMarker[] = "<State Index=\"3\"";
constexpr char kCountMarker[] = "SuccessCount";
// Each read takes at most 510 characters: a longer line comes in pieces,
// and each piece is searched on its own.
constexpr size_t kReadLimit = 511;

// Scans "SuccessCount=\"%ld\"" from the start of text: after the opening
// quote, blanks, a sign and decimal digits. A value beyond 32 bits is held
// at the nearest bound, so it cannot turn into zero or change sign.
bool ScanSuccessCount(const std::string& text, int32_t* value) {
  static const std::string kPrefix = std::string(kCountMarker) + "=\"";
  if (text.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  size_t at = kPrefix.size();
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
  int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (text[at] - '0');
  }
  int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX) number = INT32_MAX;
  if (number < INT32_MIN) number = INT32_MIN;
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace

std::wstring PwrtestResultPath() { return ProgramDirectory() + L"pwrtestlog.xml"; }

int32_t ReadPwrtestResult(int32_t* successCount) {
  TextFileReader file(PwrtestResultPath());
  if (!file.IsOpen()) {
    LogLine("Can't get CS result\n");
    return 0;
  }
  std::string piece;
  while (file.ReadLine(&piece, kReadLimit)) {
    // The piece is searched as the C string it was read into: a NUL byte
    // in a damaged file ends it.
    piece.resize(std::strlen(piece.c_str()));
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    if (piece.find(kStateMarker) == std::string::npos) continue;
    size_t count = piece.find(kCountMarker);
    if (count == std::string::npos) continue;
    if (!ScanSuccessCount(piece.substr(count), successCount) || *successCount == 0) return 0;
    LogLine("CS mode entered\n");
    return 1;
  }
  return 0;
}
