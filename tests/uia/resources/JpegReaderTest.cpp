/*
 * Tests the JPEG reader through decode and decodeFile, against fixture files and against libjpeg
 * and lcms2 called directly. Plain decodes must stay within a small per-channel distance of a
 * known ramp. Colour-managed decodes must equal lcms2's transform of the unmanaged pixels word for
 * word, and unmanaged decodes must equal libjpeg's own samples packed into ARGB words. Further
 * cases cover refused or mismatched ICC profiles, the alpha flag, and files cut short, both in
 * memory and on disk.
 */
#include "uia/resources/PictureFixtures.h"
#include "uia/resources/ReaderTestSupport.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio> // before jpeglib.h
#include <fstream>
#include <jpeglib.h>
#include <unistd.h>

namespace Qor::UIA {
namespace {

using namespace Fixtures;
using namespace Testing;

// Used only by expectNear and the truncation check; the profile and raw-sample comparisons are
// exact.
constexpr int kTolerance = 4; // quality 100, no subsampling

// Checks size, full opacity and closeness of every pixel. The ASSERTs return at the first bad
// pixel, so a failure reports one position rather than flooding the output.
void expectNear(const Decoded& d, const std::function<std::uint32_t(int, int)>& expected, int tolerance)
{
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, kJpegWidth);
    ASSERT_EQ(d.height, kJpegHeight);
    for (int y = 0; y < kJpegHeight; ++y)
        for (int x = 0; x < kJpegWidth; ++x) {
            ASSERT_EQ(d.at(x, y) >> 24, 0xFFu) << "at " << x << "," << y;
            ASSERT_LE(channelDistance(d.at(x, y), expected(x, y)), tolerance) << "at " << x << "," << y;
        }
}

// The picture the ramp fixtures are expected to decode to, at the JPEG fixtures' size.
std::uint32_t ramp(int x, int y)
{
    return rampPixel(x, y, kJpegWidth, kJpegHeight);
}

/// What lcms2 makes of unmanaged pixels under the fixtures' wide linear profile.
std::vector<std::uint32_t> throughWideProfile(const std::vector<std::uint32_t>& pixels)
{
    const Bytes icc = fixture("wide-linear.icc");
    // Input is packed 8-bit RGB taken from each ARGB word. Output is BGRA bytes, which on a
    // little-endian machine read back as 0xAARRGGBB words like the decoder's.
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    Bytes rgb;
    for (std::uint32_t p : pixels)
        rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    // Prefilled with opaque white so that any byte the transform leaves unwritten reads as 255.
    std::vector<std::uint32_t> result(pixels.size(), 0xFFFFFFFFu);
    cmsDoTransform(t, rgb.data(), result.data(), static_cast<cmsUInt32Number>(pixels.size()));
    cmsDeleteTransform(t);
    cmsCloseProfile(out);
    cmsCloseProfile(in);
    return result;
}

TEST(JpegReader, DecodesBaselineProgressiveGrayAndRgbFiles)
{
    expectNear(decode(eFormat::eJpeg, fixture("baseline.jpg")), ramp, kTolerance);
    expectNear(decode(eFormat::eJpeg, fixture("progressive.jpg")), ramp, kTolerance);
    expectNear(decode(eFormat::eJpeg, fixture("rgb.jpg")), ramp, kTolerance);
    // The gray fixture is compared against the ramp's red channel spread to all three channels.
    // The loop then demands every word be exactly gray, which the tolerance alone would not
    // enforce.
    const Decoded gray = decode(eFormat::eJpeg, fixture("gray.jpg"));
    expectNear(gray, [](int x, int y) { const unsigned r = (ramp(x, y) >> 16) & 0xFF; return argb(255, r, r, r); },
               kTolerance);
    for (std::uint32_t p : gray.pixels)
        EXPECT_TRUE(((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF));
}

TEST(JpegReader, InvertedCmykWithoutProfileBecomesWhatTheInksLeave)
{
    // The fixture's black ink covers the first four columns; elsewhere its inks leave the ramp.
    expectNear(decode(eFormat::eJpeg, fixture("cmyk.jpg")), [](int x, int y) { return x < 4 ? 0xFF000000u : ramp(x, y); },
               kTolerance);
}

TEST(JpegReader, EmbeddedProfileConvertsToSrgbAsLcmsDoes)
{
    const struct {
        const char* withProfile;
        const char* without;
    } pairs[] = {
        {"rgb-profile.jpg", "rgb.jpg"}, // two chunks stored in reverse order
        {"ycc-profile.jpg", "baseline.jpg"},
        {"progressive-profile.jpg", "progressive.jpg"},
    };
    // Each pair holds the same picture with and without an embedded profile. The managed decode
    // must equal lcms2 applied to the plain one exactly, and some channel must move by more than
    // 40, which rules out a profile that changes nothing.
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.withProfile);
        const Decoded managed = decode(eFormat::eJpeg, fixture(pair.withProfile));
        const Decoded plain = decode(eFormat::eJpeg, fixture(pair.without));
        ASSERT_TRUE(managed.ok);
        ASSERT_TRUE(plain.ok);
        EXPECT_EQ(managed.pixels, throughWideProfile(plain.pixels));
        int largest = 0;
        for (std::size_t i = 0; i < plain.pixels.size(); ++i)
            largest = std::max(largest, channelDistance(managed.pixels[i], plain.pixels[i]));
        EXPECT_GT(largest, 40) << "the profile should move the colours";
    }
}

/// The file's samples as libjpeg hands them over, without any colour conversion.
Bytes rawSamples(const Bytes& file)
{
    // Decodes with libjpeg's default output settings, one scanline per call, into a packed buffer
    // of output_components bytes per pixel.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components);
    Bytes samples(stride * cinfo.output_height);
    // output_scanline advances by the rows each call returns, so the row pointer always targets
    // the next unfilled line.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = samples.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return samples;
}

/// An odd-sized picture of fine detail, compressed as asked (gray when `components` is 1).
Bytes compressed(int width, int height, int components, bool progressive)
{
    // Each byte mixes its index times 37 with the index shifted right by five, so neighbouring
    // samples differ sharply.
    Bytes samples(std::size_t(width) * std::size_t(height) * std::size_t(components));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::uint8_t((i * 37u) ^ (i >> 5));
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // in_color_space must be set before jpeg_set_defaults, which derives the colour transform and
    // sampling from it. For RGB input the defaults give the 4:2:0 layout named in the test cases.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = samples.data() + std::size_t(cinfo.next_scanline) * std::size_t(width) * std::size_t(components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer from jpeg_mem_dest is copied before the compressor is destroyed, then released
    // with free.
    Bytes file(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return file;
}

TEST(JpegReader, WordsAreLibjpegsSamplesPackedPixelByPixel)
{
    // Taller than the rows decoded in one step, so every batch and the short last one count.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"baseline fixture", fixture("baseline.jpg")},
        {"gray fixture", fixture("gray.jpg")},
        {"4:2:0, 61 x 77", compressed(61, 77, 3, false)},
        {"progressive, 61 x 77", compressed(61, 77, 3, true)},
        {"gray, 45 x 35", compressed(45, 35, 1, false)},
    };
    // The component count is inferred as libjpeg's sample count over the decoded pixel count. For
    // a 61 x 77 colour case that is 14091 samples over 4697 pixels, giving 3. Gray samples are
    // spread to all channels by multiplying by 0x010101.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(eFormat::eJpeg, c.file);
        ASSERT_TRUE(d.ok);
        const Bytes samples = rawSamples(c.file);
        ASSERT_FALSE(d.pixels.empty());
        const std::size_t components = samples.size() / d.pixels.size();
        ASSERT_EQ(samples.size(), d.pixels.size() * components);
        std::vector<std::uint32_t> plain;
        for (std::size_t i = 0; i < samples.size(); i += components)
            plain.push_back(components == 1 ? 0xFF000000u | samples[i] * 0x010101u
                                            : argb(255, samples[i], samples[i + 1], samples[i + 2]));
        EXPECT_EQ(d.pixels, plain);
    }
}

TEST(JpegReader, EmbeddedCmykProfileConvertsTheInvertedInks)
{
    const Bytes file = fixture("cmyk-profile.jpg");
    const Decoded managed = decode(eFormat::eJpeg, file);
    ASSERT_TRUE(managed.ok);
    ASSERT_EQ(managed.width, kJpegWidth);

    // The file carries an Adobe marker: its samples are inverted ink amounts.
    const Bytes samples = rawSamples(file);
    ASSERT_EQ(samples.size(), managed.pixels.size() * 4);
    const Bytes icc = fixture("cmyk.icc");
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // TYPE_CMYK_8_REV tells lcms2 the channel values are inverted, matching the Adobe samples
    // rawSamples returns. The decoder must reproduce this transform exactly.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_CMYK_8_REV, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    ASSERT_TRUE(t);
    std::vector<std::uint32_t> expected(managed.pixels.size(), 0xFFFFFFFFu);
    cmsDoTransform(t, samples.data(), expected.data(), static_cast<cmsUInt32Number>(expected.size()));
    cmsDeleteTransform(t);
    cmsCloseProfile(out);
    cmsCloseProfile(in);
    EXPECT_EQ(managed.pixels, expected);

    // As with the RGB profiles, decoding without the profile must differ somewhere by more than
    // 40.
    const Decoded plain = decode(eFormat::eJpeg, fixture("cmyk.jpg"));
    ASSERT_TRUE(plain.ok);
    int largest = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i)
        largest = std::max(largest, channelDistance(managed.pixels[i], plain.pixels[i]));
    EXPECT_GT(largest, 40) << "the profile should move the colours";
}

TEST(JpegReader, BrokenChunkSequenceDecodesWithoutProfile)
{
    // A chunk sequence the assembler refuses leaves the picture unmanaged. The read still
    // succeeds, and the pixels match the profile-free fixture exactly.
    const Decoded gap = decode(eFormat::eJpeg, fixture("rgb-profile-gap.jpg"));
    ASSERT_TRUE(gap.ok);
    EXPECT_EQ(gap.pixels, decode(eFormat::eJpeg, fixture("rgb.jpg")).pixels);
}

TEST(JpegReader, ProfileOfAnotherColourSpaceFailsTheRead)
{
    // Here the read itself must report failure rather than falling back to unmanaged pixels.
    EXPECT_FALSE(decode(eFormat::eJpeg, fixture("rgb-gray-profile.jpg")).ok);
}

TEST(JpegReader, AlphaFlagClearedOnlyWithDetection)
{
    // With the fourth argument set, the third decides the flag: true gives false for this opaque
    // file, false leaves it set.
    EXPECT_FALSE(decode(eFormat::eJpeg, fixture("baseline.jpg"), true, true).alpha);
    EXPECT_TRUE(decode(eFormat::eJpeg, fixture("baseline.jpg"), false, true).alpha);
}

TEST(JpegReader, TruncatedFileDecodesWhatItHoldsOnMemoryAndFileStorage)
{
    // Cut halfway through the scan data: the top rows are there, the rest is filled by libjpeg.
    Bytes bytes = fixture("baseline.jpg");
    std::size_t scan = 0;
    // Scans for the FF DA start-of-scan marker, then keeps the header and half of the bytes that
    // follow it.
    while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan, bytes.size());
    bytes.resize(scan + (bytes.size() - scan) / 2);
    // mkstemp replaces the X's with a unique suffix and creates the file, so the same cut bytes
    // can also be read through file storage.
    char path[] = "/tmp/qor-truncated-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);

    // Only the first row is checked, since rows past the cut hold whatever libjpeg fills in.
    for (const Decoded& d : {decode(eFormat::eJpeg, bytes), decodeFile(eFormat::eJpeg, path)}) {
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.width, kJpegWidth);
        for (int x = 0; x < kJpegWidth; ++x)
            EXPECT_LE(channelDistance(d.at(x, 0), ramp(x, 0)), kTolerance);
    }
    std::remove(path);
}

} // namespace
} // namespace Qor::UIA
