/*
 * Gathers the glyphs drawn from each HarfBuzz face and writes each face that has outlines as one
 * subset composite font. font() turns a face into the index that use(), advance() and object()
 * take; use() marks glyphs, and write() reads those marks to choose the subset, the widths and the
 * character map. The object number is reserved when the font is added, so pages can refer to it
 * before its dictionary exists. write() must come after the last use() and before the PdfObjects
 * is finished.
 */
#include "core/pdf/pdf_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include <hb-ot.h>
#include <hb-subset.h>

#include "core/pdf/pdf_objects.h"
#include "core/pdf/pdf_strings.h"

namespace corvane::pdf {

namespace {

bool hasTable(hb_face_t* face, hb_tag_t tag) {
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    const bool has = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return has;
}

// Font tables are big-endian. Going through unsigned char keeps a byte of 0x80 or more from
// spreading its sign: FF 38 reads as 0xFF38, which is -200.
int16_t readInt16(const char* data) {
    return static_cast<int16_t>((static_cast<unsigned char>(data[0]) << 8) |
                                static_cast<unsigned char>(data[1]));
}

// The font's PostScript name, as a PDF name may hold it.
std::string postScriptName(hb_face_t* face, std::size_t index) {
    char name[128];
    unsigned size = sizeof name;
    std::string out;
    // size goes in as the buffer's room and comes back as the length written, so a longer name is
    // cut. The name later follows a slash unescaped, so characters with a meaning in PDF syntax
    // are dropped.
    if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name) >
        0)
        for (unsigned i = 0; i < size && name[i] != '\0'; ++i)
            if (name[i] > ' ' && name[i] < 0x7F &&
                std::string_view("()<>[]{}/%#").find(name[i]) == std::string_view::npos)
                out.push_back(name[i]);
    if (out.empty())
        out = "Font" + std::to_string(index);
    return out;
}

// Six capitals before the name mark a subset; they differ between the
// fonts of one file.
std::string subsetTag(std::size_t index, const std::string& name) {
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Faces with the same name hash alike, so the index moves each font's hash on by 7919.
    hash += static_cast<uint32_t>(index) * 7919u;
    std::string tag;
    // The tag is the hash in base 26, lowest digit first: 27 gives B, B, then four times A.
    for (int i = 0; i < 6; ++i) {
        tag.push_back(static_cast<char>('A' + hash % 26));
        hash /= 26;
    }
    return tag + "+";
}

std::string pdfNumber(double v) {
    std::string out;
    appendNumber(out, v);
    return out;
}

} // namespace

PdfFonts::~PdfFonts() {
    // Font frees nothing itself, because moving one copies its raw pointers; the references font()
    // took are given back here, once each.
    for (Font& f : fonts_) {
        hb_font_destroy(f.metrics);
        hb_face_destroy(f.face);
    }
}

bool PdfFonts::hasOutlines(hb_face_t* face) {
    return hasTable(face, HB_TAG('g', 'l', 'y', 'f')) || hasTable(face, HB_TAG('C', 'F', 'F', ' '));
}

int32_t PdfFonts::font(hb_face_t* face) {
    if (auto found = byFace_.find(face); found != byFace_.end())
        return found->second;
    int32_t id = -1;
    if (hasOutlines(face)) {
        Font f;
        f.face = hb_face_reference(face);
        f.metrics = hb_font_create(face);
        // At least 1, because advance() and writeFont() divide by it.
        f.unitsPerEm = std::max(1u, hb_face_get_upem(face));
        f.object = out_.reserve();
        f.advances.assign(hb_face_get_glyph_count(face), -1.0f);
        f.text.resize(f.advances.size());
        f.used.assign(f.advances.size(), 0);
        fonts_.push_back(std::move(f));
        id = static_cast<int32_t>(fonts_.size() - 1);
    }
    byFace_.emplace(face, id);
    return id;
}

// font must be an index font() gave, not its -1. The first call for a glyph fills the cache: 1229
// units of a 2048-unit em give 600.0977, kept as 600.1. An index past the font's glyphs gives 0.
double PdfFonts::advance(int32_t font, uint32_t glyph) {
    Font& f = fonts_[static_cast<std::size_t>(font)];
    if (glyph >= f.advances.size())
        return 0;
    float& a = f.advances[glyph];
    if (a < 0) {
        const double units = hb_font_get_glyph_h_advance(f.metrics, glyph);
        // Rounded as the widths array writes it, so that text placed from
        // it lands where the widths say.
        a = static_cast<float>(std::round(units * 1000.0 / f.unitsPerEm * 100) / 100);
    }
    return a;
}

bool PdfFonts::use(int32_t font, uint32_t glyph, std::string_view text) {
    Font& f = fonts_[static_cast<std::size_t>(font)];
    if (glyph >= f.used.size())
        return false;
    uint8_t& state = f.used[glyph];
    if (glyph == 0) {
        state = 1;
        return false;
    }
    // The first text claims the glyph. If Latin A came first, a Greek alpha drawn with the same
    // glyph gets false below. An empty text leaves the state at 1, outside the character map, and
    // a later non-empty text is refused as well.
    if (state == 0) {
        state = text.empty() ? 1 : 2;
        f.text[glyph].assign(text);
        return true;
    }
    return f.text[glyph] == text;
}

bool PdfFonts::write(std::string& error) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (!writeFont(fonts_[i], i, error))
            return false;
    return true;
}

// Objects are made from the inside out, ending with the dictionary that pages refer to. Only the
// subset step returns false, and it comes before anything of this font is handed to out_.
bool PdfFonts::writeFont(Font& f, std::size_t index, std::string& error) {
    PdfObjects& out = out_;
    const std::string name = postScriptName(f.face, index);
    const std::string baseName = subsetTag(index, name) + name;
    // Decides the embedding as a whole: FontFile3 with CIDFontType0, or FontFile2 with
    // CIDFontType2. A face with both kinds of outline counts as CFF.
    const bool cff = hasTable(f.face, HB_TAG('C', 'F', 'F', ' '));

    // The subset keeps every glyph's index, so that the pages, written
    // before it, name the glyphs as the whole font does.
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr)
        throw std::bad_alloc();
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (std::size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g] != 0)
            hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
    // The "missing" box (glyph 0) keeps its outline: a character no font
    // has prints as a box, not as blank space.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    // A PDF shows glyphs by index: the shaping tables have no use there.
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag :
         {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
          HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
          HB_TAG('k', 'e', 'r', 'n'), HB_TAG('D', 'S', 'I', 'G')})
        hb_set_add(drop, tag);
    hb_face_t* subset = hb_subset_or_fail(f.face, input);
    hb_subset_input_destroy(input);
    if (subset == nullptr) {
        error = "cannot embed the font " + name + " (its glyphs could not be taken out of it)";
        return false;
    }
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    const uint32_t program = out.reserve();
    // The string copies the font, as data points into the blob released next. Length1 is the size
    // before compression.
    out.stream(program, cff ? "/Subtype /OpenType" : "/Length1 " + std::to_string(length),
               std::string(data, length));
    hb_blob_destroy(blob);
    hb_face_destroy(subset);

    // The descriptor's metrics, in thousandths of the size.
    const double scale = 1000.0 / f.unitsPerEm;
    double box[4] = {0, 0, 1000, 1000};
    if (hb_blob_t* head = hb_face_reference_table(f.face, HB_TAG('h', 'e', 'a', 'd'))) {
        unsigned headLength = 0;
        const char* h = hb_blob_get_data(head, &headLength);
        // The four box values are 16-bit numbers at offsets 36 to 43; a shorter table leaves the
        // default box. In a 2048-unit em, -200 becomes -97.66 and is written as -98.
        if (headLength >= 44)
            for (int k = 0; k < 4; ++k)
                box[k] = readInt16(h + 36 + 2 * k) * scale;
        hb_blob_destroy(head);
    }
    hb_position_t ascent = 0, descent = 0, capHeight = 0;
    hb_ot_metrics_get_position(f.metrics, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascent);
    hb_ot_metrics_get_position(f.metrics, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descent);
    if (!hb_ot_metrics_get_position(f.metrics, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight))
        capHeight = ascent;
    const uint32_t descriptor = out.reserve();
    std::string d = "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox [";
    for (int k = 0; k < 4; ++k)
        d += (k > 0 ? " " : "") + pdfNumber(std::round(box[k]));
    d += "] /ItalicAngle 0 /Ascent " + pdfNumber(std::round(ascent * scale)) + " /Descent " +
         pdfNumber(std::round(descent * scale)) + " /CapHeight " +
         pdfNumber(std::round(capHeight * scale)) + " /StemV 80 " +
         (cff ? "/FontFile3 " : "/FontFile2 ") + reference(program) + " >>";
    // A dictionary may sit in an object stream, while a stream object, such as the font program,
    // may not.
    out.packed(descriptor, d);

    // Widths of the glyphs used, runs of neighbours in one array.
    std::string widths = "[";
    // The inner loop moves g itself. Glyphs 0, 5 and 6 used, with widths 500, 600 and 250, give [0
    // [500] 5 [600 250] ].
    for (std::size_t g = 0; g < f.used.size();) {
        if (f.used[g] == 0) {
            ++g;
            continue;
        }
        widths += std::to_string(g) + " [";
        for (bool first = true; g < f.used.size() && f.used[g] != 0; ++g, first = false) {
            if (!first)
                widths += ' ';
            appendNumber(widths, advance(static_cast<int32_t>(index), static_cast<uint32_t>(g)));
        }
        widths += "] ";
    }
    widths += "]";
    const uint32_t cidFont = out.reserve();
    // Page codes are two-byte glyph indexes: Identity-H makes the code the CID, and the kept
    // indexes let the CID name the glyph. /CIDToGIDMap belongs to TrueType descendants only.
    out.packed(cidFont, std::string("<< /Type /Font /Subtype ") +
                            (cff ? "/CIDFontType0" : "/CIDFontType2") + " /BaseFont /" + baseName +
                            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                            "/Supplement 0 >> /FontDescriptor " +
                            reference(descriptor) + (cff ? "" : " /CIDToGIDMap /Identity") +
                            " /DW 0 /W " + widths + " >>");

    // The characters each glyph stands for, so that text copied out of the
    // PDF is the text that was set.
    std::vector<std::size_t> mapped;
    for (std::size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g] == 2)
            mapped.push_back(g);
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (std::size_t start = 0; start < mapped.size(); start += 100) {
        const std::size_t end = std::min(mapped.size(), start + 100);
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t k = start; k < end; ++k) {
            // Exactly room for an index up to 0xFFFF: seven characters and the null, as in <0024>
            // and a space for glyph 36.
            char code[8];
            std::snprintf(code, sizeof code, "<%04X> ", static_cast<unsigned>(mapped[k]));
            cmap += code;
            cmap += '<';
            // The text can be several characters: a ligature for fi gives 00660069.
            appendUtf16Hex(cmap, f.text[mapped[k]]);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const uint32_t toUnicode = out.reserve();
    out.stream(toUnicode, {}, std::move(cmap));

    out.packed(f.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName +
                             " /Encoding /Identity-H /DescendantFonts [" + reference(cidFont) +
                             "] /ToUnicode " + reference(toUnicode) + " >>");
    return true;
}

} // namespace corvane::pdf
