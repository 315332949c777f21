// Build tool: writes the window icon's pictures as a C++ header of pixels, so the program shows
// its icon without decoding a picture at start (decoding one loads every Qt image plug-in).
//
//     icon-pixels OUTPUT.hpp PICTURE...      (square pictures, any format Qt reads)
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <set>
#include <string>

// Builds the whole header in memory and opens the output only after every picture has passed, so a
// refused picture leaves an earlier header untouched. Each picture adds its pixel array to header
// and one entry to list, which is appended last because the table it fills names arrays that must
// already be declared. The exit code is 2 for wrong usage, 1 for a refused picture or a failed
// write, and 0 otherwise.
int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon-pixels OUTPUT.hpp PICTURE...\n");
        return 2;
    }
    std::string header =
        "// Made by icon-pixels from the pictures in packaging/icons; not to be edited.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        "// One square picture: premultiplied ARGB, one 32-bit value a pixel, row after row.\n"
        "struct IconPixels\n{\n    int size;\n    const std::uint32_t *pixels;\n};\n";
    std::string list;
    std::set<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const QImage picture(QString::fromLocal8Bit(argv[i]));
        // A picture that could not be read is 0 by 0 and would pass as square, hence the isNull
        // test.
        if (picture.isNull() || picture.width() != picture.height()) {
            std::fprintf(stderr, "icon-pixels: %s is not a square picture\n", argv[i]);
            return 1;
        }
        // The width names the array: a second picture of width 32 would define kIcon32 twice.
        if (!sizes.insert(picture.width()).second) {
            std::fprintf(stderr, "icon-pixels: two pictures are %d pixels square\n",
                         picture.width());
            return 1;
        }
        // One 32-bit value a pixel from here on, which the cast of each row relies on.
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const std::string size = std::to_string(pixels.width());
        header.append("\ninline constexpr std::uint32_t kIcon").append(size).append("[] = {");
        for (int y = 0; y < pixels.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                char value[32];
                std::snprintf(value, sizeof value, "%s0x%08x,", x % 8 ? " " : "\n    ", row[x]);
                header += value;
            }
        }
        header += "\n};\n";
        list.append("    {").append(size).append(", kIcon").append(size).append("},\n");
    }
    header.append("\ninline constexpr IconPixels kWindowIcon[] = {\n").append(list).append("};\n");

    QFile output(QString::fromLocal8Bit(argv[1]));
    // QFile buffers what it writes, so a full disk may show only at the flush.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || output.write(header.data(), static_cast<qint64>(header.size()))
               != static_cast<qint64>(header.size())
        || !output.flush()) {
        std::fprintf(stderr, "icon-pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
