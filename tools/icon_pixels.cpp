// Decodes a PNG at build time into raw RGBA rows: icon_pixels <png> <out.S> <symbol>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>
#include <string>

// Writes the pixels as assembler source, so a program can link them as read-only data under the
// given symbol, with width and height beside it as 32-bit values. Input that is not 8-bit RGBA is
// refused before the output file is opened.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <png> <out.S> <symbol>\n", argv[0]);
        return 2;
    }
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!pixbuf) {
        std::fprintf(stderr, "icon_pixels: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    if (!gdk_pixbuf_get_has_alpha(pixbuf) || gdk_pixbuf_get_n_channels(pixbuf) != 4 ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        std::fprintf(stderr, "icon_pixels: %s is not 8-bit RGBA\n", argv[1]);
        return 1;
    }
    int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf),
        stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* px = gdk_pixbuf_read_pixels(pixbuf);
    std::string sym = argv[3];
    std::ofstream out(argv[2], std::ios::trunc);
    out << ".section .rodata\n.balign 16\n.global " << sym << "\n" << sym << ":\n";
    for (int y = 0; y < h; ++y) {
        out << ".byte ";
        // Rows start stride bytes apart, which may exceed w * 4: with w 3 and stride 16, 12 bytes
        // are written and 4 skipped. The cast prints numbers, not characters.
        for (int x = 0; x < w * 4; ++x) out << (x ? "," : "") << static_cast<int>(px[y * stride + x]);
        out << "\n";
    }
    out << ".global " << sym << "_width\n" << sym << "_width: .long " << w << "\n";
    out << ".global " << sym << "_height\n" << sym << "_height: .long " << h << "\n";
    out << ".section .note.GNU-stack,\"\",@progbits\n";
    g_object_unref(pixbuf);
    return out ? 0 : 1;
}
