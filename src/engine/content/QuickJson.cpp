#include "engine/content/QuickJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/content/ContentLimits.h"

using nlohmann::json;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class Reader {
  public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Document(json& out) {
        Space();
        if (!Value(out)) return false;
        Space();
        return p_ == end_;
    }

  private:
    bool At(char c) const { return p_ < end_ && *p_ == c; }

    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool Value(json& out) {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{':
                return Object(out);
            case '[':
                return Array(out);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null")) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    bool Word(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // Only the plain ones: escapes, control characters and bytes past ASCII are nlohmann's.
    bool String(std::string& s) {
        const char* start = ++p_;
        for (; p_ < end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                s.assign(start, p_);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
        }
        return false;
    }

    bool Object(json& out) {
        Nest nest(*this);
        if (depth_ > ContentLimits::kMaxJsonDepth) return false;
        ++p_;
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        Space();
        if (At('}')) {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            if (!At('"') || !String(key)) return false;
            Space();
            if (!At(':')) return false;
            ++p_;
            Space();
            // A key given twice keeps its last value, as nlohmann's parser does.
            if (!Value(members[key])) return false;
            Space();
            if (At(',')) {
                ++p_;
                Space();
                continue;
            }
            if (!At('}')) return false;
            ++p_;
            return true;
        }
    }

    // The items are read into this depth's scratch list, kept from array to array, and then
    // moved into an array of their exact number: one allocation instead of one per doubling
    // (most arrays of the content are points of two or three numbers).
    bool Array(json& out) {
        Nest nest(*this);
        if (depth_ > ContentLimits::kMaxJsonDepth) return false;
        ++p_;
        Space();
        if (At(']')) {
            ++p_;
            out = json::array();
            return true;
        }
        std::vector<json>& items = scratch_[depth_ - 1];
        items.clear();
        for (;;) {
            items.emplace_back();
            if (!Value(items.back())) return false;
            Space();
            if (At(',')) {
                ++p_;
                Space();
                continue;
            }
            if (!At(']')) return false;
            ++p_;
            out = json::array_t(std::make_move_iterator(items.begin()),
                                std::make_move_iterator(items.end()));
            items.clear();
            return true;
        }
    }

    void Digits() {
        while (p_ < end_ && IsDigit(*p_)) ++p_;
    }

    // JSON's grammar; an integer is unsigned unless negative, as nlohmann keeps it, and one
    // that does not fit 64 bits, or a number past a double's range, is left to nlohmann.
    bool Number(json& out) {
        const char* start = p_;
        const bool negative = At('-');
        if (negative) ++p_;
        if (p_ >= end_ || !IsDigit(*p_)) return false;
        if (*p_ == '0')
            ++p_;
        else
            Digits();
        bool integral = true;
        if (At('.')) {
            integral = false;
            ++p_;
            if (p_ >= end_ || !IsDigit(*p_)) return false;
            Digits();
        }
        if (At('e') || At('E')) {
            integral = false;
            ++p_;
            if (At('+') || At('-')) ++p_;
            if (p_ >= end_ || !IsDigit(*p_)) return false;
            Digits();
        }
        if (integral && negative) {
            std::int64_t v = 0;
            auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = v;
            return true;
        }
        if (integral) {
            std::uint64_t v = 0;
            auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = v;
            return true;
        }
#if defined(__cpp_lib_to_chars)
        double v = 0;
        auto r = std::from_chars(start, p_, v);
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
        out = v;
        return true;
#else
        // This standard library reads no floating-point numbers with from_chars (the page's):
        // the full reader takes the document instead.
        return false;
#endif
    }

    // Counts the arrays and objects the reader is inside while it reads one.
    struct Nest {
        explicit Nest(Reader& r) : r(r) { ++r.depth_; }
        ~Nest() { --r.depth_; }
        Reader& r;
    };

    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::vector<json> scratch_[ContentLimits::kMaxJsonDepth];  // by depth, reused by its arrays
};

}  // namespace

bool QuickJson::Parse(std::string_view text, json& out) {
    return Reader(text).Document(out);
}
