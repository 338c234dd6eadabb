// prefs/PrefsRows.h — one row of the prefs table read back with its type checked: the value,
// or what is wrong with it and the value it plainly meant. Internal to prefs/.
#pragma once
#include <optional>
#include <string>
#include <variant>

#include "platform/prefs/PrefsDatabase.h"

struct sqlite3_stmt;

namespace tv::prefs {

// A row that did not hold what its type says, found while loading.
struct BadRow {
    std::string key;
    std::string problem;               // "text where an int belongs"
    std::optional<PrefsValue> repair;  // the value it plainly meant, when there is one
};

// Columns 0, 1, 2 of `row` are key, type, value. The storage class is read before any
// column text: reading text converts the column.
std::variant<PrefsValue, BadRow> readValue(sqlite3_stmt* row);
std::string columnText(sqlite3_stmt* row, int column);

}  // namespace tv::prefs
