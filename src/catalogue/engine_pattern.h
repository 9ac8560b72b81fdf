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

// The text with every character folded as the pattern search folds it: two texts that differ
// only in letter case, in any alphabet, fold to the same text.
QString FoldedText(const QString& text);

// The SQL function fold_text(value): the value folded as FoldedText folds it, Null for Null.
// The schema's NOCASE collation folds only ASCII letters; a check for a name that is already
// taken compares fold_text(column) with the folded name, so that "Ärzte" and "ärzte" clash as
// "Home" and "HOME" do, while the file's collations and indexes stay as other tools know them.
void RegisterFoldFunction(sqlite3* db);

}  // namespace engine
