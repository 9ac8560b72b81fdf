// Search patterns as users type them, matched by engine::Pattern and by the SQL function
// like_pattern that every opened database carries.
#include "catalogue/engine_pattern.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Database;
using engine::Pattern;
using testing_support::FakeServices;
using testing_support::MakeCatalogue;
using testing_support::TempFolder;

namespace {

struct PatternCase {
    const char* pattern;
    const char* text;
    bool matches;
};

// clang-format off
const PatternCase kCases[] = {
    // "*": any run of characters, the empty one too
    {"*", "", true},          {"*", "anything at all", true}, {"a*", "a", true},
    {"a*", "abc", true},      {"a*", "ba", false},            {"*c", "abc", true},
    {"*b*", "abc", true},     {"a*c", "abxbc", true},         {"a*b", "abc", false},
    {"*ab", "aab", true},     {"a**b", "ab", true},
    // "?": exactly one character, however many bytes it takes
    {"?", "", false},         {"?", "a", true},               {"?", "ab", false},
    {"a?c", "abc", true},     {"a?c", "ac", false},           {"?", "é", true},
    {"??", "é", false},       {"?", "€", true},               {"*€", "5 €", true},
    {"?", "😀", true},
    // "#": one digit
    {"#", "7", true},         {"#", "x", false},              {"##", "7", false},
    {"a#b", "a1b", true},
    // sets and ranges
    {"[abc]", "b", true},     {"[abc]", "d", false},          {"[abc]", "ab", false},
    {"[a-c]", "b", true},     {"[a-c]", "d", false},          {"x[0-9]y", "x5y", true},
    {"[!a-c]", "d", true},    {"[!a-c]", "b", false},         {"[!a-c]", "", false},
    {"[a-]", "-", true},      {"[*]", "*", true},             {"[*]", "x", false},
    {"[?]", "?", true},       {"[?]", "x", false},            {"[#]", "#", true},
    {"[[]", "[", true},       {"]", "]", true},
    // letter case is ignored both ways, beyond ASCII as well
    {"ABC", "abc", true},     {"abc", "ABC", true},           {"[A-C]", "b", true},
    {"[a-c]", "B", true},     {"[!A-C]", "b", false},         {"É*", "école", true},
    {"é*", "École", true},    {"?cole", "École", true},       {"[é]", "É", true},
    // "%" and "_" stand for themselves, in the pattern and in the text
    {"50%", "50%", true},     {"50%", "500", false},          {"%", "abc", false},
    {"%", "%", true},         {"a_c", "a_c", true},           {"a_c", "abc", false},
    {"_", "x", false},        {"100%*", "100% sure", true},   {"*", "50%_", true},
    // an unclosed "[" stands for itself
    {"[abc", "[abc", true},   {"[abc", "a", false},           {"a[", "a[", true},
    {"[ABC", "[abc", true},   {"[abc", "xabc", false},        {"a[", "ab", false},
    // the empty pattern matches only the empty text
    {"", "", true},           {"", "a", false},
};
// clang-format on

TEST(PatternTest, MatchesAsTheUserMeantIt) {
    TempFolder folder;
    auto db = Database::create(folder.path("plain.db"));
    for (const PatternCase& c : kCases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\", text \"" + c.text + "\"");
        EXPECT_EQ(Pattern::fromText(pattern).matches(text), c.matches);
        // The same through SQL, one prepared statement rebound for every case.
        const QVariant viaSql = db->scalar("SELECT like_pattern(?, ?)", {text, pattern});
        ASSERT_TRUE(viaSql.isValid());
        EXPECT_EQ(viaSql.toInt() != 0, c.matches);
    }
}

// Names fold to one text whatever their letter case, in any alphabet, and however their accented
// letters are encoded; the SQL function folds as FoldedText does.
TEST(PatternTest, NamesFoldToOneTextWhateverTheirCaseAndUnicodeForm) {
    TempFolder folder;
    auto db = Database::create(folder.path("plain.db"));
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"\xc3\x84rzte", "\xc3\xa4rzte", true},   // Ärzte, ärzte
        {"\xc3\xa4rzte", "a\xcc\x88rzte", true},  // composed, decomposed
        {"A\xcc\x88RZTE", "\xc3\xa4rzte", true},  // decomposed capital
        {"\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0", "\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0",
         true},  // Папка
        {"Home", "HOME", true},
        {"arzte", "\xc3\xa4rzte", false},
        {"\xc3\xa4rzte", "\xc3\xa4rzte\xcc\x88", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        EXPECT_EQ(engine::FoldedText(a) == engine::FoldedText(b), c.same);
        EXPECT_EQ(db->scalar("SELECT fold_text(?)", {a}).toString(), engine::FoldedText(a));
        EXPECT_EQ(Pattern::fromText(a).matches(b), c.same);
    }
    EXPECT_EQ(engine::CollationFolded(QString::fromUtf8("Cab\\\xc3\x84RZTE\\")),
              QString::fromUtf8("cab\\\xc3\x84rzte\\"))
        << "paths keep the file's own comparison";
}

class PatternQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = MakeCatalogue(folder.path("catalogue.vyx"));
        db = Database::open(path, DatabasePassword());
        const QVariant names[] = {"Report 2023", "report 2024", "Budget 2024",
                                  "Été 2024",    "50% off",     QVariant()};
        int id = 0;
        for (const QVariant& name : names)
            db->insert("Object", {{"ObjectID", ++id}, {"ObjectName", name}});
    }

    int matching(const QString& condition, const QString& pattern) {
        return db->scalar("SELECT count(*) FROM Object WHERE " + condition, {pattern}).toInt();
    }

    FakeServices fakes;
    TempFolder folder;
    QString path;
    std::unique_ptr<Database> db;
};

TEST_F(PatternQueryTest, SelectsTheMatchingRowsAndNeverANullOne) {
    const struct {
        const char* pattern;
        int rows;
    } searches[] = {
        {"report*", 2}, {"*202#", 4}, {"[!r]*", 3}, {"é*", 1}, {"*", 5},
        {"50%*", 1},    {"%", 0},     {"_*", 0},    {"", 0},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.pattern);
        EXPECT_EQ(matching("like_pattern(ObjectName, ?)", QString::fromUtf8(search.pattern)),
                  search.rows);
    }
    // The row without a name is neither a match nor a non-match.
    EXPECT_EQ(matching("NOT like_pattern(ObjectName, ?)", "report*"), 3);
    EXPECT_FALSE(db->scalar("SELECT like_pattern(NULL, '*')").isValid());
    EXPECT_FALSE(db->scalar("SELECT like_pattern('a', NULL)").isValid());
}

TEST_F(PatternQueryTest, EachRowMayCarryItsOwnPattern) {
    // Keywords holds a pattern per row; a pattern kept from one row must not serve the next.
    db->update("Object", {{"Keywords", "R*"}}, "ObjectID = 1");
    db->update("Object", {{"Keywords", "*2024"}}, "ObjectID = 2");
    db->update("Object", {{"Keywords", "R*"}}, "ObjectID = 3");
    db->update("Object", {{"Keywords", "?té*"}}, "ObjectID = 4");
    db->update("Object", {{"Keywords", "50[%] off"}}, "ObjectID = 5");
    const auto rows = db->openRecordset(
        "SELECT ObjectID FROM Object WHERE like_pattern(ObjectName, Keywords) ORDER BY ObjectID");
    QList<int> ids;
    for (const auto& row : rows.rows())
        ids << row[0].toInt();
    EXPECT_EQ(ids, QList<int>({1, 2, 4, 5}));
}

TEST_F(PatternQueryTest, EveryOpenedDatabaseCarriesTheFunction) {
    db.reset();
    auto reopened = Database::open(path, DatabasePassword());
    EXPECT_EQ(
        reopened->scalar("SELECT count(*) FROM Object WHERE like_pattern(ObjectName, ?)", {"*2024"})
            .toInt(),
        3);
    // A password change reopens the file underneath.
    reopened->changePassword("another password");
    EXPECT_EQ(reopened->scalar("SELECT like_pattern('abc', 'A?C')").toInt(), 1);
}

}  // namespace
