#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pdf/font_set.h"
#include "core/pdf/pdf_document.h"
#include "core/pdf/text_layout.h"

namespace corvane::pdf {

// The texts drawn on a sheet and the structure tags around them, in the
// order drawn (the order text is copied out of the PDF in), until flush
// shows them: the glyphs that follow each other in one font and size with
// one show.
class DrawQueue {
  public:
    // out: where flush draws; null to draw nowhere.
    DrawQueue(PdfDocument* out, FontSet& fonts) : out_(out), fonts_(fonts) {}

    // text with the top left corner of its box at (x, y).
    void add(const LaidOutText& text, double x, double y);
    // A structure element ("Table", "TR", "TD", "P"…) opened or closed here.
    // name must outlive the flush (a string literal).
    void beginTag(const char* name) { items_.push_back({name, true, -1, 0, glyphs_.size()}); }
    void endTag(const char* name) { items_.push_back({name, false, -1, 0, glyphs_.size()}); }

    // Draws what waits; leaves no current path.
    void flush();

  private:
    struct Item {
        const char* tag; // a structure tag to open (begin) or close; null for glyphs
        bool begin;
        int32_t font; // in the document's fonts
        double sizePt;
        std::size_t end; // of its glyphs in glyphs_
    };
    int32_t pdfFont(int32_t face);

    PdfDocument* out_;
    FontSet& fonts_;
    std::vector<Item> items_;
    std::vector<PlacedGlyph> glyphs_;
    std::string text_;              // the characters glyphs_ stand for
    std::vector<int32_t> pdfFonts_; // by face; -2: not added yet
};

} // namespace corvane::pdf
