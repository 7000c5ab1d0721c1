#include "tools/common/text-words.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool SplitWords(const std::string& line, std::vector<TextWord>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            i++;
            continue;
        }
        if (line.compare(i, 2, "//") == 0) break;
        TextWord word;
        word.start = i;
        if (line[i] == '"') {
            word.quoted = true;
            i++;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) i++;
                word.text += line[i++];
            }
            if (i >= line.size()) return false;
            i++;  // the closing quote
        } else {
            while (i < line.size() && !IsBlank(line[i])) word.text += line[i++];
        }
        word.end = i;
        words.push_back(word);
    }
    return true;
}

bool TextLines::Next(std::string& line) {
    if (next >= text.size()) return false;
    size_t end = text.find('\n', next);
    if (end == std::string::npos) end = text.size();
    line = text.substr(next, end - next);
    next = end + 1;
    number++;
    return true;
}
