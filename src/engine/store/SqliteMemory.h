#pragma once
#include <cstddef>

// The allocator SQLite uses in this program: blocks by size class, kept when freed and given out
// again, cut from slabs of 256 KB. The store's steady state (a fare written mid-level: a record
// built, a page changed, a journal bit map) then works in memory it already has instead of
// calling malloc each write; this SQLite build has no lookaside memory of its own. Installed once,
// before SQLite starts (a later install is refused by SQLite and changes nothing). Thread-safe:
// SQLite calls it from whichever thread runs a statement.
class SqliteMemory {
  public:
    // Installs the allocator; true if SQLite took it (false: SQLite had started already).
    static bool Install();
    static bool installed();

    // The allocator's own calls (also what the tests exercise).
    static void* Allocate(int bytes);
    static void Free(void* p);
    static void* Reallocate(void* p, int bytes);
    static int Size(void* p);
    static int Roundup(int bytes);
};
