#pragma once

#include "Database.h"

#include <memory>
#include <string>

namespace tolva::server {

// The embedded engine: one SQLite file beside the server, in WAL mode so that
// readers run beside the writer.
//
// SQLite lets one connection write at a time and makes the others wait by
// sleeping and retrying, a millisecond and more each time. The threads of one
// process therefore take turns at writing through a lock of their own (a
// transaction holds it from BEGIN to its end, a lone write statement while
// it runs); only other processes wait in SQLite's way.
std::unique_ptr<Engine> sqliteEngine(const std::string& path);

} // namespace tolva::server
