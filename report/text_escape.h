// Text from the lab's machines goes into a web page: it is made valid UTF-8
// first, then escaped for the place it lands in.
#pragma once

#include <string>
#include <string_view>

namespace vireo::report {

// Each byte that does not start a well-formed UTF-8 sequence becomes U+FFFD,
// so a damaged file still gives a page a browser renders.
std::string RepairUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// For element text and quoted attribute values.
void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string HtmlEscaped(std::string_view text);

// A JSON string literal, quotes included, that is also safe inside a
// <script> element: no '<', '>' or '&', and no U+2028/U+2029, which old
// script parsers take for line ends.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace vireo::report
