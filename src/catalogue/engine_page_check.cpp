#include "catalogue/engine_page_check.h"

#include <sqlcipher/sqlite3.h>

namespace engine {

namespace {

// Reads the file's first page, which every read transaction holds: it fails exactly when the
// file is in the error state a failed check left.
const char* const kOnePage = "SELECT 1 FROM sqlite_master LIMIT 1";

}  // namespace

PageCheck::~PageCheck() {
    sqlite3_finalize(hold_);
    sqlite3_finalize(probe_);
}

int PageCheck::missesNow() const {
    int now = 0;
    int highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_MISS, &now, &highest, 0);
    return now;
}

bool PageCheck::prepare(sqlite3_stmt*& stmt) {
    if (!stmt && sqlite3_prepare_v2(db_, kOnePage, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    return stmt != nullptr;
}

int PageCheck::begin(sqlite3_stmt* stmt) {
    if (depth_++ > 0)
        return SQLITE_OK;
    missesSeen_ = missesNow();
    // A statement that writes is left to take its locks as it always does: it cannot end
    // without the engine's own commit, which fails in the error state. Nor is one held that
    // gives no rows: a BEGIN among them, which would otherwise open its transaction holding a
    // read lock, and then be refused a write lock at once instead of waiting for it.
    if (!sqlite3_get_autocommit(db_) || !sqlite3_stmt_readonly(stmt) ||
        sqlite3_column_count(stmt) == 0 || !prepare(hold_))
        return SQLITE_OK;
    const int rc = sqlite3_step(hold_);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(hold_);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    holding_ = true;
    return SQLITE_OK;
}

int PageCheck::look() {
    const int misses = missesNow();
    if (misses == missesSeen_ || !prepare(probe_))
        return SQLITE_OK;
    int rc = sqlite3_step(probe_);
    sqlite3_reset(probe_);
    rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    missesSeen_ = missesNow();
    return rc;
}

void PageCheck::end() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    if (holding_) {
        sqlite3_reset(hold_);
        holding_ = false;
    }
}

}  // namespace engine
