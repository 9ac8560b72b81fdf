/*
 * Builds a catalogue file in a temporary folder, adds object rows through AddObjectRow and queries
 * them. The first test checks that the name-taken and stored-name lookups treat letter-case
 * variants as one name. The second checks that the place and label lists offer each case-folded
 * spelling once. Each test gets a fresh fixture, so rows never carry over between tests.
 */
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "registration/container_rows.h"
#include "registration/known_labels.h"
#include "registration/link_rows.h"
#include "registration/memo_rows.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::AddObjectRow;

// Names, addresses, places and labels that differ only in letter case are one, in any alphabet,
// as the search finds them; the file keeps its ASCII-only collation for other tools.
class ClashChecksTest : public ::testing::Test {
  protected:
    // The member initialiser runs before the constructor body, so the catalogue already exists
    // when the session state is pointed at it.
    ClashChecksTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
    }
    // Every call fetches the database for the same path from the shared state.
    engine::Database& db() { return *GetDatabase(state, path); }

    testing_support::FakeServices fakes;
    // This is declared before path because members initialise in declaration order, and path is
    // built from folder.path.
    testing_support::TempFolder folder;
    QString path;
    AppState state;
};

// Every row but the last two differs from its stored spelling only in letter case. "Home " adds a
// trailing space, so it is no clash.
TEST_F(ClashChecksTest, EveryAlphabetClashesWhateverItsLetterCase) {
    const struct {
        const char* stored;
        const char* typed;
        bool clash;
    } spellings[] = {
        {"Home", "HOME", true},
        {"\u00c4rzte", "\u00e4rzte", true},
        {"\u00c4RZTE", "\u00e4rzte", true},
        {"\u041f\u0438\u0441\u044c\u043c\u0430", "\u043f\u0418\u0421\u042c\u041c\u0410", true},
        {"\u03a3\u03bf\u03c6\u03af\u03b1", "\u03c3\u039f\u03a6\u038a\u0391", true},
        {"\u00c4rzte", "Arzte", false},
        {"Home", "Home ", false}};
    // Each spelling uses five fresh ids, so no row id repeats across the loop.
    int id = 0;
    for (const auto& s : spellings) {
        const QString stored = QString::fromUtf8(s.stored);
        const QString typed = QString::fromUtf8(s.typed);
        SCOPED_TRACE(typed.toStdString());
        // Each spelling in a cabinet of its own, beside a cabinet named after it.
        const QString number = QString::number(++id);
        // The number suffix, e.g. "Home1" stored against "HOME1" typed, keeps each spelling's
        // cabinet apart from the others'.
        AddObjectRow(db(), id, "Cabinet", stored + number, {});
        AddObjectRow(db(), ++id, "Cabinet", "Cab" + number, {});
        // A separate cabinet per spelling holds the folder, memo and link, so each lookup sees
        // only its own spelling's rows.
        const QString in = "Cab" + number + "\\";
        AddObjectRow(db(), ++id, "Folder", stored, in);
        AddObjectRow(db(), ++id, "Memo", stored + " memo", in, {{"Type", "Notes"}});
        AddObjectRow(db(), ++id, "Internet Links", stored + " link", in,
                     {{"FilePath", "https://" + stored + ".test/"}});
        // The lambdas capture by reference and run inside this iteration, while typed, number and
        // in are still alive.
        const std::pair<const char*, std::function<bool()>> checks[] = {
            {"cabinet", [&] { return CabinetNameTaken(db(), typed + number); }},
            {"folder", [&] { return FolderNameTaken(db(), in, typed); }},
            {"memo name", [&] { return StoredMemoNameIn(db(), in, typed + " memo").has_value(); }},
            {"link name", [&] { return StoredNameIn(db(), in, typed + " link").has_value(); }},
            {"web address",
             [&] { return StoredUrlIn(db(), in, "https://" + typed + ".test/").has_value(); }},
        };
        // The streamed label names which of the five lookups disagreed.
        for (const auto& [what, taken] : checks)
            EXPECT_EQ(taken(), s.clash) << what;
    }
}

TEST_F(ClashChecksTest, PlacesAndLabelsAreOfferedOnceWhateverTheLetterCase) {
    int id = 0;
    AddObjectRow(db(), ++id, "Cabinet", "Cab", {});
    // These are two pairs of case variants plus "Attic", so three distinct places are expected.
    for (const char* place : {"\u00c4rzte", "\u00e4RZTE", "\u041f\u0438\u0441\u044c\u043c\u0430",
                              "\u043f\u0438\u0441\u044c\u043c\u0430", "Attic"}) {
        ++id;
        AddObjectRow(db(), id, "Memo", QString("doc %1").arg(id), "Cab\\",
                     {{"Type", "PaperDocs"}, {"FilePath", QString::fromUtf8(place)}});
    }
    // On failure the joined list shows which spellings were kept.
    EXPECT_EQ(PlacesOf(db(), "PaperDocs").size(), 3)
        << PlacesOf(db(), "PaperDocs").join('|').toStdString();

    // The first two labels differ only in case, so only one of them should be listed, beside
    // "Taxes".
    for (const char* label : {"\u041f\u0438\u0441\u044c\u043c\u0430",
                              "\u043f\u0418\u0421\u042c\u041c\u0410", "Taxes"}) {
        ++id;
        AddObjectRow(db(), id, "Electronic Files", QString("f%1").arg(id), "Cab\\",
                     {{"VolName", "DISK1"}, {"Label", QString::fromUtf8(label)}});
    }
    QString volume = "DISK1";
    // Labels are gathered for volume DISK1 from the Object table only.
    const auto labels = GetDistinctLabels(state, path, volume, {"Object"});
    ASSERT_TRUE(labels.has_value());
    EXPECT_EQ(*labels,
              QStringList({QString::fromUtf8("\u041f\u0438\u0441\u044c\u043c\u0430"), "Taxes"}))
        << "the spelling written first";
}

}  // namespace
