/*
 * Lays out text and keeps each result, so that the same text at the same width, size, weight and
 * alignment is not laid out again while the store holds it. layOut() returns blocks that point
 * into pool_, and startPage() may recycle that pool. A block must therefore not be used after the
 * next startPage().
 */
#include "core/pdf/pdf_text.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace corvane::pdf {

namespace {

std::vector<std::string> familyList(std::string_view families) {
    std::vector<std::string> list;
    std::size_t start = 0;
    // The comparison includes the end, so an empty string takes one turn and yields no name.
    while (start <= families.size()) {
        std::size_t end = families.find(',', start);
        if (end == std::string_view::npos)
            end = families.size();
        std::string_view name = families.substr(start, end - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty())
            list.emplace_back(name);
        start = end + 1;
    }
    return list;
}

} // namespace

TextSetter::TextSetter(PdfDocument* out, const char* family, std::unique_ptr<FontLocator> locator)
    : fonts_(locator != nullptr ? std::move(locator) : systemFontLocator(), familyList(family)),
      layout_(fonts_), queue_(out, fonts_) {}

void TextSetter::startPage() {
    if (kept_.size() > kKeptLayouts) {
        kept_.clear();
        used_ = 0;
    }
}

TextBlock TextSetter::layOut(std::string_view text, double width, double sizePt, bool bold,
                             TextAlign align) {
    width = std::max(width, 1.0);
    const auto widthUnits = static_cast<int32_t>(std::lround(width * 1024));
    const auto sizeUnits = static_cast<int32_t>(std::lround(sizePt * 1024));
    // Fixed-size fields come first and the text last, so the parts cannot run into each other.
    // Widths and sizes count in steps of 1/1024.
    key_.assign(reinterpret_cast<const char*>(&widthUnits), sizeof widthUnits);
    key_.append(reinterpret_cast<const char*>(&sizeUnits), sizeof sizeUnits);
    // Leaves the two low bits to align, whose values must stay below 4.
    key_.push_back(static_cast<char>((bold ? 4 : 0) | static_cast<int>(align)));
    key_.append(text);
    auto [found, added] = kept_.try_emplace(key_);
    if (added) {
        if (used_ == pool_.size())
            pool_.emplace_back();
        // kept_ and earlier blocks hold such pointers, so pool_ must not move its elements as it
        // grows.
        found->second = &pool_[used_++];
        layout_.layOut(text, width, sizePt, bold, align, *found->second);
        missing_.note(*found->second);
    }
    const LaidOutText& laid = *found->second;
    TextBlock block;
    block.text = &laid;
    block.width = width;
    block.height = laid.height;
    block.lineWidth = laid.lineWidth;
    block.lines = laid.lines;
    block.overflows = laid.overflows;
    block.missingGlyphs = !laid.missing.empty();
    return block;
}

} // namespace corvane::pdf
