/*
 * Turns JSON text into an nlohmann document, and a failed parse into a line, a column, a message
 * and the way down to the fault. parseJson feeds the text to FaultTrackingSax, whose callbacks
 * store values straight into the caller's document while open_ holds the containers not yet
 * closed. A callback that returns false ends the parse; parseJson then collects the fault from the
 * handler before it empties the document. readJsonFile puts readTextFile in front of this, while
 * numberAsInt and numberAsFloat convert numbers of a document already parsed.
 */
#include "platform/scene/JsonReader.h"

#include "platform/core/BoundedRead.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace tv {

using json = nlohmann::json;

namespace {

// A token shown back to a person: printable ASCII only, and short.
std::string printable(std::string_view token) {
    std::string out;
    for (char ch : token) {
        // char may be signed; without the cast a byte from 0x80 up could give a negative index
        // into kHex below.
        auto c = static_cast<unsigned char>(ch);
        // Tested before each character, so a token of exactly 24 gets no dots. An escape adds four
        // characters at once, so out can reach 27 before the dots.
        if (out.size() >= 24) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            // Byte 0xE9 becomes \xe9: the high four bits pick 'e', the low four '9'.
            static const char* kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Builds the document as nlohmann's own DOM parser does, but keeps the way down to the value
// being read, stops at the nesting limit and never throws.
class FaultTrackingSax {
public:
    FaultTrackingSax(json& root, int maxDepth, size_t textSize) : root_(root), maxDepth_(maxDepth), textSize_(textSize) {}

    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return value(json(v)); }
    bool string(std::string& v) {
        // Only strings directly inside an object count; one in a list has no key. The text must be
        // copied into the step before v is moved from below.
        if (!open_.empty() && !open_.back().step.inList) {
            JsonStep& st = open_.back().step;
            if (st.key == "name") st.name = v;
            if (st.key == "type") st.type = v;
        }
        return value(json(std::move(v)));
    }
    bool binary(json::binary_t&) { return value(json(nullptr)); }  // JSON text has none
    bool start_object(size_t) { return open(json::object(), false); }
    bool start_array(size_t) { return open(json::array(), true); }
    bool key(std::string& k) {
        // The key stays in the step until the next one arrives, so a fault after a finished value
        // still names that member.
        open_.back().step.key = k;
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        position_ = position;
        tokenLength_ = token.size();
        // 406 is nlohmann's id for a number out of range. It is tested first because such a number
        // is valid syntax and deserves its own message.
        if (e.id == 406) what_ = "number " + printable(token) + " is too large";
        else if (position > textSize_) what_ = "bad JSON: the text ends early";
        else syntax_ = true;  // worded by the caller, who has the text
        return false;
    }

    size_t position() const { return position_; }
    size_t tokenLength() const { return tokenLength_; }
    bool syntax() const { return syntax_; }
    const std::string& what() const { return what_; }
    bool tooDeep() const { return tooDeep_; }

    // Reads list sizes through the pointers in open_, so it must run while the document is still
    // intact. In a list holding two elements, a fault while reading the next gives index 2; if the
    // fault lies inside the second, already placed element, it gives 1.
    std::vector<JsonStep> steps() const {
        std::vector<JsonStep> out;
        for (size_t i = 0; i < open_.size(); ++i) {
            JsonStep s = open_[i].step;
            if (s.inList) {
                size_t n = open_[i].value->size();
                // An ancestor list already holds the open child; the innermost list is adding one.
                s.index = i + 1 < open_.size() && n > 0 ? n - 1 : n;
            }
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    struct Open {
        // Points into the document. It stays valid because only the innermost open container
        // grows; its parents get no new element until it is closed.
        json* value;
        JsonStep step;
    };

    // Stores v where the parse stands and returns its final address, which open() needs for the
    // next level. The first value becomes the root.
    json* place(json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Open& top = open_.back();
        if (top.step.inList) {
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        // A repeated key finds the same slot, so the last value wins.
        json& slot = (*top.value)[top.step.key];
        slot = std::move(v);
        return &slot;
    }
    bool value(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json&& container, bool list) {
        // Checked before the container is placed: with maxDepth 2, "[[" is accepted and a third
        // "[" stops the parse. The refused container is therefore not in open_ or in the document.
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep_ = true;
            what_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        json* p = place(std::move(container));
        JsonStep step;
        step.inList = list;
        open_.push_back({p, std::move(step)});
        return true;
    }
    bool close() {
        // Nothing to attach here: open() already placed the container in its parent.
        open_.pop_back();
        return true;
    }

    json& root_;
    int maxDepth_;
    std::vector<Open> open_;
    size_t position_ = 0;
    size_t tokenLength_ = 0;
    bool syntax_ = false;
    std::string what_;
    size_t textSize_;
    bool tooDeep_ = false;
};

void lineAndColumn(std::string_view text, size_t position, int& line, int& column) {
    line = 1;
    column = 1;
    size_t end = position < text.size() ? position : text.size();
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

std::string JsonFault::where() const {
    std::string out;
    for (size_t i = 0; i < steps.size(); ++i) {
        const JsonStep& s = steps[i];
        if (s.inList) {
            // No dot before an index, so a key and its list join as "objects[0]".
            out += "[" + std::to_string(s.index) + "]";
        } else if (!s.key.empty()) {
            if (!out.empty()) out += ".";
            out += s.key;
        }
    }
    return out;
}

bool numberAsInt(const json& v, int& out) {
    constexpr double kMin = -2147483648.0, kMax = 2147483647.0;
    double d = 0;
    // Must come before the signed test: nlohmann's is_number_integer() is also true for unsigned
    // values, and one above the int64 range would turn negative there.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(kMax)) return false;
        out = static_cast<int>(v.get<uint64_t>());
        return true;
    }
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n < static_cast<int64_t>(kMin) || n > static_cast<int64_t>(kMax)) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (!v.is_number()) return false;
    d = v.get<double>();
    if (!(d >= kMin && d <= kMax)) return false;  // also refuses NaN
    // Drops the fraction, so 2.7 gives 2. A caller that wants whole numbers only has to check
    // first, as Codec<int> does.
    out = static_cast<int>(d);
    return true;
}

bool numberAsFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Converting a double beyond the float range is undefined, not infinity.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool parseJson(std::string_view text, json& out, JsonFault& fault, int maxDepth) {
    out = json();
    FaultTrackingSax sax(out, maxDepth, text.size());
    bool ok = false;
    try {
        // Strict by default: text left over after the first complete value is a fault too.
        ok = json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception&) {
        // The parser itself reports through the handler; only an allocation can land here.
        ok = false;
    }
    if (ok) return true;
    int line = 0, column = 0;
    size_t position = sax.tooDeep() ? 0 : sax.position();
    std::string what = sax.what();
    if (sax.syntax()) {
        // nlohmann stops just past the character it could not take.
        position = position > 0 ? std::min(position - 1, text.size() - 1) : 0;
        what = "bad JSON: unexpected '" + printable(text.substr(position, 1)) + "'";
    } else if (position > text.size()) {
        position = text.size();  // the text ended early: point at its end
    } else if (!sax.tooDeep()) {
        // A number too large: point at its first character.
        size_t back = std::max<size_t>(sax.tokenLength(), 1);
        // In {"a":1e999} the lexer stops at position 10, just past the number; minus its 5
        // characters that is offset 5, column 6.
        position = position >= back ? position - back : 0;
    }
    lineAndColumn(text, position, line, column);
    fault.line = line;
    fault.column = column;
    // what is empty when an exception ended the parse, since the handler was never told of a
    // fault.
    fault.what = what.empty() ? "bad JSON" : what;
    fault.steps = sax.steps();
    if (sax.tooDeep()) fault.line = fault.column = 0;  // the depth, not a spot, is the fault
    // Only after steps(), whose pointers lead into this document. Callers get null rather than a
    // half-built tree.
    out = json();
    return false;
}

Result<json> parseJson(std::string_view text, const std::string& label, int maxDepth) {
    json doc;
    JsonFault fault;
    if (parseJson(text, doc, fault, maxDepth)) return doc;
    std::string msg = label + ": ";
    if (fault.line > 0) msg += "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": ";
    msg += fault.what;
    std::string at = fault.where();
    // A long path is left out whole, not cut: 160 nested lists would give "[0]" 160 times, 480
    // characters.
    if (!at.empty() && at.size() < 200) msg += " (at " + at + ")";
    return fail(msg);
}

Result<std::string> readTextFile(const std::string& path, const std::string& label, size_t maxBytes) {
    auto text = readBoundedFile(path, maxBytes);
    if (text) return text;
    // The reader names the path first; callers name the file by their own label.
    std::string why = withoutPath(text.error().text(), path);
    // Drops whatever detail follows "cannot open", so these failures read alike.
    if (why.rfind("cannot open", 0) == 0) why = "cannot open file";
    return fail(label + ": " + why);
}

Result<json> readJsonFile(const std::string& path, const std::string& label, size_t maxBytes) {
    auto text = readTextFile(path, label, maxBytes);
    // The error already begins with the label, so it is passed on as it is.
    if (!text) return text.error();
    return parseJson(*text, label);
}

}  // namespace tv
