#pragma once

#include "Database.h"

#include <memory>
#include <string>

namespace tolva::server {

// The shared engine: a PostgreSQL database (libpq) that several server
// processes, on one machine or many, use at once. `url` is a libpq connection
// address ("postgresql://user@host:port/database").
std::unique_ptr<Engine> postgresEngine(const std::string& url);

// The SQL text with ?1, ?2, ... written as PostgreSQL's $1, $2, ... (string
// literals are left alone), and the highest parameter number.
std::string postgresParameters(std::string_view sql, int& parameterCount);

} // namespace tolva::server
