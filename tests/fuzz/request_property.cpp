// The reading of the immediate-run request file imcode.txt.
#include <cmath>
#include <string>

#include "app/settings_file.h"
#include "property.h"

namespace corvane::fuzz {

std::string RequestProperty(std::string_view bytes) {
    const std::string content(bytes);
    const double code = ParseRequestCode(content);
    PROPERTY(std::isfinite(code));
    // The file holds one line with a number: whatever follows that line changes nothing.
    const std::size_t end = content.find_first_of("\r\n");
    if (end != std::string::npos && end > 0) {
        PROPERTY(ParseRequestCode(content.substr(0, end) + "\r\n20\r\n") == code);
    }
    return {};
}

}  // namespace corvane::fuzz
