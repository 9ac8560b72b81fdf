// A bounded random run of the search pattern over patterns and texts made of its special
// characters, non-Latin letters and broken UTF-8: it never crashes or hangs, and a few rules
// that hold for every text hold for the random ones.
#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "robustness/harness.h"
#include "support/temp_folder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Pattern;

// Pieces of UTF-8 that patterns and texts are built of.
const char* const kPieces[] = {
    "*",
    "?",
    "#",
    "[",
    "]",
    "!",
    "-",
    "%",
    "_",
    "\\",
    "'",
    "\"",
    ".",
    " ",
    "a",
    "B",
    "z",
    "0",
    "9",
    "\xc3\xa9",
    "\xc3\x89",
    "\xce\xa3",
    "\xcf\x83",
    "\xe6\x97\xa5",
    "\xe2\x80\xae",
    "\xf0\x9f\x98\x80",
    "\x80",
    "\xc3",
    "\xe6\x97",
    "\xff",
    "\x01",
    "",
};

std::string randomText(QRandomGenerator& random, int maxPieces) {
    std::string text;
    const int count = int(random.bounded(maxPieces + 1));
    for (int i = 0; i < count; ++i) {
        const size_t piece = random.bounded(quint32(std::size(kPieces)));
        // The last piece stands for the NUL byte.
        if (piece + 1 == std::size(kPieces))
            text.push_back('\0');
        else
            text += kPieces[piece];
    }
    return text;
}

// A pattern that stands for the text itself: each special character inside a set of its own.
std::string literalPattern(const std::string& text) {
    std::string pattern;
    for (char ch : text) {
        if (ch == '*' || ch == '?' || ch == '#' || ch == '[')
            pattern += std::string("[") + ch + "]";
        else
            pattern.push_back(ch);
    }
    return pattern;
}

bool wellFormedUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() ==
           QByteArray(text.data(), qsizetype(text.size()));
}

TEST(PatternFuzz, RandomPatternsAndTextsNeitherCrashNorHangAndKeepTheirRules) {
    const long rounds = testing_support::LongRun() ? 2'000'000 : 50'000;
    QRandomGenerator random(20261216);
    long matched = 0;
    for (long round = 0; round < rounds; ++round) {
        const std::string pattern = randomText(random, 12);
        const std::string text = randomText(random, 24);
        matched += Pattern(pattern).matches(text);

        // "*" takes in everything; a text matches the pattern that spells it, anywhere inside
        // a longer text; and "?" stands for one character, whatever it is.
        ASSERT_TRUE(Pattern("*").matches(text));
        if (!wellFormedUtf8(text))
            continue;
        const std::string literal = literalPattern(text);
        ASSERT_TRUE(Pattern(literal).matches(text)) << literal;
        const std::string around = wellFormedUtf8(pattern) ? pattern : std::string("x");
        ASSERT_TRUE(Pattern("*" + literal + "*").matches(around + text + around)) << literal;
        const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
        const std::string anyOnes(size_t(decoded.toUcs4().size()), '?');
        ASSERT_TRUE(Pattern(anyOnes).matches(text));
        ASSERT_FALSE(Pattern(anyOnes + "?").matches(text));
    }
    // The same through SQL, with values of every kind and a Null.
    testing_support::TempFolder folder;
    auto db = engine::Database::create(folder.path("p.db"));
    long sqlRounds = rounds / 50;
    for (long round = 0; round < sqlRounds; ++round) {
        const std::string pattern = randomText(random, 8);
        const std::string text = randomText(random, 16);
        const QByteArray value(text.data(), qsizetype(text.size()));
        db->scalar("SELECT like_pattern(?, ?)",
                   {round % 3 == 0 ? QVariant(value) : QVariant(QString::fromUtf8(value)),
                    QString::fromUtf8(pattern.data(), qsizetype(pattern.size()))});
    }
    EXPECT_TRUE(db->scalar("SELECT like_pattern(NULL, '*')").isNull());
    EXPECT_TRUE(db->scalar("SELECT like_pattern('a', NULL)").isNull());
    testing_support::PrintFigures("pattern fuzz",
                                  {QString("%1 patterns tried").arg(rounds + sqlRounds),
                                   QString("%1 matched").arg(matched), "0 crashes"});
}

}  // namespace
