/*
 * Encodes a packed 32-bit picture as an 8-bit RGBA PNG through libpng. write checks the picture,
 * repacks each 0xAARRGGBB word into R, G, B, A bytes with a row-pointer table over them, then
 * opens the file and hands both to encode, which holds the one setjmp point libpng jumps back to
 * on error. FileCloser and PngWriteStruct release the file and the libpng structures on every way
 * out; a failed encode or flush removes the file.
 */
#include "PngWriter.h"

#include "uia/resources/Picture.h"

#include <boost/filesystem/operations.hpp>

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace Qor::Skin {

namespace {

// Deleter for unique_ptr, so the file is closed however write leaves the scope that opened it.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

/// Owns libpng's write and info structures.
class PngWriteStruct {
public:
    PngWriteStruct()
        : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
          m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;
    // When the info struct was never created a null is passed for it, so only the write struct is
    // freed.
    ~PngWriteStruct() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }

    [[nodiscard]] bool valid() const { return m_png && m_info; }
    png_structp png() { return m_png; }
    png_infop info() { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

bool encode(PngWriteStruct& png, std::FILE* file, int width, int height, std::vector<png_bytep>& rows)
{
    // libpng reports errors by longjmp to this point; landing here means the file holds an
    // incomplete image.
    if (setjmp(png_jmpbuf(png.png())))
        return false;
    png_init_io(png.png(), file);
    png_set_IHDR(png.png(), png.info(), png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png.png(), png.info());
    png_write_image(png.png(), rows.data());
    png_write_end(png.png(), nullptr);
    return true;
}

} // namespace

bool PngWriter::write(const UIA::Picture& picture, const boost::filesystem::path& path, std::string& error)
{
    const int w = picture.getWidth(), h = picture.getHeight();
    if (w <= 0 || h <= 0 || !picture.getData()) {
        error = "empty picture for " + path.string();
        return false;
    }
    std::vector<png_byte> bytes(std::size_t(w) * std::size_t(h) * 4);
    const std::uint32_t* src = picture.getData();
    for (std::size_t i = 0; i < std::size_t(w) * std::size_t(h); ++i) {
        // Example: the pixel 0x80FF0000 becomes the bytes FF 00 00 80, red at about half opacity.
        bytes[i * 4 + 0] = png_byte(src[i] >> 16);
        bytes[i * 4 + 1] = png_byte(src[i] >> 8);
        bytes[i * 4 + 2] = png_byte(src[i]);
        bytes[i * 4 + 3] = png_byte(src[i] >> 24);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[std::size_t(y)] = bytes.data() + std::size_t(y) * std::size_t(w) * 4;

    bool written = false;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        if (!file) {
            error = "cannot create " + path.string();
            return false;
        }
        PngWriteStruct png;
        written = png.valid() && encode(png, file.get(), w, h, rows);
        // Both results count: a good encode still fails when the buffered bytes cannot be flushed.
        written = (std::fflush(file.get()) == 0) && written;
    }
    // The inner scope has already closed the file, so the partial file can be removed here.
    if (!written) {
        boost::system::error_code ignored;
        boost::filesystem::remove(path, ignored);
        error = "cannot write " + path.string();
    }
    return written;
}

} // namespace Qor::Skin
