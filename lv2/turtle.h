// Small helpers for the generators of the plug-ins' LV2 descriptions: text
// and numbers as Turtle literals, port symbols, the prefixes. Plain
// functions: any thread.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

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

// A URI as a Turtle IRI.
inline std::string turtleUri(const std::string& text) { return "<" + text + ">"; }

// A port symbol from a name: lower case, with every other character as "_".
inline std::string turtleSymbol(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
    }
    return name;
}

// The @prefix lines of the named vocabularies, always in this table's order,
// then a blank line.
inline std::string turtlePrefixes(std::initializer_list<const char*> names) {
    static const std::pair<const char*, const char*> kVocabularies[] = {
        {"atom", "http://lv2plug.in/ns/ext/atom#"},
        {"bufsz", "http://lv2plug.in/ns/ext/buf-size#"},
        {"doap", "http://usefulinc.com/ns/doap#"},
        {"foaf", "http://xmlns.com/foaf/0.1/"},
        {"lv2", "http://lv2plug.in/ns/lv2core#"},
        {"midi", "http://lv2plug.in/ns/ext/midi#"},
        {"opts", "http://lv2plug.in/ns/ext/options#"},
        {"patch", "http://lv2plug.in/ns/ext/patch#"},
        {"pprops", "http://lv2plug.in/ns/ext/port-props#"},
        {"pset", "http://lv2plug.in/ns/ext/presets#"},
        {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
        {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
        {"state", "http://lv2plug.in/ns/ext/state#"},
        {"time", "http://lv2plug.in/ns/ext/time#"},
        {"ui", "http://lv2plug.in/ns/extensions/ui#"},
        {"urid", "http://lv2plug.in/ns/ext/urid#"},
        {"work", "http://lv2plug.in/ns/ext/worker#"},
    };
    std::string lines;
    for (const auto& [prefix, uri] : kVocabularies)
        for (const char* name : names)
            if (std::strcmp(name, prefix) == 0) lines += "@prefix " + std::string(prefix) + ": <" + uri + "> .\n";
    return lines + "\n";
}

}  // namespace lv2shell
