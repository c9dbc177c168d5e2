/*
 * Runs the search statements on a connection and copies their rows into plain structures. Each
 * statement is prepared and bound by prepareStatement, and both paths of runPlan end in
 * runResultStatement. Columns are read by position, so the column lists in the SQL must keep the
 * order used here.
 */
#include "reader/search/SearchExecution.h"

#include "platform/db/Sqlite.h"

namespace vd::reader::search {

db::Statement prepareStatement(const db::Database &db, const SqlStatement &statement)
{
    db::Statement s = db.prepare(statement.sql);
    for (int i = 0; i < statement.binds.size(); ++i)
        s.bind(i + 1, statement.binds.at(i));
    return s;
}

ResultRows runResultStatement(const db::Database &db, const SqlStatement &statement)
{
    db::Statement s = prepareStatement(db, statement);
    ResultRows rows;
    while (s.next()) {
        ResultRow row;
        row.Cod = s.value(0).toString();
        row.LevelId = s.integer(1);
        row.BookName = s.value(2).toString();
        row.TitleName = s.value(3).toString();
        row.ShortDsc = s.value(4).toString();
        row.CountSrch = s.integer(5);
        row.kind = s.value(6).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

OccurrenceRows runOccurrenceStatement(const db::Database &db, const SqlStatement &statement)
{
    db::Statement s = prepareStatement(db, statement);
    OccurrenceRows rows;
    while (s.next()) {
        OccurrenceRow row;
        row.Cod = s.value(0).toString();
        row.LevelId = s.integer(1);
        row.ShortDsc = s.value(2).toString();
        row.kind = s.value(3).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

ResultRows runPlan(const db::Database &db, const SearchPlan &plan, bool *indexFailed,
                   const std::atomic_bool *cancel)
{
    // Cleared before any return, so a value left from an earlier run cannot be taken for a failure
    // of this one.
    if (indexFailed)
        *indexFailed = false;
    if (plan.runsNothing)
        return {};
    if (!plan.indexed)
        return runResultStatement(db, plan.plain);
    try {
        return runResultStatement(db, plan.statement);
    } catch (const db::DbError &) {
        // A search the user cancelled is not the index's fault.
        if (cancel && cancel->load())
            throw;
        if (indexFailed)
            *indexFailed = true;
    }
    // Rows gathered before the index failed were lost with the exception, so the plain statement
    // starts from nothing and no row appears twice.
    return runResultStatement(db, plan.plain);
}

} // namespace vd::reader::search
