/*
 * Tests reading a page image's format and size from its header alone, and decoding a page file
 * only if it is the image its name claims and not too large. readHeader must give format, width
 * and height without decoding pixels, and nothing for zero or out-of-range sizes, cut headers or
 * non-image bytes. decode maps each file to one Problem, giving an image and an empty refusal only
 * when the Problem is none. An optional second argument to decode names the page a temporary file
 * stands for.
 */
#include <gtest/gtest.h>
#include "score/ScorePageImage.h"
#include "PageImageBytes.h"
#include "support/TestHome.h"

namespace
{
    using ScorePageImage::Format;
    using ScorePageImage::Problem;

    struct HeaderCase
    {
        const char* what;
        juce::MemoryBlock bytes;
        // An empty format marks bytes readHeader must reject; width and height are then not
        // checked.
        std::optional<Format> format;
        juce::int64 width, height;
    };

    TEST (ScorePageImageHeader, SizeAndFormatComeFromTheHeaderAlone)
    {
        const auto png = PageImageBytes::png (40, 30);
        // For the GIF, the frame's declared size is reported even though it exceeds its screen.
        const HeaderCase cases[] = {
            { "png", png, Format::png, 40, 30 },
            { "jpeg", PageImageBytes::jpeg (41, 29), Format::jpeg, 41, 29 },
            { "png declaring a terapixel", PageImageBytes::pngDeclaring (1000000, 1000000), Format::png, 1000000, 1000000 },
            { "jpeg declaring 65535 x 65535", PageImageBytes::jpegDeclaring (65535, 65535), Format::jpeg, 65535, 65535 },
            { "gif whose frame is larger than its screen", PageImageBytes::gifDeclaring (60000, 50000), Format::gif, 60000, 50000 },
            { "png declaring 0 wide", PageImageBytes::pngDeclaring (0, 10), std::nullopt, 0, 0 },
            { "png declaring 2^31 high", PageImageBytes::pngDeclaring (10, 0x80000000u), std::nullopt, 0, 0 },
            { "jpeg with its height in the scan", PageImageBytes::jpegDeclaring (100, 0), std::nullopt, 0, 0 },
            { "png cut in its header", PageImageBytes::firstBytes (png, 20), std::nullopt, 0, 0 },
            { "jpeg cut before its frame", PageImageBytes::firstBytes (PageImageBytes::jpegDeclaring (9, 9), 12), std::nullopt, 0, 0 },
            { "an error page", PageImageBytes::text ("<html><body>404 Not Found</body></html>"), std::nullopt, 0, 0 },
            { "nothing", {}, std::nullopt, 0, 0 },
        };
        // A zero width, a height of 2^31 and a JPEG frame with height 0 give no header, as do cut,
        // non-image and empty inputs.
        for (auto& c : cases)
        {
            // The stream reads the case's block in place; false means no internal copy is made.
            juce::MemoryInputStream in (c.bytes, false);
            const auto header = ScorePageImage::readHeader (in);
            ASSERT_EQ (header.has_value(), c.format.has_value()) << c.what;
            if (! header)
                continue;
            EXPECT_EQ (header->format, *c.format) << c.what;
            EXPECT_EQ (header->width, c.width) << c.what;
            EXPECT_EQ (header->height, c.height) << c.what;
        }
    }

    struct DecodeCase
    {
        const char* name;
        juce::MemoryBlock bytes;
        Problem problem;
    };

    TEST (ScorePageImageDecode, OnlyAPageThatIsTheImageItClaimsAndNotTooLargeDecodes)
    {
        TestHome home;
        const auto png = PageImageBytes::png (40, 30);
        // Same-named cases overwrite one file in turn. The limit lies between the two near-square
        // PNGs: 7072 × 7072 = 50,013,184 pixels is refused as too large, while 7071 × 7071 =
        // 49,999,041 passes the size check. That page then fails decoding because it is only a
        // header.
        const DecodeCase cases[] = {
            { "page.png", png, Problem::none },
            { "page.JPG", PageImageBytes::jpeg(), Problem::none },
            { "page.jpg", png, Problem::notTheClaimedImage },
            { "page.png", PageImageBytes::text ("<html>Forbidden</html>"), Problem::notTheClaimedImage },
            { "page.png", PageImageBytes::firstBytes (png, png.getSize() / 2), Problem::notTheClaimedImage },
            { "page.jpg", PageImageBytes::jpegDeclaring (64, 64), Problem::notTheClaimedImage },   // a frame, no scan
            { "page.png", PageImageBytes::pngDeclaring (1000000, 1000000), Problem::tooLarge },
            { "page.png", PageImageBytes::pngDeclaring (16000, 16000), Problem::tooLarge },
            { "page.png", PageImageBytes::pngDeclaring (7072, 7072), Problem::tooLarge },   // 50.01 megapixels
            { "page.png", PageImageBytes::pngDeclaring (7071, 7071), Problem::notTheClaimedImage },   // 49.99: decoded, and damaged
            { "page.jpeg", PageImageBytes::jpegDeclaring (65535, 65535), Problem::tooLarge },
            { "page.gif", PageImageBytes::gifDeclaring (60000, 50000), Problem::tooLarge },
        };
        for (auto& c : cases)
        {
            const auto file = home.path().getChildFile (c.name);
            ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
            const auto decoded = ScorePageImage::decode (file);
            EXPECT_EQ (decoded.problem, c.problem) << c.name << " " << c.bytes.getSize();
            EXPECT_EQ (decoded.image.isValid(), c.problem == Problem::none) << c.name;
            EXPECT_EQ (decoded.refusal.isEmpty(), c.problem == Problem::none) << c.name;
            if (decoded.image.isValid())
            {
                // The pages are painted dark blue: the channels must come out in their places.
                const auto centre = decoded.image.getPixelAt (decoded.image.getWidth() / 2, decoded.image.getHeight() / 2);
                EXPECT_GT (centre.getBlue(), 110) << c.name;
                EXPECT_LT (centre.getRed(), 30) << c.name;
                EXPECT_EQ (centre.getAlpha(), 255) << c.name;
            }
        }

        // A download's temporary file is judged by the name of the page it stands for.
        const auto temporary = home.path().getChildFile ("tmp_page.png.tmp");
        // The .tmp name has no image extension, so with no second argument the file is refused.
        // Given page.png it decodes, but given page.jpeg the PNG bytes fail the claim.
        ASSERT_TRUE (temporary.replaceWithData (png.getData(), png.getSize()));
        EXPECT_EQ (ScorePageImage::decode (temporary, "page.png").problem, Problem::none);
        EXPECT_EQ (ScorePageImage::decode (temporary, "page.jpeg").problem, Problem::notTheClaimedImage);
        EXPECT_EQ (ScorePageImage::decode (temporary).problem, Problem::notTheClaimedImage);
    }
}
