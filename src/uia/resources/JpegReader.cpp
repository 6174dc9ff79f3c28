#include "uia/resources/JpegReader.h"

#include "uia/resources/IccProfile.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>
#include <lcms2.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Qor::UIA {

namespace {

constexpr std::size_t kSourceBufferSize = 512;
constexpr int kApp2 = JPEG_APP0 + 2;
// lcms2's flavour bit: the minimum value is white (Adobe's inverted CMYK).
constexpr cmsUInt32Number kInvertedFlavour = FLAVOR_SH(1);

struct JpegErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
};

[[noreturn]] void onJpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

/// libjpeg's source manager over a storage, 512 bytes at a time.
struct JpegSource {
    jpeg_source_mgr pub{};
    GP::IStorage* pStorage = nullptr;
    JOCTET buffer[kSourceBufferSize] = {};

    static JpegSource& of(j_decompress_ptr cinfo) { return *reinterpret_cast<JpegSource*>(cinfo->src); }

    static void init(j_decompress_ptr cinfo)
    {
        of(cinfo).pub.next_input_byte = nullptr;
        of(cinfo).pub.bytes_in_buffer = 0;
    }

    // At the end of the data an end-of-image marker is handed over, so libjpeg finishes a
    // truncated file with its own end-of-data handling. A storage that ends in a short read is
    // in the error state by then, which is why only a closed storage stops the decoder.
    static boolean fill(j_decompress_ptr cinfo)
    {
        JpegSource& self = of(cinfo);
        std::size_t n = self.pStorage->read(self.buffer, kSourceBufferSize);
        if (n == 0) {
            if (!self.pStorage->isOpen())
                return FALSE;
            self.buffer[0] = 0xFF;
            self.buffer[1] = JPEG_EOI;
            n = 2;
        }
        self.pub.next_input_byte = self.buffer;
        self.pub.bytes_in_buffer = n;
        return TRUE;
    }

    static void skip(j_decompress_ptr cinfo, long count)
    {
        if (count <= 0)
            return;
        JpegSource& self = of(cinfo);
        const auto wanted = static_cast<std::size_t>(count);
        if (wanted <= self.pub.bytes_in_buffer) {
            self.pub.next_input_byte += wanted;
            self.pub.bytes_in_buffer -= wanted;
            return;
        }
        const std::size_t rest = wanted - self.pub.bytes_in_buffer;
        self.pub.next_input_byte = nullptr;
        self.pub.bytes_in_buffer = 0;
        self.pStorage->seek64(static_cast<std::int64_t>(rest), GP::IStorage::eSeekFromCurrent);
    }

    static void term(j_decompress_ptr) {}

    explicit JpegSource(GP::IStorage* storage) : pStorage(storage)
    {
        pub.init_source = init;
        pub.fill_input_buffer = fill;
        pub.skip_input_data = skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = term;
    }
};

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

/// How the samples of one row become colour words.
enum class eRowConversion {
    eWords,     // libjpeg writes the colour words itself
    eTransform, // lcms2 in place, from the embedded profile to sRGB, over the words libjpeg wrote
    eCmyk,
    eCmykInverted,
    eCmykTransform, // lcms2, from the CMYK samples through the embedded profile
};

// libjpeg's byte order whose little-endian words are 0xAARRGGBB, alpha 0xFF.
static_assert(std::endian::native == std::endian::little, "the colour words are read as little-endian");
constexpr J_COLOR_SPACE kWordColourSpace = JCS_EXT_BGRA;

struct JpegJob {
    explicit JpegJob(GP::IStorage* storage, PictureSink& sink) : source(storage), pSink(&sink) {}

    jpeg_decompress_struct cinfo{};
    JpegErrorManager error;
    JpegSource source;
    PictureSink* pSink;
    ProfilePtr inputProfile;
    ProfilePtr outputProfile;
    TransformPtr transform;
    eRowConversion conversion = eRowConversion::eWords;
    std::vector<JSAMPLE> row;
    std::uint32_t* pPixels = nullptr;
};

/// Destroys the decoder on every way out of the reader (a zeroed one is fine too).
struct JpegDecoderGuard {
    explicit JpegDecoderGuard(jpeg_decompress_struct& cinfo) : m_cinfo(cinfo) {}
    JpegDecoderGuard(const JpegDecoderGuard&) = delete;
    JpegDecoderGuard& operator=(const JpegDecoderGuard&) = delete;
    ~JpegDecoderGuard() { jpeg_destroy_decompress(&m_cinfo); }
    jpeg_decompress_struct& m_cinfo;
};

std::vector<std::uint8_t> embeddedProfile(const jpeg_decompress_struct& cinfo) noexcept
{
    try {
        std::vector<IccProfile::Marker> markers;
        for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
            markers.push_back({m->marker, {m->data, m->data_length}});
        return IccProfile::assemble(markers);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

/// Opens the profile and makes the transform to sRGB. False when the profile cannot be used.
bool makeProfileTransform(JpegJob& job, const std::vector<std::uint8_t>& bytes, cmsUInt32Number inputFormat)
{
    job.inputProfile.reset(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!job.inputProfile ||
        cmsGetColorSpace(job.inputProfile.get()) != _cmsICCcolorSpace(static_cast<int>(T_COLORSPACE(inputFormat))))
        return false;
    job.outputProfile.reset(cmsCreate_sRGBProfile());
    if (!job.outputProfile)
        return false;
    job.transform.reset(cmsCreateTransform(job.inputProfile.get(), inputFormat, job.outputProfile.get(), TYPE_BGRA_8,
                                           INTENT_PERCEPTUAL, 0));
    return job.transform != nullptr;
}

/// Chooses libjpeg's output colour space and the row conversion from the file's colour space.
bool setUpColour(JpegJob& job)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    cmsUInt32Number pixelType = 0;
    bool useProfile = true;
    // A YCbCr file's profile describes the RGB that libjpeg gives; one that does not fit is
    // ignored rather than failing a file that decodes fine without it.
    bool profileOptional = false;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo.out_color_space = kWordColourSpace;
        useProfile = false;
        break;
    case JCS_RGB:
        cinfo.out_color_space = kWordColourSpace;
        pixelType = PT_RGB;
        break;
    case JCS_YCbCr:
        cinfo.out_color_space = kWordColourSpace;
        pixelType = PT_RGB;
        profileOptional = true;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        pixelType = PT_CMYK;
        job.conversion = cinfo.saw_Adobe_marker ? eRowConversion::eCmykInverted : eRowConversion::eCmyk;
        break;
    default:
        return false;
    }
    if (!useProfile)
        return true;

    const std::vector<std::uint8_t> profile = embeddedProfile(cinfo);
    if (profile.empty())
        return true;
    const bool cmyk = pixelType == PT_CMYK;
    // RGB samples arrive as the words themselves and are transformed where they lie.
    cmsUInt32Number inputFormat = cmyk ? COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | BYTES_SH(1) : TYPE_BGRA_8;
    if (job.conversion == eRowConversion::eCmykInverted)
        inputFormat |= kInvertedFlavour;
    if (makeProfileTransform(job, profile, inputFormat)) {
        job.conversion = cmyk ? eRowConversion::eCmykTransform : eRowConversion::eTransform;
        return true;
    }
    job.transform.reset();
    job.outputProfile.reset();
    job.inputProfile.reset();
    return profileOptional;
}

bool allocateRow(JpegJob& job) noexcept
{
    try {
        job.row.resize(static_cast<std::size_t>(job.cinfo.output_width) *
                       static_cast<std::size_t>(job.cinfo.output_components));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::uint32_t cmykToWord(unsigned c, unsigned m, unsigned y, unsigned k)
{
    // Ink amounts to light, without a profile: each channel is what the ink and the black leave.
    const auto channel = [k](unsigned ink) { return ((255 - ink) * (255 - k) + 127) / 255; };
    return 0xFF000000u | channel(c) << 16 | channel(m) << 8 | channel(y);
}

/// The CMYK samples of one row (in job.row) to colour words.
void convertCmykRow(JpegJob& job, std::uint32_t* out)
{
    const JSAMPLE* in = job.row.data();
    const JDIMENSION width = job.cinfo.output_width;
    switch (job.conversion) {
    case eRowConversion::eCmykTransform:
        cmsDoTransform(job.transform.get(), in, out, width);
        break;
    case eRowConversion::eCmyk:
        for (JDIMENSION x = 0; x < width; ++x, in += 4)
            out[x] = cmykToWord(in[0], in[1], in[2], in[3]);
        break;
    case eRowConversion::eCmykInverted:
        for (JDIMENSION x = 0; x < width; ++x, in += 4)
            out[x] = cmykToWord(255u - in[0], 255u - in[1], 255u - in[2], 255u - in[3]);
        break;
    default:
        break;
    }
}

/// Reads every row: straight into the words where libjpeg can give them, else through the
/// CMYK row buffer.
bool readRows(JpegJob& job, std::uint32_t* pixels)
{
    const JDIMENSION width = job.cinfo.output_width;
    const JDIMENSION height = job.cinfo.output_height;
    const bool words = job.conversion == eRowConversion::eWords || job.conversion == eRowConversion::eTransform;
    // As many rows at a time as libjpeg makes in one step.
    constexpr int kBatch = 16;
    JSAMPROW rows[kBatch];
    while (job.cinfo.output_scanline < height) {
        const JDIMENSION y = job.cinfo.output_scanline;
        std::uint32_t* first = pixels + static_cast<std::size_t>(y) * width;
        JDIMENSION got = 0;
        if (words) {
            const JDIMENSION batch = std::min<JDIMENSION>(kBatch, height - y);
            for (JDIMENSION i = 0; i < batch; ++i)
                rows[i] = reinterpret_cast<JSAMPROW>(first + static_cast<std::size_t>(i) * width);
            got = jpeg_read_scanlines(&job.cinfo, rows, batch);
            if (got != 0 && job.conversion == eRowConversion::eTransform)
                cmsDoTransform(job.transform.get(), first, first, got * width);
        } else {
            rows[0] = job.row.data();
            got = jpeg_read_scanlines(&job.cinfo, rows, 1);
            if (got != 0)
                convertCmykRow(job, first);
        }
        if (got == 0)
            return false;
    }
    return true;
}

// The frame that libjpeg's errors jump back to: it must own no object with a destructor.
bool decode(JpegJob& job)
{
    if (setjmp(job.error.jump))
        return false;

    jpeg_create_decompress(&job.cinfo);
    job.cinfo.src = &job.source.pub;
    jpeg_save_markers(&job.cinfo, kApp2, 0xFFFF);
    if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!job.pSink->accepts(job.cinfo.image_width, job.cinfo.image_height) || !setUpColour(job))
        return false;
    if (!jpeg_start_decompress(&job.cinfo))
        return false;
    const bool cmyk = job.cinfo.out_color_space == JCS_CMYK;
    if (cmyk && !allocateRow(job))
        return false;

    const JDIMENSION width = job.cinfo.output_width;
    const JDIMENSION height = job.cinfo.output_height;
    job.pPixels = job.pSink->resize(width, height);
    if (!job.pPixels)
        return false;
    // A CMYK transform leaves the alpha byte alone, so those pixels start opaque; libjpeg
    // writes the alpha of the others itself.
    if (job.conversion == eRowConversion::eCmykTransform)
        std::memset(job.pPixels, 0xFF, static_cast<std::size_t>(width) * height * 4);
    if (!readRows(job, job.pPixels))
        return false;
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

} // namespace

bool JpegReader::read(GP::Stream& stream, PictureSink& sink, bool detectAlpha)
{
    GP::IStorage* storage = stream.getStorage();
    if (!storage)
        return false;

    JpegJob job(storage, sink);
    job.cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = onJpegErrorExit;
    JpegDecoderGuard guard(job.cinfo);
    if (!decode(job))
        return false;
    if (detectAlpha)
        sink.setAlphaChannel(false);
    return true;
}

} // namespace Qor::UIA
