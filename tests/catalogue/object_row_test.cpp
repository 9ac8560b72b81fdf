/*
 * Tests the identifier helpers and FlagIsSet. NextObjectID and NextAnnoID return the largest held
 * integer identifier plus one. They skip values that another connection stored as text, blob, real
 * or out-of-range integer. They throw an OutOfRange DbError rather than go past the largest 32-bit
 * value. ObjectIdRun's first take is checked against NextObjectID, and FlagIsSet accepts only the
 * exact text "Yes".
 */
#include "catalogue/object_row.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "session/app_state.h"
#include "support/fake_message_box.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ObjectRowTest : public ::testing::Test {
  protected:
    ObjectRowTest()
        : db(engine::Database::open(testing_support::MakeCatalogue(folder.path("c.vyx")),
                                    DatabasePassword())) {}

    // Each added cabinet is its own master (MasterID equals ObjectID), so no row points at a
    // missing master.
    void add(int id) {
        db->insert("Object", {{"ObjectID", id},
                              {"MasterID", id},
                              {"ObjectType", object_type::Cabinet},
                              {"ObjectName", QString("Cab %1").arg(id)}});
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    std::unique_ptr<engine::Database> db;
};

TEST_F(ObjectRowTest, IdentifiersAreLargestPlusOne) {
    EXPECT_EQ(NextObjectID(*db), 1) << "an empty table starts at 1";
    for (int id : {1, 2, 7})
        add(id);
    EXPECT_EQ(NextObjectID(*db), 8);
    add(8);
    db->execute("DELETE FROM Object WHERE ObjectID = ?", {8});
    // The next identifier comes from the current largest one, not from a stored counter. With 8
    // deleted the largest is 7, so 8 is given again.
    EXPECT_EQ(NextObjectID(*db), 8) << "the largest, once deleted, is given again";

    EXPECT_EQ(NextAnnoID(*db), 1);
    db->insert("Annotation", {{"ObjectID", 1}, {"AnnoID", 41}, {"Annotation", "note"}});
    // Annotation identifiers are counted on their own: the one stored AnnoID is 41, giving 42.
    EXPECT_EQ(NextAnnoID(*db), 42);
}

// Another tool may write into an identifier column, even while the file is open, a value the
// program cannot hold; it sorts above the held ones, and read as a number it would give the
// next row an identifier that rows already bear, or none at all. The next one follows the
// largest held identifier.
TEST_F(ObjectRowTest, AnIdentifierTheProgramCannotHoldIsNotTakenForTheLargest) {
    for (int id : {1, 2, 7})
        add(id);
    db->insert("Annotation", {{"ObjectID", 1}, {"AnnoID", 7}, {"Annotation", "held"}});
    auto other = engine::Database::open(db->path(), DatabasePassword());
    other->execute("PRAGMA ignore_check_constraints = ON");
    // The values are a text, a blob, a positive and a negative integer beyond 32 bits, and a real.
    // Each is tried on its own.
    for (const char* odd : {"'eight'", "X'0D'", "4294967309", "12.6", "-4294967309"}) {
        SCOPED_TRACE(odd);
        other->execute(QString("INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName) "
                               "VALUES (%1, %1, 'Cabinet', 'odd')")
                           .arg(odd));
        other->execute(
            QString("INSERT INTO Annotation (ObjectID, AnnoID, Annotation) VALUES (1, %1, 'odd')")
                .arg(odd));
        // The largest held ObjectID and AnnoID are both 7, so every helper must still give 8
        // whatever odd value sits beside them.
        EXPECT_EQ(NextObjectID(*db), 8);
        EXPECT_EQ(ObjectIdRun(*db).take(), 8);
        EXPECT_EQ(NextAnnoID(*db), 8);
        // The odd rows are deleted each round, so only one odd value is present at a time.
        other->execute("DELETE FROM Object WHERE ObjectName = 'odd'");
        other->execute("DELETE FROM Annotation WHERE Annotation = 'odd'");
    }
}

TEST_F(ObjectRowTest, NoIdentifierIsGivenPastTheLargest) {
    // Adding largest - 1 first shows that the largest value itself is still given, before the two
    // tables are filled up to it.
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    add(largest - 1);
    EXPECT_EQ(NextObjectID(*db), largest);
    add(largest);
    db->insert("Annotation", {{"ObjectID", 1}, {"AnnoID", largest}});
    // Both helpers take the database and return the identifier, so one loop checks that each of
    // them throws.
    for (const auto& next : {NextObjectID, NextAnnoID}) {
        try {
            const std::int32_t given = next(*db);
            // Reached only when no exception was thrown, which counts as a failure.
            ADD_FAILURE() << "gave " << given;
        } catch (const engine::DbError& error) {
            EXPECT_EQ(error.number(), engine::errc::OutOfRange);
            EXPECT_TRUE(error.description().contains("largest identifier"));
        }
    }
}

TEST(FlagTest, OnlyYesCountsAsSet) {
    EXPECT_TRUE(FlagIsSet(QString("Yes")));
    // A null value, "No", empty text, a different case and a trailing blank all fail, so the
    // comparison is exact.
    for (const QVariant& value : {QVariant(), QVariant(QString("No")), QVariant(QString("")),
                                  QVariant(QString("yes")), QVariant(QString("Yes "))})
        EXPECT_FALSE(FlagIsSet(value)) << value.toString().toStdString();
}

}  // namespace
