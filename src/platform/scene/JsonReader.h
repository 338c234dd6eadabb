// scene/JsonReader.h — JSON text into nlohmann::json without letting the library's exceptions
// or its depth loose on the game: nesting is capped, a number too large for a double is a
// fault (not an abort), and every fault comes back in our words with its line, column and
// the keys that led to it. Knows nothing of scene files; SceneLoader turns the keys into an
// object path and a field.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace tv {

// Deep enough for any file we write (the deepest is about 25, and objects may nest 64 deep,
// two levels each), shallow enough that code reading a document recursively has stack to spare.
constexpr int kMaxJsonDepth = 160;

// One open list or object on the way to a fault, from the root.
struct JsonStep {
    bool inList = false;
    size_t index = 0;   // in a list: the element at fault
    std::string key;    // in an object: the member at fault
    std::string name;   // the object's "name" text, when read before the fault
    std::string type;   // the object's "type" text, likewise
};

struct JsonFault {
    int line = 0, column = 0;
    std::string what;             // "number 1e999 is too large", "bad JSON: the text ends early", ...
    std::vector<JsonStep> steps;  // where it happened
    std::string where() const;    // "objects[0].components[1].digTime"; empty at the top
};

// Parses one JSON document; on failure fills `fault` and returns false.
bool parseJson(std::string_view text, nlohmann::json& out, JsonFault& fault, int maxDepth = kMaxJsonDepth);
// The same with one message: "label: line 3, column 14: what (at a.b[2])".
Result<nlohmann::json> parseJson(std::string_view text, const std::string& label, int maxDepth = kMaxJsonDepth);

// A JSON number as an int or a float; false when it does not fit (never wrapped, never
// infinite: converting a double beyond a type's range is undefined behaviour).
bool numberAsInt(const nlohmann::json& v, int& out);
bool numberAsFloat(const nlohmann::json& v, float& out);

// Reads a whole regular file of at most `maxBytes` through readBoundedFile (core/BoundedRead.h):
// a folder, FIFO, device or huge file is one message beginning "label: ".
constexpr size_t kMaxJsonFileBytes = 16u << 20;
Result<std::string> readTextFile(const std::string& path, const std::string& label, size_t maxBytes = kMaxJsonFileBytes);
// readTextFile, then parseJson: every fault of a JSON file the game reads is one message.
Result<nlohmann::json> readJsonFile(const std::string& path, const std::string& label, size_t maxBytes = kMaxJsonFileBytes);

}  // namespace tv
