#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hb.h>

namespace corvane::pdf {

class PdfObjects;

// The fonts a PDF shows its glyphs in, each embedded once as a subset of the
// glyphs used, with the widths and the character mapping a reader needs to
// copy text out. Glyphs are addressed by their index in the font file, which
// the subset keeps.
class PdfFonts {
  public:
    explicit PdfFonts(PdfObjects& out) : out_(out) {}
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    // The font of face, added on first use; -1 for a face the PDF cannot
    // embed (no outlines: a bitmap or colour font).
    int32_t font(hb_face_t* face);
    static bool hasOutlines(hb_face_t* face);

    // Records glyph of font as used, standing for text (UTF-8). False when
    // the glyph already stands for another text (or glyph 0, the font's
    // "missing" box, for any): that use needs the text given beside it.
    bool use(int32_t font, uint32_t glyph, std::string_view text);

    // A glyph's advance in thousandths of the font size, as the PDF's
    // widths give it.
    double advance(int32_t font, uint32_t glyph);

    std::size_t count() const { return fonts_.size(); }
    // The font's resource name ("F0"…) and the object of its dictionary.
    uint32_t object(int32_t font) const { return fonts_[static_cast<std::size_t>(font)].object; }

    // Writes every font's objects: subset font program, descriptor,
    // widths and character map. False (with error) when a font cannot be
    // subset.
    bool write(std::string& error);

  private:
    struct Font {
        hb_face_t* face = nullptr;
        hb_font_t* metrics = nullptr; // at the font's own units
        unsigned unitsPerEm = 1000;
        uint32_t object = 0;
        std::vector<float> advances;   // thousandths; below 0: not looked up yet
        std::vector<std::string> text; // what each used glyph stands for
        std::vector<uint8_t> used;     // 1 used, 2 used and mapped to text
    };
    bool writeFont(Font& font, std::size_t index, std::string& error);

    PdfObjects& out_;

    std::vector<Font> fonts_;
    std::unordered_map<hb_face_t*, int32_t> byFace_;
};

} // namespace corvane::pdf
