#pragma once

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Tells whether the pages a connection read passed their check. The cipher hands over a page
// that fails its check as zeros and only puts the file into an error state that the next page
// read reports: a row just stepped to may hold zeros where the page held its text (the last
// overflow page of a long text above all, which nothing else is read through), with nothing
// said, and once the read transaction ends the error state is gone with it. So after each row,
// and at the end of a read, one page is read on the connection whenever the engine has read a
// page from the file since the last look.
class PageCheck {
  public:
    explicit PageCheck(sqlite3* db) : db_(db) {}
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // Before the first step of `stmt`. A read-only statement outside a transaction would end
    // its read transaction at its last step, and the error state with it, so the transaction is
    // held open by a statement of the check's own until end(), which is called whatever
    // begin() returned. SQLITE_OK, or the engine's code when the transaction could not be
    // begun (the statement would have failed the same way).
    int begin(sqlite3_stmt* stmt);
    // After a row, or after the last step before end(): SQLITE_OK when no page read since the
    // last look failed its check, else the engine's code for the failure.
    int look();
    // After the statement was reset: lets go of the transaction begin() held.
    void end();

  private:
    int missesNow() const;
    bool prepare(sqlite3_stmt*& stmt);

    sqlite3* db_;
    sqlite3_stmt* hold_ = nullptr;
    sqlite3_stmt* probe_ = nullptr;
    int missesSeen_ = 0;
    int depth_ = 0;  // begin() calls not yet ended: a row's reader may read in turn
    bool holding_ = false;
};

}  // namespace engine
