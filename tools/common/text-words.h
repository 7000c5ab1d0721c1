// The words of the data tools' text formats (scene descriptions, picture
// descriptions, the song), one syntax for all three:
//
//   - a text is read line by line (LF or CR LF; a CR is a blank);
//   - words are separated by blanks (spaces, tabs, CRs);
//   - "//" at the start of a word starts a comment up to the end of the line,
//     as in the show's script ("C#2" and "#ff8000" are ordinary words);
//   - a word in double quotes keeps its blanks and may hold \" and \\.
//
// Each format gives its words their meaning; this only cuts them out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TextWord {
    std::string text;       // without the quotes and escapes
    bool quoted = false;    // written in double quotes
    size_t start = 0;       // where the word stands in its line, quotes included:
    size_t end = 0;         // [start, end)
};

// Splits one line into its words. False when a quoted word has no closing
// quote (the words before it are in words).
bool SplitWords(const std::string& line, std::vector<TextWord>& words);

// The lines of a text in order, with their numbers (from 1). A last line
// without a line end counts; an empty text has no lines.
class TextLines {
public:
    explicit TextLines(const std::string& text) : text(text) {}

    // The next line without its LF. False after the last.
    bool Next(std::string& line);
    // The number of the line Next gave last.
    int Number() const { return number; }

private:
    const std::string& text;
    size_t next = 0;
    int number = 0;
};
