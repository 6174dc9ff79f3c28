/*
 * Decodes a PNG through libpng into the sink's pixels as 4-byte colour words, blue, green, red,
 * alpha. read fills a PngJob that read, decode and the libpng callbacks all share, and creates the
 * libpng structures under PngHandles. It then hands control to decode, whose setjmp frame is where
 * onPngError, and so every short read in onPngRead, jumps back to. decode checks the size with the
 * sink, installs the transforms, checks that a row is width * 4 bytes and reads every row of every
 * interlace pass. The alpha flag is settled in read only after decode has returned true.
 */
#include "uia/resources/PngReader.h"

#include <png.h>

#include <csetjmp>

namespace Qor::UIA {

namespace {

// Lives in read's frame, so it is still whole after a jump out of decode, and PngHandles can free
// the structures it holds.
struct PngJob {
    GP::IStorage* pStorage = nullptr;
    PictureSink* pSink = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Null until the sink's resize succeeds.
    std::uint32_t* pPixels = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // The colour type in the file header, before any transform; read uses it to decide whether a
    // translucent pixel is possible.
    int colourType = 0;
    bool hasTransparency = false;
};

/// Destroys the libpng structures on every way out of the reader.
struct PngHandles {
    explicit PngHandles(PngJob& job) : m_job(job) {}
    PngHandles(const PngHandles&) = delete;
    PngHandles& operator=(const PngHandles&) = delete;
    ~PngHandles()
    {
        // Nothing to free before png_create_read_struct has succeeded; the info structure is
        // passed only once it exists.
        if (m_job.png)
            png_destroy_read_struct(&m_job.png, m_job.info ? &m_job.info : nullptr, nullptr);
    }
    PngJob& m_job;
};

// Must not return: it jumps back to decode's setjmp with 1, so decode returns false. The message
// is dropped.
[[noreturn]] void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings never fail a read.
void onPngWarning(png_structp, png_const_charp) {}

// A short read is an error right away, so truncated files fail the same way on every storage.
void onPngRead(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the job that decode passes to png_set_read_fn.
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // png_error goes to onPngError, so this call does not return.
    if (job->pStorage->read(data, length) != length)
        png_error(png, "short read");
}

// Sets up the transforms that give 4 bytes per pixel in the order blue, green, red, alpha.
bool setTransforms(png_structp png, int colourType, int bitDepth, bool hasTransparency)
{
    // A tRNS chunk becomes a real alpha channel before the other transforms run.
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        // Gray gets an opaque filler, then is copied to three channels: G, G, G, 0xFF. Equal
        // channels need no swap to blue-first order.
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        return true;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        return true;
    case PNG_COLOR_TYPE_RGB:
        // RGB at 8 bits is 3 bytes; the 0xFF filler makes it 4, and the swap gives B, G, R, 0xFF.
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        return true;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        return true;
    case PNG_COLOR_TYPE_PALETTE:
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_palette_to_rgb(png);
        png_set_bgr(png);
        return true;
    // Any colour type not handled above is refused. A bit depth the transforms do not bring to 4
    // bytes per pixel is caught by the row size check in decode.
    default:
        return false;
    }
}

// The frame that libpng's errors jump back to: it must own no object with a destructor.
bool decode(PngJob& job)
{
    // setjmp returns nonzero only when onPngError jumps back.
    if (setjmp(png_jmpbuf(job.png)))
        return false;

    png_set_read_fn(job.png, &job, onPngRead);
    png_read_info(job.png, job.info);

    int bitDepth = 0;
    int interlace = 0;
    png_get_IHDR(job.png, job.info, &job.width, &job.height, &bitDepth, &job.colourType, &interlace, nullptr,
                 nullptr);
    // Asked before anything that grows with the declared size is allocated.
    if (!job.pSink->accepts(job.width, job.height))
        return false;
    job.hasTransparency = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    if (!setTransforms(job.png, job.colourType, bitDepth, job.hasTransparency))
        return false;
    // 7 passes for an Adam7 interlaced file, else 1. Each pass reads every row into the same
    // buffer, and libpng adds only that pass's pixels, so after the last pass the buffer holds the
    // whole image.
    const int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    // With every transform applied a row must be exactly width * 4 bytes; for example, a width of
    // 10 needs 40 bytes. Any other size means an unsupported depth or type.
    if (png_get_rowbytes(job.png, job.info) != static_cast<png_size_t>(job.width) * 4)
        return false;

    // The pixels are not cleared, but the passes below write every row.
    job.pPixels = job.pSink->resize(job.width, job.height);
    if (!job.pPixels)
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < job.height; ++y)
            png_read_row(job.png, reinterpret_cast<png_bytep>(job.pPixels + static_cast<std::size_t>(y) * job.width),
                         nullptr);
    // Reads the chunks after the image data. An error there still makes decode return false.
    png_read_end(job.png, nullptr);
    return true;
}

} // namespace

bool PngReader::read(GP::Stream& stream, PictureSink& sink, bool detectAlpha)
{
    PngJob job;
    job.pStorage = stream.getStorage();
    job.pSink = &sink;
    // A stream without storage has nothing to read from.
    if (!job.pStorage)
        return false;

    // Built before png_create_read_struct, so every return below frees whatever was created.
    PngHandles handles(job);
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onPngError, onPngWarning);
    if (!job.png)
        return false;
    job.info = png_create_info_struct(job.png);
    if (!job.info || !decode(job))
        return false;

    // Gray or RGB without tRNS gets only the 0xFF filler, so scanning it would never find a
    // translucent pixel.
    const bool alphaPossible = job.colourType == PNG_COLOR_TYPE_PALETTE ||
                               job.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                               job.colourType == PNG_COLOR_TYPE_RGB_ALPHA || job.hasTransparency;
    // width * height is computed in size_t: 640 x 480 gives 307200 words to scan. With detectAlpha
    // off, the flag is false and there is no scan.
    sink.setAlphaChannel(detectAlpha && alphaPossible &&
                         hasTranslucentPixel(job.pPixels, static_cast<std::size_t>(job.width) * job.height));
    return true;
}

} // namespace Qor::UIA
