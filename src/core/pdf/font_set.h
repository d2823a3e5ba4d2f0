#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <hb.h>

#include "core/io/font_locator.h"

namespace corvane::pdf {

// A font face loaded for layout: HarfBuzz's face and a font at the face's
// own units (positions are scaled to points by the caller, so that one
// shaping serves every size), its line metrics in ems.
struct LoadedFace {
    FontFile file;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    double unitsPerEm = 1000;
    double ascent = 0.8, descent = 0.2; // of a line, in ems
    bool outlines = false;              // a PDF can embed it
    std::vector<uint32_t> latin; // glyph by character below kLatinEnd; kUnknown: not looked up
    std::vector<hb_glyph_extents_t> extents; // ink by glyph, at the face's units
    std::vector<uint8_t> looked;             // whether extents holds the glyph's
};

// The faces texts are set in: the families asked for, regular and bold,
// and for a character none of them has, the first fallback face of the
// locator that has it. A face a PDF cannot embed (a colour or bitmap font)
// is never used: its characters are missing.
class FontSet {
  public:
    FontSet(std::unique_ptr<FontLocator> locator, std::vector<std::string> families);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The first face of the families, -1 when none is installed.
    int32_t primary(bool bold);
    const LoadedFace& face(int32_t index) const { return faces_[static_cast<std::size_t>(index)]; }

    // The glyph of a character in a face, 0 when the face lacks it.
    uint32_t glyph(int32_t face, char32_t character);

    // The ink of a glyph at the face's own units (kept once looked up).
    const hb_glyph_extents_t& extents(int32_t face, uint32_t glyph);

    // The face a cluster of characters (a letter and its marks) is set in:
    // the first of the families, then of the fallbacks, that has all of
    // them; else the first that has the first character; -1 when none has.
    int32_t faceFor(const char32_t* cluster, std::size_t length, bool bold);

    static constexpr char32_t kLatinEnd = 0x300;

  private:
    struct Style {
        bool looked = false;
        std::vector<int32_t> faces;                     // families first, fallbacks as found
        std::unordered_map<char32_t, int32_t> fallback; // -1: none has it
    };
    Style& style(bool bold);
    int32_t load(const FontFile& file);
    int32_t fallbackFor(Style& s, char32_t character, bool bold);

    std::unique_ptr<FontLocator> locator_;
    std::vector<std::string> families_;
    std::vector<LoadedFace> faces_;
    Style styles_[2];
};

// Characters that show nothing of their own and need no glyph: joiners,
// variation selectors, direction marks and the like.
bool isDefaultIgnorable(char32_t c);

} // namespace corvane::pdf
