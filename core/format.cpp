#include "core/format.h"

#include <cstdio>
#include <vector>

#include "os/text.h"

FormatArg::FormatArg(const wchar_t* value)
    : kind_(Kind::Text), text_(value != nullptr ? os::WideToAnsi(value) : "(null)") {}

FormatArg::FormatArg(const std::wstring& value)
    : kind_(Kind::Text), text_(os::WideToAnsi(value)) {}

namespace {

std::string Printf(const std::string& spec, const FormatArg* arg, char conversion,
                   bool is64) {
  // Each conversion is handed to the C library alone, with an argument of
  // exactly the type its letters ask for.
  std::vector<char> buffer(64);
  for (;;) {
    int n = 0;
    if (arg == nullptr) {
      n = std::snprintf(buffer.data(), buffer.size(), "%s", "");
    } else if (conversion == 's' || conversion == 'S') {
      std::string text = arg->kind() == FormatArg::Kind::Text ? arg->text() : std::string();
      std::string cSpec = spec.substr(0, spec.size() - 1) + "s";
      n = std::snprintf(buffer.data(), buffer.size(), cSpec.c_str(), text.c_str());
    } else if (conversion == 'f' || conversion == 'e' || conversion == 'g' ||
               conversion == 'E' || conversion == 'G') {
      double value = arg->kind() == FormatArg::Kind::Double
                         ? arg->floating()
                         : static_cast<double>(static_cast<int64_t>(arg->integer()));
      n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    } else if (conversion == 'c') {
      n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(),
                        static_cast<int>(static_cast<unsigned char>(arg->integer())));
    } else {
      uint64_t bits = arg->kind() == FormatArg::Kind::Double
                          ? static_cast<uint64_t>(static_cast<int64_t>(arg->floating()))
                          : arg->integer();
      std::string cSpec = spec.substr(0, spec.size() - 1) + "ll" + conversion;
      bool isSigned = conversion == 'd' || conversion == 'i';
      long long value;
      if (is64) {
        value = static_cast<long long>(bits);
      } else if (isSigned) {
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
      } else {
        value = static_cast<long long>(static_cast<uint32_t>(bits));
      }
      n = isSigned ? std::snprintf(buffer.data(), buffer.size(), cSpec.c_str(), value)
                   : std::snprintf(buffer.data(), buffer.size(), cSpec.c_str(),
                                   static_cast<unsigned long long>(value));
    }
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(static_cast<size_t>(n) + 1);
  }
}

}  // namespace

std::string FormatText(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  const FormatArg* next = args.begin();
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    // % [flags] [width] [.precision] [length] conversion
    const char* start = p++;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    std::string flagsWidthPrecision(start, p);
    bool is64 = false;
    if (p[0] == 'l' && p[1] == 'l') {
      is64 = true;
      p += 2;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      is64 = true;
      p += 3;
    } else {
      while (*p == 'l' || *p == 'h') ++p;
    }
    if (*p == '\0') break;
    char conversion = *p++;
    const FormatArg* arg = next != args.end() ? next++ : nullptr;
    if ((conversion == 's' || conversion == 'S') && flagsWidthPrecision.size() == 1) {
      // A plain %s, the commonest by far (every device line the log shows),
      // without the C library: the text up to its first NUL, as "%s" gives.
      if (arg != nullptr && arg->kind() == FormatArg::Kind::Text) out += arg->text().c_str();
      continue;
    }
    out += Printf(flagsWidthPrecision + conversion, arg, conversion, is64);
  }
  return out;
}
