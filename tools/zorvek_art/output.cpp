/*
 * Turns finished pictures into files: a generated C++ source with one pixel array per picture and
 * a table that points at them, or PNG images through cairo. Arrays come before the table because
 * its rows refer to them by name.
 */
#include "output.h"

#include <cstdio>

namespace art {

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
        // The picture's number becomes part of the array's name and the table rows repeat it, so
        // two pictures sharing a number would define one name twice.
        std::fprintf(f, "// %d x %d\nconst std::uint32_t kPicture%d[] = {", p.width, p.height, p.number);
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
    // ferror has to be read while the stream is still open, and fclose can itself fail when it
    // flushes the last buffered text. Either failure deletes the temporary and leaves an earlier
    // file at `path` as it was.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool writePng(const Surface& surface, const std::string& path) {
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writePng(const Picture& picture, const std::string& path) {
    return writePng(surfaceFromPixels(picture.pixels, picture.width, picture.height), path);
}

}  // namespace art
