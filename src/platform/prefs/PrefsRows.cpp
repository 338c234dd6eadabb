/*
 * Turns one row of the prefs table into a typed value, or a description of what is wrong with it.
 * readValue compares the declared type in column 1 with SQLite's storage class for column 2. When
 * they agree, or a float is NULL, the value is returned; otherwise the helpers try a conversion,
 * offered as the repair.
 */
#include "platform/prefs/PrefsRows.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tv::prefs {

namespace {

// The whole text must be a decimal int that fits 32 bits: "42" gives 42, while "42px", " 42",
// "+42" and "2147483648" give nothing.
std::optional<std::int32_t> intFromText(std::string_view text) {
    std::int32_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> floatFromText(std::string_view text) {
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also accepts "inf" and "nan"; the finite test keeps those from becoming repairs.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

const char* storageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "nothing";
    }
}

}  // namespace

std::string columnText(sqlite3_stmt* row, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    // The length is asked for after the text, so it counts the bytes of the UTF-8 form, and
    // embedded zero bytes survive. A NULL column gives an empty string.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// The row's value, or what is wrong with it (and the value it plainly meant, if any). The
// storage class is read before any column text: reading text converts the column.
std::variant<PrefsValue, BadRow> readValue(sqlite3_stmt* row) {
    const int typeStorage = sqlite3_column_type(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    const std::string kind = typeStorage == SQLITE_TEXT ? columnText(row, 1) : std::string();
    auto bad = [&](std::optional<PrefsValue> repair = std::nullopt) {
        const char* wanted = kind == "int" ? "an int" : kind == "float" ? "a float" : "text";
        return BadRow{"", std::string(storageName(storage)) + " where " + wanted + " belongs", std::move(repair)};
    };
    constexpr double kIntMin = std::numeric_limits<std::int32_t>::min(), kIntMax = std::numeric_limits<std::int32_t>::max();
    if (kind == "int") {
        if (storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= kIntMin && v <= kIntMax) return PrefsValue(static_cast<std::int32_t>(v));
            return BadRow{"", "an int out of range", std::nullopt};
        }
        if (storage == SQLITE_FLOAT) {
            double d = sqlite3_column_double(row, 2);
            // 3.0 is offered as 3, but 3.5 gets no repair. The range test must come before the
            // cast, which is undefined for values an int can't hold.
            if (d == std::floor(d) && d >= kIntMin && d <= kIntMax) return bad(PrefsValue(static_cast<std::int32_t>(d)));
        }
        if (storage == SQLITE_TEXT)
            if (auto v = intFromText(columnText(row, 2))) return bad(PrefsValue(*v));
        return bad();
    }
    if (kind == "float") {
        // SQLite turns NaN into NULL, so a NULL float is how a NaN comes back.
        if (storage == SQLITE_NULL) return PrefsValue(std::numeric_limits<float>::quiet_NaN());
        if (storage == SQLITE_FLOAT) return PrefsValue(static_cast<float>(sqlite3_column_double(row, 2)));
        if (storage == SQLITE_INTEGER) return bad(PrefsValue(static_cast<float>(sqlite3_column_int64(row, 2))));
        if (storage == SQLITE_TEXT)
            if (auto v = floatFromText(columnText(row, 2))) return bad(PrefsValue(*v));
        return bad();
    }
    if (kind == "text") {
        if (storage == SQLITE_TEXT) return PrefsValue(columnText(row, 2));
        // SQLite renders the number itself, so 42 is offered as "42"; a blob or NULL gets no
        // repair.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return bad(PrefsValue(columnText(row, 2)));
        return bad();
    }
    if (typeStorage != SQLITE_TEXT) return BadRow{"", std::string("a type that is ") + storageName(typeStorage), std::nullopt};
    return BadRow{"", "an unknown type", std::nullopt};
}

}  // namespace tv::prefs
