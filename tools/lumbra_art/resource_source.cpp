#include "tools/lumbra_art/resource_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumbra_art {
namespace {

constexpr int kBytesPerLine = 20;

std::string suffix(platform::UiScale scale) { return scale.isOne() ? "" : "At" + std::to_string(scale.percent()); }

std::string arrayName(const EmbeddedBitmap& bitmap, platform::UiScale scale) {
    return "kBitmap" + std::to_string(bitmap.list.number) + suffix(scale);
}

void writeBytes(std::ostringstream& out, const std::vector<unsigned char>& bytes) {
    char hex[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % kBytesPerLine == 0) out << (i ? "\n    " : "    ");
        std::snprintf(hex, sizeof hex, "0x%02x,", bytes[i]);
        out << hex;
    }
    out << "\n";
}

}  // namespace

void writeResourceSource(const std::string& path, const std::vector<ScaledBitmaps>& scales) {
    std::ostringstream out;
    out << "// Written by tools/lumbra_art at build time; do not edit.\n"
           "#include \"lumbra/resources/pictures.h\"\n\n"
           "namespace lumbra {\n\nnamespace {\n\n";
    for (const ScaledBitmaps& scaled : scales) {
        for (const EmbeddedBitmap& bitmap : scaled.bitmaps) {
            out << "// " << bitmap.list.name << ": " << bitmap.list.glyphCount << " glyphs of "
                << bitmap.list.glyphWidth << " x " << bitmap.list.glyphHeight
                << (scaled.scale.isOne() ? "" : " (at " + std::to_string(scaled.scale.percent()) + " %)") << "\n"
                << "const unsigned char " << arrayName(bitmap, scaled.scale) << "[" << bitmap.file.size()
                << "] = {\n";
            writeBytes(out, bitmap.file);
            out << "};\n\n";
        }
        out << "const platform::EmbeddedData kEntries" << suffix(scaled.scale) << "[] = {\n";
        for (const EmbeddedBitmap& bitmap : scaled.bitmaps)
            out << "    {" << bitmap.list.number << ", \"" << bitmap.list.name << "\", "
                << arrayName(bitmap, scaled.scale) << ", sizeof " << arrayName(bitmap, scaled.scale) << "},\n";
        out << "};\n\n"
               "constexpr platform::ResourceTable kTable"
            << suffix(scaled.scale) << "(nullptr, 0, kEntries" << suffix(scaled.scale) << ", "
            << scaled.bitmaps.size() << ");\n\n";
    }
    out << "}  // namespace\n\n"
           "const platform::ResourceTable& pictureResources() { return kTable; }\n\n"
           "const platform::ResourceTable& pictureResources(platform::UiScale scale) {\n";
    for (const ScaledBitmaps& scaled : scales)
        if (!scaled.scale.isOne())
            out << "    if (scale.percent() == " << scaled.scale.percent() << ") return kTable" << suffix(scaled.scale)
                << ";\n";
    out << "    return kTable;\n"
           "}\n\n"
           "}  // namespace lumbra\n";

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace lumbra_art
