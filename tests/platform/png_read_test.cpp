// Pictures as the game reads them: every colour type to the same RGBA that libpng's own
// simplified reader gives, the parts a picture does not need skipped unread, and a file
// that declares gigabytes of text refused without reading them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/texture.h"
#include "tests/support/temp_dir.h"

using platform::Texture;

namespace {

const std::filesystem::path kSeeds = MOWMAZE_SOURCE_DIR "/fuzz/corpus/fuzz_level_png";

// libpng's simplified reader, as the game read pictures before: the reference.
std::vector<uint8_t> simplified(const std::filesystem::path& file) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&img, file.c_str())) << file;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    EXPECT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) << file;
    return px;
}

}  // namespace

TEST(PngRead, EveryColourTypeReadsAsLibpngsOwnReaderReadsIt) {
    // Grey, palette and RGBA (levels): 8 bits, no gamma to apply.
    for (const char* name : {"grey_no_start.png", "palette.png", "level000.png", "level001.png"}) {
        SCOPED_TRACE(name);
        std::string error;
        std::optional<Texture> t = Texture::read_png(kSeeds / name, error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->rgba(), simplified(kSeeds / name));
    }
    // 16 bits a channel, interlaced: each value scaled to 8 bits.
    test::TempDir dir("mowmaze-png");
    const std::filesystem::path deep_file = dir.path() / "deep.png";
    const uint16_t values[3][3] = {{0, 0xffff, 0x8080}, {0xffff, 0, 0}, {0x1234, 0xfedc, 0x0101}};
    {
        std::FILE* f = std::fopen(deep_file.c_str(), "wb");
        ASSERT_TRUE(f);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, 3, 3, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_swap(png);  // the rows below are in this machine's byte order
        std::vector<std::vector<uint16_t>> rows(3);
        std::vector<png_bytep> at;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x)
                rows[y].insert(rows[y].end(), 3, values[y][x]);
            at.push_back(reinterpret_cast<png_bytep>(rows[y].data()));
        }
        png_write_image(png, at.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
    std::string error;
    std::optional<Texture> deep = Texture::read_png(deep_file, error);
    ASSERT_TRUE(deep) << error;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* px = deep->rgba().data() + (y * 3 + x) * 4;
            const int want = (values[y][x] * 255 + 32767) / 65535;
            EXPECT_NEAR(px[0], want, 1) << x << "," << y;
            EXPECT_EQ(px[3], 255);
        }
}

TEST(PngRead, TextThatClaimsGigabytesIsNotReadAndTheFileIsRefused) {
    std::string error;
    EXPECT_FALSE(Texture::read_png(kSeeds / "declared_2gib_text.png", error));
    EXPECT_NE(error.find("the file ends early"), std::string::npos) << error;
    // Not a file at all, or too big to be a picture: refused before libpng sees it.
    EXPECT_FALSE(Texture::read_png("/dev/zero", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(Texture::read_png(kSeeds, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}
