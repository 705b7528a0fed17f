// Small helpers for the generators of the plug-ins' LV2 descriptions: text
// and numbers as Turtle literals. Build time only.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace lv2shell {

// A quoted string literal.
inline std::string turtleString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A float as a decimal that reads back as the same float.
inline std::string turtleNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string number = text;
    if (number.find_first_of(".e") == std::string::npos) number += ".0";
    return number;
}

}  // namespace lv2shell
