#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

// How an engine spells the few things the two engines' schemas differ in.
struct SchemaDialect {
    std::string_view integer;      // a 64-bit integer column
    std::string_view bytes;        // a byte-string column
    std::string_view noCaseText;   // text that compares without regard to letter case
    std::string_view serialKey;    // an integer key the store counts up
    std::string_view emptyBytes;   // the empty byte string as a default value
    std::string_view keyOnlyTable; // what ends a table kept in its key's order
    std::string_view preamble;     // what the first version makes before its tables
};

// The statements that bring a store from schema version N-1 to N, for N = 1, 2, ...
// Version 1 is the store as the first servers made it (without a version
// table; its IF NOT EXISTS lets such a store through unchanged). Version 2
// adds slow password hashes (iterations 0: the single salted SHA-256 of old,
// replaced at the next sign-in), the reminder answer's hash, the proof an
// account change needs, and the failed sign-ins.
std::vector<std::string> schemaMigrations(const SchemaDialect& dialect);

} // namespace tolva::server
