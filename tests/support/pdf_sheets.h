#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

// The sheets of pdftotext's output: it ends every sheet with a form feed.
inline std::vector<std::string> splitSheets(std::string_view text) {
    std::vector<std::string> sheets;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\f', begin)) != std::string_view::npos; begin = end + 1)
        sheets.emplace_back(text.substr(begin, end - begin));
    return sheets;
}

// The words of a text in order, without the blanks, line ends and form feeds
// between them. A no-break space separates like a blank: the makers may draw
// either.
inline std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    auto endWord = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r' || c == '\v') {
            endWord();
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            endWord();
            ++i;
        } else {
            word += c;
        }
    }
    endWord();
    return words;
}

} // namespace corvane::testing
