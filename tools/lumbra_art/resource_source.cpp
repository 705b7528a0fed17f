#include "tools/lumbra_art/resource_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumbra_art {
namespace {

constexpr int kBytesPerLine = 20;

std::string arrayName(const EmbeddedBitmap& bitmap) { return "kBitmap" + std::to_string(bitmap.list.number); }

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

void writeResourceSource(const std::string& path, const std::vector<EmbeddedBitmap>& bitmaps) {
    std::ostringstream out;
    out << "// Written by tools/lumbra_art at build time; do not edit.\n"
           "#include \"lumbra/resources/pictures.h\"\n\n"
           "namespace lumbra {\n\nnamespace {\n\n";
    for (const EmbeddedBitmap& bitmap : bitmaps) {
        out << "// " << bitmap.list.name << ": " << bitmap.list.glyphCount << " glyphs of "
            << bitmap.list.glyphWidth << " x " << bitmap.list.glyphHeight << "\n"
            << "const unsigned char " << arrayName(bitmap) << "[" << bitmap.file.size() << "] = {\n";
        writeBytes(out, bitmap.file);
        out << "};\n\n";
    }
    out << "const platform::EmbeddedData kEntries[] = {\n";
    for (const EmbeddedBitmap& bitmap : bitmaps)
        out << "    {" << bitmap.list.number << ", \"" << bitmap.list.name << "\", " << arrayName(bitmap)
            << ", sizeof " << arrayName(bitmap) << "},\n";
    out << "};\n\n"
           "constexpr platform::ResourceTable kTable(nullptr, 0, kEntries, "
        << bitmaps.size()
        << ");\n\n"
           "}  // namespace\n\n"
           "const platform::ResourceTable& pictureResources() { return kTable; }\n\n"
           "}  // namespace lumbra\n";

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace lumbra_art
