#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/io/font_locator.h"
#include "core/pdf/draw_queue.h"
#include "core/pdf/font_set.h"
#include "core/pdf/missing_glyphs.h"
#include "core/pdf/pdf_document.h"
#include "core/pdf/text_layout.h"

namespace corvane::pdf {

// A piece of text laid out in a box of a given width: wrapped at word
// boundaries, and inside a word that is wider than the box, so that no line
// runs past it. Sizes are in points.
struct TextBlock {
    const LaidOutText* text = nullptr; // kept by the TextSetter for the page
    double width = 0;                  // the box width the text was laid out in
    double height = 0;                 // of all its lines
    double lineWidth = 0;              // of the widest line, as set
    int lines = 0;
    bool overflows = false; // a line is still wider than the box (a glyph wider than it)
    bool missingGlyphs = false;
};

// Lays texts out and draws them into a PdfDocument. A text laid out once
// in a given box and style is kept and reused (a report repeats its header on
// every page, measures each row before it draws it, and shows the same
// senders and recipients on many rows); the store of kept layouts is emptied
// between pages once it holds more than a bound, so memory does not grow
// with the page count.
class TextSetter {
  public:
    // family: a list of families in order of preference, such as
    // "Liberation Sans, DejaVu Sans". out: where flush draws; null to
    // measure only. locator: where fonts are found (the system's when null).
    TextSetter(PdfDocument* out, const char* family,
               std::unique_ptr<FontLocator> locator = nullptr);

    // Called between pages: no block laid out before is used after it.
    void startPage();

    // Shows the texts drawn since the last call, in the order drawn.
    // Called before a sheet ends; leaves no current path.
    void flush() { queue_.flush(); }

    // Lays out UTF-8 text in a box width wide.
    TextBlock layOut(std::string_view text, double width, double sizePt, bool bold,
                     TextAlign align);

    // The height layOut gives (the layout is kept for drawing).
    double height(std::string_view text, double width, double sizePt, bool bold, TextAlign align) {
        return layOut(text, width, sizePt, bold, align).height;
    }

    // The width of text set on one line, unwrapped.
    double naturalWidth(std::string_view text, double sizePt, bool bold) {
        return layout_.naturalWidth(text, sizePt, bold);
    }

    // The height of one line of text at that size (a blank row's line).
    double lineHeight(double sizePt, bool bold) {
        return layOut("X", 1000, sizePt, bold, TextAlign::Left).height;
    }

    // Draws block with the top left corner of its box at (x, y), at the next
    // flush (the block must stay valid until then: within the page).
    void draw(const TextBlock& block, double x, double y) {
        if (block.text != nullptr)
            queue_.add(*block.text, x, y);
    }

    // Opens and closes a structure element of the tagged PDF ("Table", "TR",
    // "TD", "P"…) around the texts drawn between, at the next flush. name
    // must outlive the flush (a string literal).
    void beginTag(const char* name) { queue_.beginTag(name); }
    void endTag(const char* name) { queue_.endTag(name); }

    // The characters no installed font could show, over every text laid
    // out (the first kMissingKept of them), and how many texts laid out had
    // such a character, out of how many.
    const std::set<uint32_t>& missingCharacters() const { return missing_.characters(); }
    int textsWithMissingGlyphs() const { return missing_.textsWithMissing(); }
    int textsLaidOut() const { return missing_.textsLaidOut(); }
    static constexpr std::size_t kMissingKept = MissingGlyphs::kKept;

  private:
    static constexpr std::size_t kKeptLayouts = 2048;

    FontSet fonts_;
    TextLayout layout_;
    DrawQueue queue_;
    MissingGlyphs missing_;
    // The kept layouts, by text, box and style; their room is reused once
    // the store is emptied.
    std::unordered_map<std::string, LaidOutText*> kept_;
    std::deque<LaidOutText> pool_;
    std::size_t used_ = 0;
    std::string key_;
};

} // namespace corvane::pdf
