// Decoding a photo-like JPEG into a picture, beside TurboJPEG decoding the same bytes into the
// same word order; with an embedded profile, beside TurboJPEG plus one lcms2 transform (the
// profile opened and the transform made, as the reader must for each file).

#include "PeerRatios.h"

#include "gp/MemoryStream.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>

#include <cstdio> // before jpeglib.h
#include <jpeglib.h>
#include <lcms2.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// These constants fix both the encoded size and the size sameResult expects back.
// SetBytesProcessed counts kW * kH * 4 bytes per decode, one 32-bit word per pixel, which is
// 3,360,720 bytes.
constexpr int kW = 1254, kH = 670; // the updater's window picture at backing scale 2

/// A wide-gamut linear RGB profile, so the transform has real work to do.
Bytes wideProfile()
{
    // The white point and the three primaries are xyY chromaticities with Y of 1.0. They give the
    // profile a gamut of its own, so the conversion to sRGB in decodePeer changes the pixel
    // values.
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1152, 0.8264, 1.0}, {0.1566, 0.0177, 1.0}};
    // A gamma of 1.0 gives a linear curve. The same curve object serves all three channels and is
    // released once, after the profile is created.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    cmsUInt32Number size = 0;
    // The profile is saved twice. The first call, with a null buffer, only reports the needed
    // length in size; the second call writes into a buffer of exactly that length.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

/// Gradients with fine detail at quality 90, 4:2:0, as a camera or an exported mock-up gives.
Bytes photo(const Bytes& profile)
{
    // The pixels are row-major RGB triples at index (y * kW + x) * 3. The size_t casts keep the
    // products out of int arithmetic.
    std::vector<std::uint8_t> rgb(std::size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * kW + x) * 3];
            // detail swings between -24 and 24. It is added to red and subtracted from green, and
            // the clamp keeps each channel within a byte. For example, near x = 1253 red is about
            // 254.8 before detail, so any positive detail clamps it to 255.
            const double detail = 24 * std::sin(x * 0.37) * std::cos(y * 0.23);
            p[0] = std::uint8_t(std::clamp(255.0 * x / kW + detail, 0.0, 255.0));
            p[1] = std::uint8_t(std::clamp(255.0 * y / kH - detail, 0.0, 255.0));
            // The mask wraps blue every 256 steps along a diagonal, which gives hard edges where
            // it drops from 255 to 0.
            p[2] = std::uint8_t((x * 7 + y * 13) & 0xFF);
        }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates out and grows it as needed. outSize holds the final length only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = kW;
    cinfo.image_height = kH;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults must follow in_color_space, because it picks the defaults from it. For RGB
    // input these are YCbCr output with 2 x 2 chroma subsampling, which is 4:2:0.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The ICC profile has to be written after jpeg_start_compress and before the first scanline,
    // which is why it sits between the two.
    if (!profile.empty())
        jpeg_write_icc_profile(&cinfo, profile.data(), unsigned(profile.size()));
    // One row is passed per call, and next_scanline advances by the rows accepted, so the loop
    // ends after kH rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[std::size_t(cinfo.next_scanline) * kW * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed and libjpeg's buffer is freed.
    Bytes file(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return file;
}

// Members are initialised in declaration order, so profile exists before managed embeds it. plain
// gets an empty profile and so carries none.
struct tFiles {
    Bytes profile = wideProfile();
    Bytes plain = photo({});
    Bytes managed = photo(profile);
};

// Built on first call. ours reaches it through sameResult, and peer calls it before its loop, so
// the encoding always happens outside the timing.
const tFiles& files()
{
    static const tFiles s_files;
    return s_files;
}

bool decodeOurs(const Bytes& file, Qor::UIA::Picture& picture)
{
    Qor::GP::MemoryStream stream;
    // The stream reads the vector's bytes in place. The const_cast only adapts them to init's
    // non-const pointer, and the mode is read-only.
    stream.init(Qor::GP::IStorage::eModeRead, const_cast<std::uint8_t*>(file.data()), file.size());
    return picture.readJPG(stream, static_cast<Qor::UIA::PictureProperties::eOrientation>(0), true);
}

/// TurboJPEG into 0xAARRGGBB words; with a profile, then one transform over the whole picture.
bool decodePeer(tjhandle tj, const Bytes& file, const Bytes* profile, std::vector<std::uint32_t>& words)
{
    // The header is read first so that the buffer can be sized from the file's own width and
    // height.
    int w = 0, h = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(tj, file.data(), (unsigned long)(file.size()), &w, &h, &subsampling, &colourSpace) != 0)
        return false;
    words.resize(std::size_t(w) * std::size_t(h));
    // A pitch of 0 means w * 4 bytes per row. TJPF_BGRA writes the bytes B, G, R, A with alpha
    // 0xFF, which a little-endian machine reads back as 0xAARRGGBB words.
    if (tjDecompress2(tj, file.data(), (unsigned long)(file.size()), reinterpret_cast<unsigned char*>(words.data()), w,
                      0, h, TJPF_BGRA, 0) != 0)
        return false;
    if (!profile)
        return true;
    cmsHPROFILE in = cmsOpenProfileFromMem(profile->data(), cmsUInt32Number(profile->size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // The transform runs in place over all w * h words, with the same BGRA layout on both sides.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    if (t)
        cmsDoTransform(t, words.data(), words.data(), cmsUInt32Number(words.size()));
    cmsDeleteTransform(t);
    cmsCloseProfile(out);
    cmsCloseProfile(in);
    // Success with a profile requires that the transform could be made; if it couldn't, the words
    // stay as TurboJPEG decoded them and the function returns false.
    return t != nullptr;
}

// Owns one decompressor handle, reused across every iteration of a benchmark and destroyed when it
// goes out of scope.
struct TurboJpeg {
    tjhandle handle = tjInitDecompress();
    ~TurboJpeg() { tjDestroy(handle); }
};

/// Both decoders give the same words for the file (checked once per file).
bool sameResult(bool managed)
{
    const Bytes& file = managed ? files().managed : files().plain;
    Qor::UIA::Picture picture;
    TurboJpeg tj;
    std::vector<std::uint32_t> words;
    if (!decodeOurs(file, picture) || !decodePeer(tj.handle, file, managed ? &files().profile : nullptr, words))
        return false;
    // Width and height are checked before memcmp compares w * h words, four bytes each. A failure
    // in either decoder also counts as a disagreement.
    return picture.getWidth() == kW && picture.getHeight() == kH &&
           std::memcmp(picture.getData(), words.data(), words.size() * 4) == 0;
}

void ours(benchmark::State& state, bool managed)
{
    // Built on the first call of ours, so each file is checked once per process, before any timed
    // loop. The array is indexed by managed: false is 0 and true is 1.
    static const bool s_same[2] = {sameResult(false), sameResult(true)};
    if (!s_same[managed])
        state.SkipWithError("the decoders disagree");
    const Bytes& file = managed ? files().managed : files().plain;
    Qor::UIA::Picture picture;
    for (auto _ : state) {
        if (!decodeOurs(file, picture))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.getData());
    }
    // Both sides count the same output bytes per iteration, so their throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}

void peer(benchmark::State& state, bool managed)
{
    const Bytes& file = managed ? files().managed : files().plain;
    TurboJpeg tj;
    std::vector<std::uint32_t> words;
    for (auto _ : state) {
        if (!decodePeer(tj.handle, file, managed ? &files().profile : nullptr, words))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(words.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}

void BM_JpegDecode(benchmark::State& state) { ours(state, false); }
void BM_JpegDecodeTurboJpeg(benchmark::State& state) { peer(state, false); }
void BM_JpegDecodeProfile(benchmark::State& state) { ours(state, true); }
void BM_JpegDecodeProfileTurboJpegLcms(benchmark::State& state) { peer(state, true); }
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegDecodeTurboJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegDecodeProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegDecodeProfileTurboJpegLcms)->Unit(benchmark::kMicrosecond);

// The project may take at most 1.05 times TurboJPEG's median time, and 1.10 times when the profile
// transform is added on the peer side.
QOR_PEER_PAIR("BM_JpegDecode", "BM_JpegDecodeTurboJpeg", 1.05, "1254 x 670 at quality 90, 4:2:0, into 0xAARRGGBB");
QOR_PEER_PAIR("BM_JpegDecodeProfile", "BM_JpegDecodeProfileTurboJpegLcms", 1.10,
              "the same with a wide linear profile, converted to sRGB");

} // namespace
