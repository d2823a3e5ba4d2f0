/*
 * Picks the font face for each cluster of text and answers glyph and ink queries through HarfBuzz,
 * loading font files when first needed. faceFor tries the faces already known for the weight, then
 * asks the locator for fallbacks; load turns each file into an entry of faces_, whose index is the
 * face number used throughout. Entries are never removed, so an index stays valid as long as the
 * FontSet, while a reference into faces_ can dangle after the next load.
 */
#include "core/pdf/font_set.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/io/regular_file.h"
#include "core/pdf/pdf_fonts.h"

namespace corvane::pdf {

namespace {

// Zero can't mark an empty slot, because glyph 0 is the cached answer for a character the face
// lacks.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;
constexpr std::size_t kFontFileLimit = std::size_t{256} << 20;

void freeBytes(void* data) {
    std::free(data); // NOLINT(cppcoreguidelines-no-malloc): the reader's malloc'd block
}

} // namespace

bool isDefaultIgnorable(char32_t c) {
    // U+00AD is the lowest character listed, so ASCII leaves after one comparison.
    if (c < 0x00AD)
        return false;
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

FontSet::FontSet(std::unique_ptr<FontLocator> locator, std::vector<std::string> families)
    : locator_(std::move(locator)), families_(std::move(families)) {}

FontSet::~FontSet() {
    // LoadedFace has no destructor, so moving entries within faces_ releases nothing and the
    // HarfBuzz references are dropped here.
    for (LoadedFace& f : faces_) {
        hb_font_destroy(f.font);
        hb_face_destroy(f.face);
    }
}

// Rejected files get an entry too, with outlines false, so that asking for one again returns -1
// without reading it a second time.
int32_t FontSet::load(const FontFile& file) {
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].file == file)
            return faces_[i].outlines ? static_cast<int32_t>(i) : -1;
    LoadedFace f;
    f.file = file;
    WholeFile bytes = readRegularFile(file.path, kFontFileLimit);
    if (bytes.ok() && bytes.size > 0) {
        char* data = bytes.data.release();
        // The blob takes over the malloc'd bytes and frees them through freeBytes with its last
        // reference. The face holds such a reference, so dropping ours below leaves the data
        // alive.
        hb_blob_t* blob = hb_blob_create(data, static_cast<unsigned>(bytes.size),
                                         HB_MEMORY_MODE_READONLY, data, freeBytes);
        f.face = hb_face_create(blob, static_cast<unsigned>(file.index));
        hb_blob_destroy(blob);
    } else {
        f.face = hb_face_get_empty();
    }
    f.font = hb_font_create(f.face);
    const unsigned upem = std::max(1u, hb_face_get_upem(f.face));
    f.unitsPerEm = upem;
    hb_font_set_scale(f.font, static_cast<int>(upem), static_cast<int>(upem));
    f.outlines = hb_face_get_glyph_count(f.face) > 0 && PdfFonts::hasOutlines(f.face);
    // The line's height as the font's horizontal header gives it (the
    // typographic metrics where the font asks for those).
    hb_font_extents_t extents{};
    // HarfBuzz gives the descender as negative below the baseline, hence the sign change: at 2048
    // units per em, 1854 and -434 become 0.905 and 0.212. Without usable metrics the defaults 0.8
    // and 0.2 stay.
    if (hb_font_get_h_extents(f.font, &extents) && extents.ascender - extents.descender > 0) {
        f.ascent = extents.ascender / f.unitsPerEm;
        f.descent = -extents.descender / f.unitsPerEm;
    }
    f.latin.assign(kLatinEnd, kUnknown);
    faces_.push_back(std::move(f));
    return faces_.back().outlines ? static_cast<int32_t>(faces_.size() - 1) : -1;
}

FontSet::Style& FontSet::style(bool bold) {
    Style& s = styles_[bold ? 1 : 0];
    if (!s.looked) {
        // Set even if no face loads, so the locator is asked for the families once per weight.
        s.looked = true;
        for (const FontFile& file : locator_->familyFonts(families_, bold))
            if (const int32_t face = load(file); face >= 0)
                s.faces.push_back(face);
    }
    return s;
}

int32_t FontSet::primary(bool bold) {
    const Style& s = style(bold);
    return s.faces.empty() ? -1 : s.faces.front();
}

// The returned reference holds until a glyph number past the end of the table makes extents grow.
const hb_glyph_extents_t& FontSet::extents(int32_t face, uint32_t glyph) {
    LoadedFace& f = faces_[static_cast<std::size_t>(face)];
    if (glyph >= f.extents.size())
        f.extents.resize(std::max<std::size_t>(glyph + 1, hb_face_get_glyph_count(f.face)));
    if (glyph >= f.looked.size())
        f.looked.resize(f.extents.size(), 0);
    if (f.looked[glyph] == 0) {
        f.looked[glyph] = 1;
        if (!hb_font_get_glyph_extents(f.font, glyph, &f.extents[glyph]))
            f.extents[glyph] = hb_glyph_extents_t{};
    }
    return f.extents[glyph];
}

uint32_t FontSet::glyph(int32_t face, char32_t character) {
    LoadedFace& f = faces_[static_cast<std::size_t>(face)];
    if (character < kLatinEnd && f.latin[character] != kUnknown)
        return f.latin[character];
    hb_codepoint_t g = 0;
    if (!hb_font_get_nominal_glyph(f.font, character, &g))
        g = 0;
    if (character < kLatinEnd)
        f.latin[character] = g;
    return g;
}

// A failed search is remembered as -1. A face that is found joins s.faces as well, so later
// characters try it before the locator is asked.
int32_t FontSet::fallbackFor(Style& s, char32_t character, bool bold) {
    if (auto found = s.fallback.find(character); found != s.fallback.end())
        return found->second;
    int32_t chosen = -1;
    for (const FontFile& file : locator_->fallbackFonts(character, bold)) {
        const int32_t face = load(file);
        if (face >= 0 && glyph(face, character) != 0) {
            chosen = face;
            break;
        }
    }
    if (chosen >= 0 && std::find(s.faces.begin(), s.faces.end(), chosen) == s.faces.end())
        s.faces.push_back(chosen);
    s.fallback.emplace(character, chosen);
    return chosen;
}

// cluster must hold at least one character, as the last loop reads cluster[0] without looking at
// length.
int32_t FontSet::faceFor(const char32_t* cluster, std::size_t length, bool bold) {
    Style& s = style(bold);
    // Most clusters are one Latin letter the first face has.
    if (length == 1 && cluster[0] < kLatinEnd && !s.faces.empty() &&
        glyph(s.faces.front(), cluster[0]) != 0)
        return s.faces.front();
    // Ignorable characters don't count against a face: a letter followed by U+200D fits any face
    // that has the letter.
    auto coversAll = [&](int32_t face) {
        for (std::size_t i = 0; i < length; ++i)
            if (!isDefaultIgnorable(cluster[i]) && glyph(face, cluster[i]) == 0)
                return false;
        return true;
    };
    for (int32_t face : s.faces)
        if (coversAll(face))
            return face;
    // A face found for a character the others lack, for each character of
    // the cluster; the first that has them all wins.
    int32_t first = -1;
    for (std::size_t i = 0; i < length; ++i) {
        if (isDefaultIgnorable(cluster[i]))
            continue;
        const int32_t face = fallbackFor(s, cluster[i], bold);
        if (face >= 0 && coversAll(face))
            return face;
        if (i == 0)
            first = face;
    }
    if (first >= 0)
        return first;
    for (int32_t face : s.faces)
        if (glyph(face, cluster[0]) != 0)
            return face;
    return -1;
}

} // namespace corvane::pdf
