/*
 * Keeps a process-wide table of picture classes and picks one by file extension or clipboard
 * format. Registering appends an entry and both lookups search from the newest back, so a later
 * entry hides an earlier one until its factory is unregistered. Loading a file goes from its
 * extension to the entry's factory, whose new object then parses the bytes.
 */
#include "lumbra/controls/graphic.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace controls {
namespace {

std::vector<GraphicFormat>& formats() {
    // Built on first use, so a registration made during static initialization finds the table
    // ready.
    static std::vector<GraphicFormat> table;
    return table;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void registerGraphicFormat(const GraphicFormat& format) {
    GraphicFormat entry = format;
    entry.extension = lowerCase(entry.extension);
    formats().push_back(entry);
}

void unregisterGraphicFormat(GraphicFactory create) {
    auto& table = formats();
    table.erase(std::remove_if(table.begin(), table.end(), [&](const GraphicFormat& f) { return f.create == create; }),
                table.end());
}

const GraphicFormat* findGraphicFormat(const std::string& extension) {
    const std::string wanted = lowerCase(extension);
    const auto& table = formats();
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (it->extension == wanted) return &*it;
    return nullptr;
}

const GraphicFormat* findGraphicClipboardFormat(int32_t clipboardFormat) {
    const auto& table = formats();
    // An entry's 0 means it has no clipboard format, so asking for 0 matches nothing.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (clipboardFormat != 0 && it->clipboardFormat == clipboardFormat) return &*it;
    return nullptr;
}

std::unique_ptr<Graphic> loadPictureFile(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "art.v2/logo" has no extension, not
    // "v2/logo".
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
    const GraphicFormat* format = findGraphicFormat(extension);
    if (!format) throw std::runtime_error("Unknown picture file extension (." + extension + ")");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("Cannot open file \"" + path + "\"");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::unique_ptr<Graphic> graphic = format->create();
    graphic->LoadFromBytes(bytes.data(), bytes.size());
    return graphic;
}

}  // namespace controls
