/*
 * Matches text against the desktop-engine wildcard patterns ("*", "?", "#", "[set]" and "[!set]")
 * and folds text for case-blind comparison, and offers both to SQLite as the functions
 * like_pattern and fold_text. Patterns and texts both go through decodeFolded, so both sides are
 * decoded from UTF-8, folded, and put into composed form when any character from U+0300 on
 * appears, before tokens are compared. A Pattern is compiled once into tokens, and matches() scans
 * greedily, backtracking to the last star. like_pattern keeps the compiled Pattern as SQLite
 * auxdata, so a pattern that stays the same is parsed once rather than for every row.
 */
#include "catalogue/engine_pattern.h"

#include <QChar>
#include <QList>

#include <string>

#include <sqlcipher/sqlite3.h>

namespace engine {

namespace {

// Decodes one UTF-8 character at `pos` and advances past it; bad bytes stand for themselves.
char32_t nextChar(std::string_view text, size_t& pos) {
    // The lead byte sets how many continuation bytes follow: 110xxxxx takes one, 1110xxxx two,
    // 11110xxx three. ASCII, a stray continuation byte and 0xF8 and above keep extra at 0 and come
    // back as themselves.
    const auto byte = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t ch = 0;
    if (byte >= 0xC0 && byte < 0xE0) {
        extra = 1;
        ch = byte & 0x1F;
    } else if (byte >= 0xE0 && byte < 0xF0) {
        extra = 2;
        ch = byte & 0x0F;
    } else if (byte >= 0xF0 && byte < 0xF8) {
        extra = 3;
        ch = byte & 0x07;
    }
    // A sequence cut short by the end of the text falls back to its lead byte alone.
    if (extra == 0 || pos + size_t(extra) >= text.size()) {
        ++pos;
        return byte;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto cont = static_cast<unsigned char>(text[pos + size_t(i)]);
        // Any byte not of the form 10xxxxxx ends the sequence, and only the lead byte is taken.
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
        if ((cont & 0xC0) != 0x80) {
            ++pos;
            return byte;
        }
        ch = (ch << 6) | (cont & 0x3F);
    }
    pos += size_t(extra) + 1;
    return ch;
}

// ASCII goes through CollationLower, and everything else goes through Qt's Unicode case folding,
// which turns U+00C9 into U+00E9.
char32_t fold(char32_t ch) {
    if (ch < 0x80)
        return CollationLower(ch);
    return QChar::toCaseFolded(ch);
}

// Plain UTF-8 encoding. A bad byte that was decoded as itself, such as 0xFF, is written out as the
// two bytes C3 BF.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(char(ch));
    } else if (ch < 0x800) {
        out.push_back(char(0xC0 | (ch >> 6)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(char(0xE0 | (ch >> 12)));
        out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (ch >> 18)));
        out.push_back(char(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    }
}

// Every character below U+0300 is already in composed form and composes with nothing before
// it; only a text holding a later one (a combining mark, a letter of another script) needs to be
// brought into composed form, so that a name typed composed finds it stored decomposed.
constexpr char32_t kFirstComposing = 0x300;

// Composition comes first and folding second, so the characters that decodeFolded kept unfolded
// are folded here together with the rest.
void composeAndFold(std::vector<char32_t>& chars) {
    QString text = QString::fromUcs4(chars.data(), qsizetype(chars.size()));
    text = text.normalized(QString::NormalizationForm_C);
    chars.clear();
    for (const char32_t ch : text.toUcs4())
        chars.push_back(fold(ch));
}

// The characters of a UTF-8 text in composed form, folded; bad bytes stand for themselves.
void decodeFolded(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    bool composing = false;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t ch = nextChar(text, pos);
        // From the first character at or above U+0300 onward, characters are stored raw, and
        // composeAndFold then recomposes and folds the whole sequence.
        composing = composing || ch >= kFirstComposing;
        out.push_back(composing ? ch : fold(ch));
    }
    if (composing)
        composeAndFold(out);
}

}  // namespace

// The pattern text is folded the same way as the texts it is matched against, so case in the
// pattern makes no difference.
Pattern::Pattern(std::string_view utf8) {
    std::vector<char32_t> chars;
    decodeFolded(utf8, chars);
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t ch = chars[i];
        Token token;
        token.kind = Token::Literal;
        if (ch == U'*') {
            // Runs of stars collapse into one AnyRun, which matches the same texts and gives the
            // backtracking fewer places to retry.
            if (!tokens_.empty() && tokens_.back().kind == Token::AnyRun)
                continue;
            token.kind = Token::AnyRun;
        } else if (ch == U'?') {
            token.kind = Token::AnyOne;
        } else if (ch == U'#') {
            token.kind = Token::Digit;
        } else if (ch == U'[') {
            // The set ends at the first "]" after the "[", so "[a-c]x" gives one Set and one
            // Literal.
            size_t close = i + 1;
            while (close < chars.size() && chars[close] != U']')
                ++close;
            if (close >= chars.size()) {
                token.ch = ch;  // unclosed: the bracket stands for itself
            } else {
                size_t j = i + 1;
                // A "!" right after "[" negates the set. "[!]" becomes a negated Set with no
                // ranges, which matches any one character.
                if (j < close && chars[j] == U'!') {
                    token.negated = true;
                    ++j;
                }
                if (j == close && !token.negated) {
                    i = close;  // "[]" matches the empty text: nothing to add
                    continue;
                }
                token.kind = Token::Set;
                for (; j < close; ++j) {
                    // A range needs a member on each side of "-" inside the brackets, and its ends
                    // are ordered, so "[z-a]" equals "[a-z]". In "[a-]" both "a" and "-" are plain
                    // members.
                    if (j + 2 < close && chars[j + 1] == U'-') {
                        const char32_t low = std::min(chars[j], chars[j + 2]);
                        const char32_t high = std::max(chars[j], chars[j + 2]);
                        token.ranges.push_back({low, high});
                        j += 2;
                    } else {
                        token.ranges.push_back({chars[j], chars[j]});
                    }
                }
                i = close;
            }
        } else {
            token.ch = ch;
        }
        tokens_.push_back(std::move(token));
    }
}

Pattern Pattern::fromText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Pattern(std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool Pattern::matches(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    return matches(std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool Pattern::matchesToken(const Token& token, char32_t ch) const {
    switch (token.kind) {
        case Token::AnyOne:
            return true;
        case Token::Digit:
            return ch >= U'0' && ch <= U'9';
        case Token::Literal:
            return ch == token.ch;
        case Token::Set: {
            bool in = false;
            for (const Range& range : token.ranges) {
                if (ch >= range.low && ch <= range.high) {
                    in = true;
                    break;
                }
            }
            return in != token.negated;
        }
        // AnyRun never reaches this point, because matches() handles it before it compares a
        // character.
        case Token::AnyRun:
            break;
    }
    return false;
}

bool Pattern::matches(std::string_view utf8) const {
    // thread_local reuses one buffer per thread, so no row allocates a new one and connections on
    // different threads never share it.
    thread_local std::vector<char32_t> text;
    decodeFolded(utf8, text);
    // Every token but "*" takes exactly one character, so the usual backtrack to the last "*"
    // finds a match whenever one exists.
    size_t t = 0;
    size_t p = 0;
    size_t starToken = SIZE_MAX;
    size_t starText = 0;
    // Trace of "a*c" against "abc": "a" matches, the star is recorded at text 1, "b" fails against
    // "c", the star takes "b", and then "c" matches.
    while (t < text.size()) {
        if (p < tokens_.size() && tokens_[p].kind == Token::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < tokens_.size() && matchesToken(tokens_[p], text[t])) {
            ++p;
            ++t;
        } else if (starToken != SIZE_MAX) {
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab". An empty pattern matches only
    // the empty text.
    while (p < tokens_.size() && tokens_[p].kind == Token::AnyRun)
        ++p;
    return p == tokens_.size();
}

namespace {

void deletePattern(void* pattern) {
    delete static_cast<Pattern*>(pattern);
}

void likePattern(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL in either argument gives NULL, as SQL LIKE does.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Auxdata slot 1 belongs to the pattern argument. SQLite drops it whenever that argument
    // changes.
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        pattern = new Pattern(std::string_view(text, size_t(sqlite3_value_bytes(argv[1]))));
        sqlite3_set_auxdata(ctx, 1, pattern, deletePattern);
        // set_auxdata may have freed it at once; fetch it back
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {
            const Pattern once(std::string_view(text, size_t(sqlite3_value_bytes(argv[1]))));
            const auto* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            sqlite3_result_int(
                ctx, once.matches(std::string_view(value, size_t(sqlite3_value_bytes(argv[0])))));
            return;
        }
    }
    // sqlite3_value_text gives a number argument in its text form, so numbers are matched as
    // written.
    const auto* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_int(
        ctx, pattern->matches(std::string_view(value, size_t(sqlite3_value_bytes(argv[0])))));
}

}  // namespace

// Flagged as deterministic, which lets SQLite use the function in indexes on expressions and
// evaluate a call with constant arguments once.
void RegisterPatternFunction(sqlite3* db) {
    sqlite3_create_function_v2(db, "like_pattern", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               likePattern, nullptr, nullptr, nullptr);
}

// The same folding as fold_text, for Qt strings on the program's side.
QString FoldedText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    thread_local std::vector<char32_t> chars;
    decodeFolded(std::string_view(utf8.constData(), size_t(utf8.size())), chars);
    return QString::fromUcs4(chars.data(), qsizetype(chars.size()));
}

// Works on each UTF-16 unit with CollationLower alone, and never normalizes.
QString CollationFolded(const QString& text) {
    QString folded = text;
    for (QChar& c : folded)
        c = QChar(char16_t(CollationLower(c.unicode())));
    return folded;
}

namespace {

// NULL stays NULL. The result is encoded again as UTF-8, and SQLITE_TRANSIENT makes SQLite copy
// it, because the thread_local buffer is overwritten by the next call.
void foldTextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    thread_local std::vector<char32_t> chars;
    decodeFolded(std::string_view(text, size_t(sqlite3_value_bytes(argv[0]))), chars);
    thread_local std::string out;
    out.clear();
    for (const char32_t ch : chars)
        appendUtf8(out, ch);
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterFoldFunction(sqlite3* db) {
    sqlite3_create_function_v2(db, "fold_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               foldTextFunction, nullptr, nullptr, nullptr);
}

}  // namespace engine
