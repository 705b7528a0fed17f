/*
 * Turns drawn pictures into C++ source text or PNG files. Both source writers take the same path:
 * open a temporary file, print one array for each picture, then a table that refers to those
 * arrays by name, then a function that returns the table, and leave closing and renaming to
 * finish. The plain writer prints pixel values as they are, while the packed one first sends each
 * picture through packed, which filters the rows and compresses them with zlib. The PNG writers go
 * through cairo straight to the final path.
 */
#include "output.h"

#include "platform/packed_picture.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace art {

namespace {

// Closes the temporary file and renames it into place; false (and no file) on failure.
bool finish(std::FILE* f, const std::string& temporary, const std::string& path) {
    // The stream remembers a failed write, so the writers need not test each fprintf, but ferror
    // must be read before fclose ends the stream. fclose is tested too, because it flushes the
    // last buffer and a full disk may show only then.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::vector<unsigned char> packed(const Picture& p) {
    // Filtering comes before compression, so a reader has to decompress first and then undo the
    // filter.
    const std::vector<unsigned char> rows = platform::filterRows(p.pixels.data(), p.width, p.height);
    // `size` goes into compress2 as the room available and comes back as the length used.
    // compressBound gives the worst case, so the buffer is large enough for rows of this length.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> out(size);
    if (compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot pack a picture");
    // Without this cut the unused tail would be printed too, and the sizeof in the generated table
    // would count it.
    out.resize(size);
    return out;
}

}  // namespace

bool writePackedResourceSource(const std::vector<Picture>& pictures, UiScale scale, const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return false;
    const int percent = scale.percent();
    std::fprintf(f,
                 "// The guitar editor's pictures at %d %%, packed; written by the artwork generator in\n"
                 "// tools/zorvek_art at build time: change the generator, not this file.\n"
                 "#include \"zorvek/resources/editor_pictures.h\"\n\n"
                 "namespace zorvek {\n\nnamespace {\n\n",
                 percent);
    std::vector<std::size_t> sizes;
    for (const Picture& p : pictures) {
        const std::vector<unsigned char> bytes = packed(p);
        sizes.push_back(bytes.size());
        // The picture's number becomes part of the array's name, so numbers must be unique within
        // the list: a duplicate would define the same array twice and the generated source would
        // not compile.
        std::fprintf(f, "// %d x %d\nconst unsigned char kPacked%d[] = {", p.width, p.height, p.number);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            std::fprintf(f, "%s%u,", i % 24 == 0 ? "\n    " : "", static_cast<unsigned>(bytes[i]));
        std::fprintf(f, "\n};\n\n");
    }
    std::fprintf(f, "constexpr platform::EmbeddedPicture kPictures[] = {\n");
    // The pixel pointer is null here and the packed bytes follow with their length, which the
    // compiler works out from the generated array.
    for (const Picture& p : pictures)
        std::fprintf(f, "    {%d, %d, %d, nullptr, kPacked%d, sizeof kPacked%d},\n", p.number, p.width, p.height,
                     p.number, p.number);
    // The percentage is part of the function's name, for example editorPicturesAt150, so the
    // tables of two scales can be linked into one program. Everything else sits in an unnamed
    // namespace and cannot clash.
    std::fprintf(f,
                 "};\n\n"
                 "constexpr platform::ResourceTable kTable(kPictures, %zu);\n\n"
                 "}  // namespace\n\n"
                 "const platform::ResourceTable& editorPicturesAt%d() { return kTable; }\n\n"
                 "}  // namespace zorvek\n",
                 pictures.size(), percent);
    return finish(f, temporary, path);
}

bool writeResourceSource(const std::vector<Picture>& pictures, const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return false;
    std::fprintf(f,
                 "// The guitar editor's pictures, written by the artwork generator in tools/zorvek_art.\n"
                 "// Generated at build time: change the generator, not this file.\n"
                 "#include \"zorvek/resources/editor_pictures.h\"\n\n"
                 "#include <cstdint>\n\n"
                 "namespace zorvek {\n\nnamespace {\n\n");
    for (const Picture& p : pictures) {
        std::fprintf(f, "// %d x %d\nconst std::uint32_t kPicture%d[] = {", p.width, p.height, p.number);
        // Ten values go on a line. Six hex digits are a minimum width, so a larger value is
        // printed in full, not cut.
        for (std::size_t i = 0; i < p.pixels.size(); ++i)
            std::fprintf(f, "%s0x%06x,", i % 10 == 0 ? "\n    " : " ", static_cast<unsigned>(p.pixels[i]));
        std::fprintf(f, "\n};\n\n");
    }
    std::fprintf(f, "constexpr platform::EmbeddedPicture kPictures[] = {\n");
    for (const Picture& p : pictures)
        std::fprintf(f, "    {%d, %d, %d, kPicture%d},\n", p.number, p.width, p.height, p.number);
    std::fprintf(f,
                 "};\n\n"
                 "constexpr platform::ResourceTable kTable(kPictures, %zu);\n\n"
                 "}  // namespace\n\n"
                 "const platform::ResourceTable& editorPictures() { return kTable; }\n\n"
                 "}  // namespace zorvek\n",
                 pictures.size());
    return finish(f, temporary, path);
}

bool writePng(const Surface& surface, const std::string& path) {
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writePng(const Picture& picture, const std::string& path) {
    return writePng(surfaceFromPixels(picture.pixels, picture.width, picture.height), path);
}

}  // namespace art
