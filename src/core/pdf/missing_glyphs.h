#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "core/pdf/text_layout.h"

namespace corvane::pdf {

// The characters no usable font could show, over every text laid out (the
// first kKept of them), and how many texts had such a character, out of how
// many.
class MissingGlyphs {
  public:
    void note(const LaidOutText& text) {
        ++textsLaidOut_;
        if (text.missing.empty())
            return;
        ++textsWithMissing_;
        for (char32_t c : text.missing)
            if (characters_.size() < kKept)
                characters_.insert(static_cast<uint32_t>(c));
    }
    const std::set<uint32_t>& characters() const { return characters_; }
    int textsWithMissing() const { return textsWithMissing_; }
    int textsLaidOut() const { return textsLaidOut_; }

    static constexpr std::size_t kKept = 1000;

  private:
    std::set<uint32_t> characters_;
    int textsWithMissing_ = 0;
    int textsLaidOut_ = 0;
};

} // namespace corvane::pdf
