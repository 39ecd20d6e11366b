#include "support/history_versions.hpp"

#include <string>

namespace numbrook::testing {

bool downgrade_history(sql::Database& db, std::int64_t version) {
    std::string sql;
    if (version < 7)
        sql +=
            "DROP TABLE day_sessions; DROP TABLE time_bins; DROP TABLE day_bests; "
            "DROP TABLE day_slowest; DROP TABLE day_missed; DROP TABLE IF EXISTS upgrade_steps; "
            "ALTER TABLE sessions DROP COLUMN right_median; "
            "ALTER TABLE sessions DROP COLUMN counts;";
    // The sprints: their table, their index, and 'sprint' out of the kind's CHECK.
    if (version < 6)
        sql +=
            "DROP INDEX sprint_sessions_by_day; DROP TABLE sprints; PRAGMA writable_schema=ON; "
            "UPDATE sqlite_schema SET sql = replace(sql, ', ''sprint'')', ')') WHERE name = "
            "'sessions'; PRAGMA writable_schema=OFF;";
    if (version < 5) {
        sql += "DROP TABLE facts; ALTER TABLE rounds DROP COLUMN bar;";
        // Versions 2 to 4 kept the coach's facts in five boxes.
        if (version >= 2)
            sql +=
                "CREATE TABLE facts(operation TEXT NOT NULL, operand1 TEXT NOT NULL, operand2 "
                "TEXT NOT NULL, digits INTEGER NOT NULL, box INTEGER NOT NULL, due_day INTEGER "
                "NOT NULL, last_outcome INTEGER NOT NULL, last_at INTEGER NOT NULL, PRIMARY "
                "KEY(operation, operand1, operand2)) WITHOUT ROWID; CREATE INDEX facts_by_due ON "
                "facts(due_day, last_outcome, box); CREATE INDEX facts_by_box ON facts(box, "
                "due_day, last_outcome);";
    }
    if (version < 4) sql += "DROP INDEX coach_sessions_by_day;";
    if (version < 3) sql += "ALTER TABLE rounds DROP COLUMN thinking;";
    sql += "PRAGMA user_version=" + std::to_string(version);
    return db.exec(sql).ok();
}

}  // namespace numbrook::testing
