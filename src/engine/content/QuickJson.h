#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>

// A quick reader of the plain JSON the content is written in: ASCII strings without escapes,
// numbers that fit their type. It makes the very document nlohmann's parser makes (same types,
// same values, the last of a key given twice) in a fraction of the time. False when the text
// holds anything else (an escape, a byte past ASCII, a number that does not fit, a fault): the
// caller then parses it with nlohmann, which reads the rest of JSON and words every fault.
// out is left in an unspecified state then. It also declines arrays and objects nested deeper
// than the content allows, so a text it reads needs no depth check of its own.
namespace QuickJson {
bool Parse(std::string_view text, nlohmann::json& out);
}
