/*
 * Gathers positioned glyphs into runs of one font and size, mixed with structure tags, and replays
 * them to the document in the order added. An item stores only where its glyphs end, so flush
 * takes a run's start from the end of the run before it.
 */
#include "core/pdf/draw_queue.h"

namespace corvane::pdf {

int32_t DrawQueue::pdfFont(int32_t face) {
    const auto at = static_cast<std::size_t>(face);
    if (at >= pdfFonts_.size())
        pdfFonts_.resize(at + 1, -2);
    if (pdfFonts_[at] == -2)
        pdfFonts_[at] = out_->fonts().font(fonts_.face(face).face);
    return pdfFonts_[at];
}

void DrawQueue::add(const LaidOutText& text, double x, double y) {
    if (out_ == nullptr)
        return;
    // Glyph offsets count from their own text; base shifts them into the shared text_: with 10
    // bytes waiting, offset 3 becomes 13.
    const auto base = static_cast<uint32_t>(text_.size());
    text_.append(text.text);
    for (const LayoutGlyph& g : text.glyphs) {
        const int32_t font = pdfFont(g.face);
        if (font < 0)
            continue;
        // A tag ends the run even if font and size match, so that glyphs stay on their side of it.
        if (items_.empty() || items_.back().tag != nullptr || items_.back().font != font ||
            items_.back().sizePt != text.sizePt)
            items_.push_back({nullptr, false, font, text.sizePt, glyphs_.size()});
        glyphs_.push_back({g.index, x + g.x, y + g.y, base + g.text, g.textLength});
        items_.back().end = glyphs_.size();
    }
}

void DrawQueue::flush() {
    if (out_ != nullptr) {
        std::size_t shown = 0;
        for (const Item& item : items_) {
            if (item.tag != nullptr) {
                if (item.begin)
                    out_->beginTag(item.tag);
                else
                    out_->endTag();
                continue;
            }
            out_->showGlyphs(item.font, item.sizePt, glyphs_.data() + shown, item.end - shown,
                             text_);
            shown = item.end;
        }
    }
    items_.clear();
    glyphs_.clear();
    text_.clear();
}

} // namespace corvane::pdf
