#pragma once

#include <QString>

#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

// A search pattern as users type it: "*" any run of characters, "?" one character, "#" one
// digit, "[set]" one character of the set (ranges such as "a-f" allowed), "[!set]" one
// character not in it. Letter case is ignored; every other character, "%" and "_" included,
// stands for itself. An unclosed "[" stands for itself.
class Pattern {
  public:
    explicit Pattern(std::string_view utf8);
    static Pattern fromText(const QString& text);

    bool matches(std::string_view utf8) const;
    bool matches(const QString& text) const;

  private:
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        enum Kind { AnyRun, AnyOne, Digit, Literal, Set } kind = Literal;
        char32_t ch = 0;
        bool negated = false;
        std::vector<Range> ranges;
    };
    bool matchesToken(const Token& token, char32_t ch) const;

    std::vector<Token> tokens_;
};

// The SQL function like_pattern(value, pattern): 1 when the value matches, 0 when not, Null
// when either is Null. Only searches on what the user typed use it.
void RegisterPatternFunction(sqlite3* db);

// Names as the catalogue compares them: the text in composed Unicode form (NFC) with every
// character folded as the pattern search folds it. Two names that differ only in letter case,
// in any alphabet, or only in how their accented letters are encoded (a disk from another
// system writes "ä" as "a" and a combining diaeresis) fold to the same text. The stored text
// itself is never changed.
QString FoldedText(const QString& text);

// The SQL function fold_text(value): the value folded as FoldedText folds it, Null for Null.
// The schema's NOCASE collation folds only ASCII letters; every check for a name that is
// already taken compares fold_text(column) with the folded name, so that "Ärzte" and "ärzte"
// clash as "Home" and "HOME" do, while the file's collations and indexes stay as other tools
// know them.
void RegisterFoldFunction(sqlite3* db);

// The file's NOCASE collation: the letters A to Z as their lower-case forms, every other
// character as it is. Container paths are matched by the file's indexes this way, so code that
// compares paths beside a query compares them this way too.
constexpr char32_t CollationLower(char32_t ch) {
    return (ch >= U'A' && ch <= U'Z') ? ch + (U'a' - U'A') : ch;
}

// The text as the NOCASE collation compares it (CollationLower on every character).
QString CollationFolded(const QString& text);

}  // namespace engine
