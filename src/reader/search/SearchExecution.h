#pragma once

#include "reader/search/SearchStatements.h"
#include "reader/search/SearchTypes.h"

#include <atomic>

namespace vd::db {
class Database;
class Statement;
} // namespace vd::db

namespace vd::reader::search {

// Prepares the statement and binds its parameters. Throws vd::db::DbError.
db::Statement prepareStatement(const db::Database &db, const SqlStatement &statement);

// Runs a result statement (seven columns) and returns its rows in the order the
// statement gives them. Throws vd::db::DbError.
ResultRows runResultStatement(const db::Database &db, const SqlStatement &statement);
// Runs an occurrence statement (four columns). Throws vd::db::DbError.
OccurrenceRows runOccurrenceStatement(const db::Database &db, const SqlStatement &statement);

// Runs a plan: the indexed statement, and the plain one when the index fails. The rows
// are empty for a plan that runs nothing. `indexFailed` tells that the index let the
// search down and should be rebuilt. Throws vd::db::DbError when the plain statement
// fails.
// A set `cancel` flag means the failure was the search being stopped: it is passed on.
ResultRows runPlan(const db::Database &db, const SearchPlan &plan, bool *indexFailed = nullptr,
                   const std::atomic_bool *cancel = nullptr);

} // namespace vd::reader::search
