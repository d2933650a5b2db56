#include "engine/content/ContentDb.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/content/ContentLimits.h"
#include "engine/content/FieldReader.h"
#include "engine/content/Instantiate.h"
#include "engine/content/QuickJson.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void Add(std::vector<ContentError>& problems, const std::string& file, const std::string& ptr,
         std::string what) {
    problems.emplace_back(file, ptr, std::move(what));
}

struct Parser {
    const std::string& file;
    UnitDef& unit;
    std::vector<ContentError>& problems;
    std::unordered_set<std::string> explicitIds;
    bool tooManyObjects = false;

    void Report(const std::string& ptr, std::string what) {
        Add(problems, file, ptr, std::move(what));
    }
    // ptr + "/" + i, made in one allocation.
    static std::string Step(const std::string& ptr, size_t i) {
        char digits[24] = {'/'};
        const char* end = std::to_chars(digits + 1, digits + sizeof digits, i).ptr;
        std::string out;
        out.reserve(ptr.size() + static_cast<size_t>(end - digits));
        out.append(ptr).append(digits, static_cast<size_t>(end - digits));
        return out;
    }
    // at() spells out the field's pointer, only for a fault.
    template <class At>
    bool Number(const json& j, At&& at, double limit, float& out) {
        std::string problem = FieldReader::NumberProblem(j, limit, &out);
        if (problem.empty()) return true;
        Report(at(), std::move(problem));
        return false;
    }
    // [x, y] or [x, y, z] (z = fill); out is left as it was when any part is bad.
    template <class At>
    void Vector(const json& j, At&& at, float fill, double limit, Vec3& out) {
        if (!j.is_array() || j.size() < 2 || j.size() > 3)
            return Report(at(), "expected an array of 2 or 3 numbers");
        float f[3] = {0, 0, fill};
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string problem = FieldReader::NumberProblem(j[i], limit, &f[i]);
            if (problem.empty()) continue;
            Report(at() + "/" + std::to_string(i), std::move(problem));
            ok = false;
        }
        if (ok) out = {f[0], f[1], f[2]};
    }
    // False, taking no object index, when j is no object at all; otherwise the object is kept
    // with whatever could be read, every fault reported.
    bool Object(const json& j, const std::string& ptr, ObjectDef& def, int depth) {
        if (!j.is_object()) {
            Report(ptr, "expected an object description");
            return false;
        }
        if (unit.objectCount >= ContentLimits::kMaxObjects) {
            if (!tooManyObjects)
                Report(ptr, "expected at most " + std::to_string(ContentLimits::kMaxObjects) +
                                " objects in one unit");
            tooManyObjects = true;
            return false;
        }
        def.pointer = ptr;
        def.index = unit.objectCount++;
        bool nameGiven = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const std::string_view key = k;  // compared by length first
            const json& v = it.value();
            // The key's pointer is spelled out only where it is kept or a fault is reported:
            // most keys of most objects need it never.
            std::string p;
            auto at = [&]() -> const std::string& {
                if (p.empty()) {
                    p = ptr;
                    FieldReader::AppendStep(p, k);
                }
                return p;
            };
            if (key == "name") {
                nameGiven = v.is_string();
                if (!v.is_string())
                    Report(at(), "expected a string");
                else
                    def.name = v.get<std::string>();
            } else if (key == "id") {
                if (!v.is_string() || v.get<std::string>().empty())
                    Report(at(), "expected a non-empty string");
                else
                    def.id = v.get<std::string>();
            } else if (key == "tag") {
                if (!v.is_string())
                    Report(at(), "expected a string");
                else
                    def.tag = v.get<std::string>();
            } else if (key == "active") {
                if (!v.is_boolean())
                    Report(at(), "expected true or false");
                else
                    def.active = v.get<bool>();
            } else if (key == "position") {
                Vector(v, at, 0, ContentLimits::kMaxMagnitude, def.position);
            } else if (key == "rotation") {
                Number(v, at, ContentLimits::kMaxRotation, def.rotation);
            } else if (key == "scale") {
                float s = 1;
                if (!v.is_number())
                    Vector(v, at, 1, ContentLimits::kMaxScale, def.scale);
                else if (Number(v, at, ContentLimits::kMaxScale, s))
                    def.scale = {s, s, s};
            } else if (key == "components") {
                if (!v.is_array()) {
                    Report(at(), "expected an array of components");
                    continue;
                }
                def.components.reserve(std::min<size_t>(v.size(), 16));
                for (size_t i = 0; i < v.size(); ++i) {
                    std::string cp = Step(at(), i);
                    const json& c = v[i];
                    if (!c.is_object()) {
                        Report(cp, "expected a component object");
                        continue;
                    }
                    auto t = c.find("type");
                    if (t == c.end() || !t->is_string()) {
                        Report(cp + "/type", "expected a component type name");
                        continue;
                    }
                    ComponentDef cd;
                    cd.type = t->get<std::string>();
                    cd.factory = ComponentRegistry::Get().Find(cd.type);
                    if (!cd.factory) {
                        Report(cp + "/type", "unknown component type \"" + cd.type + "\"");
                        continue;
                    }
                    cd.data = &c;
                    cd.pointer = cp;
                    def.components.push_back(std::move(cd));
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    Report(at(), "expected an array of objects");
                    continue;
                }
                // Checked before going down: a file nested thousands deep must not take the
                // stack with it.
                if (depth >= ContentLimits::kMaxObjectDepth) {
                    Report(at(), "expected objects nested at most " +
                                  std::to_string(ContentLimits::kMaxObjectDepth) +
                                  " deep through \"children\"");
                    continue;
                }
                def.children.reserve(std::min<size_t>(v.size(), ContentLimits::kMaxObjects));
                for (size_t i = 0; i < v.size(); ++i) {
                    ObjectDef child;
                    if (Object(v[i], Step(at(), i), child, depth + 1))
                        def.children.push_back(std::move(child));
                }
            } else {
                Report(at(), "unknown key \"" + k + "\"");
            }
        }
        if (def.name.empty() && (nameGiven || !j.contains("name")))
            Report(ptr + "/name", "expected an object name");
        // An explicit id must be unique; a name works as an id while it is unique.
        if (!def.id.empty()) {
            auto [it, fresh] = unit.ids.emplace(def.id, def.index);
            if (!fresh && it->second >= 0 && explicitIds.count(def.id))
                Report(ptr + "/id", "duplicate object id \"" + def.id + "\"");
            it->second = def.index;
            explicitIds.insert(def.id);
        }
        if (!def.name.empty() && !explicitIds.count(def.name)) {
            auto [it, fresh] = unit.ids.emplace(def.name, def.index);
            if (!fresh) it->second = -1;
        }
        return true;
    }
};

// Where text first nests arrays and objects deeper than limit, or npos. Looked for in the text
// itself, before any parser or reader goes down that far.
size_t TooDeepAt(const std::string& text, int limit) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    int depth = 0;
    for (const char* p = begin; p < end;) {
        switch (*p++) {
            case '"':  // skip the string, escapes and all
                while (p < end) {
                    char c = *p++;
                    if (c == '\\')
                        ++p;
                    else if (c == '"')
                        break;
                }
                break;
            case '{':
            case '[':
                if (++depth > limit) return static_cast<size_t>(p - 1 - begin);
                break;
            case '}':
            case ']':
                --depth;
                break;
            default:
                break;
        }
    }
    return std::string::npos;
}

int LineAt(const std::string& text, size_t byte) {
    size_t upto = std::min(text.size(), byte);
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(upto), '\n'));
}

// Line and byte (both counted from 1) of the byte at offset.
std::string Where(const std::string& text, size_t offset) {
    return "line " + std::to_string(LineAt(text, offset)) + ", byte " + std::to_string(offset + 1);
}

// Reads text again without building anything, to learn where and why the parser gave up: the
// exceptions of a number overflow carry no position of their own.
class ParseFault : public nlohmann::json_sax<json> {
  public:
    bool found = false;
    size_t byte = 0;
    int id = 0;
    std::string token, reason;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) override {
        found = true;
        byte = position;
        id = ex.id;
        token = last_token;
        // "[json.exception.parse_error.101] parse error at line 2, column 8: syntax error ..."
        std::string what = ex.what();
        size_t cut = what.find("] ");
        if (cut != std::string::npos) what.erase(0, cut + 2);
        if (what.rfind("parse error", 0) == 0 && (cut = what.find(": ")) != std::string::npos)
            what.erase(0, cut + 2);
        reason = what;
        return false;
    }
};

std::string ParseProblem(const std::string& text, const std::exception& e) {
    ParseFault fault;
    try {
        json::sax_parse(text, &fault);
    } catch (const std::exception&) {
        // The fault is already recorded, or there is nothing better to say than e.
    }
    if (!fault.found) return std::string("expected valid JSON (") + e.what() + ")";
    // The parser's position counts the bytes read, up to the last byte of the faulty token.
    size_t last = fault.byte > 0 ? fault.byte - 1 : 0;
    if (fault.id == 406) {  // number overflow: point at the number's first digit
        size_t first = last + 1 >= fault.token.size() ? last + 1 - fault.token.size() : 0;
        return "expected a number that fits a double, not " + fault.token + " (" +
               Where(text, first) + ")";
    }
    return "expected valid JSON (" + Where(text, last) + "): " + fault.reason;
}

// The names a unit file gives its units, read from the text without building anything: the
// "name" of a scene file, or the "name" of each object of a template file's "templates". False
// when the file is not that simple (a name that is missing, empty, no plain string or given
// twice, text that does not nest up): it is then parsed at once, which says what is wrong.
// With head true the text is only the beginning of the file: it may break off anywhere, and
// the names given before it does are the answer (false when there is none).
bool UnitNames(const std::string& text, bool scene, std::vector<std::string>& names,
               bool head = false) {
    enum Role { kOther, kTop, kTemplates, kTemplate };
    struct Level {
        bool object;
        Role role;
        bool expectKey = false;
        bool named = false;
        std::string_view key;
    };
    std::vector<Level> stack;
    bool sawTop = false, sawTemplates = false;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        char c = *p++;
        switch (c) {
            case '"': {
                const char* start = p;
                bool escaped = false;
                // The closing quote found at once where no backslash comes before it (nearly
                // always), else character by character.
                const auto* q = static_cast<const char*>(std::memchr(p, '"', end - p));
                if (q && !std::memchr(p, '\\', q - p)) {
                    p = q;
                } else {
                    while (p < end && *p != '"') {
                        if (*p == '\\') {
                            escaped = true;
                            ++p;
                        }
                        ++p;
                    }
                }
                if (p >= end && head) break;
                if (p >= end || stack.empty()) return false;
                std::string_view token(start, static_cast<size_t>(p - start));
                ++p;
                Level& top = stack.back();
                if (top.object && top.expectKey) {
                    top.key = token;
                    top.expectKey = false;
                    break;
                }
                bool wanted = top.object && top.key == "name" &&
                              ((scene && top.role == kTop) || (!scene && top.role == kTemplate));
                if (!wanted) break;
                if (top.named || token.empty()) return false;
                top.named = true;
                if (!escaped) {
                    names.emplace_back(token);
                    break;
                }
                nlohmann::json decoded = nlohmann::json::parse(
                    std::string_view(start - 1, token.size() + 2), nullptr, false);
                if (!decoded.is_string()) return false;
                names.push_back(decoded.get<std::string>());
                break;
            }
            case '{':
            case '[': {
                if (stack.size() >= static_cast<size_t>(ContentLimits::kMaxJsonDepth)) return false;
                Role role = kOther;
                if (stack.empty()) {
                    if (c != '{' || sawTop) return false;
                    sawTop = true;
                    role = kTop;
                } else {
                    const Level& top = stack.back();
                    if (c == '[' && !scene && top.role == kTop && top.key == "templates") {
                        sawTemplates = true;
                        role = kTemplates;
                    } else if (c == '{' && top.role == kTemplates) {
                        role = kTemplate;
                    }
                }
                stack.push_back({c == '{', role, c == '{', false, {}});
                break;
            }
            case '}':
            case ']':
                if (stack.empty() || stack.back().object != (c == '}')) return false;
                if (stack.back().role == kTemplate && !stack.back().named) return false;
                if (stack.back().role == kTop && scene && !stack.back().named) return false;
                stack.pop_back();
                break;
            case ',':
                if (stack.empty()) return false;
                if (stack.back().object) stack.back().expectKey = true;
                break;
            default:
                break;
        }
    }
    if (head ? names.empty() : !sawTop || !stack.empty() || (!scene && !sawTemplates))
        return false;
    // Two units of one name are an error the parser words.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Takes a parsed unit into units: as new, or in place of the listing of it that was waiting for
// this file (fields already point at the listing). False when another file has the name.
bool Adopt(std::map<std::string, std::unique_ptr<UnitDef>>& units, std::unique_ptr<UnitDef>& unit) {
    auto it = units.find(unit->name);
    if (it == units.end()) {
        units.emplace(unit->name, std::move(unit));
        return true;
    }
    UnitDef& listed = *it->second;
    if (!listed.pendingIn || listed.file != unit->file) return false;
    listed = std::move(*unit);
    return true;
}

}  // namespace

ContentDb::ContentDb() = default;
ContentDb::~ContentDb() = default;

bool ContentDb::IsUnitFile(const std::string& rel) {
    return rel.rfind("scenes/", 0) == 0 || rel.rfind("templates/", 0) == 0 ||
           rel.rfind("levels/", 0) == 0;
}

bool ContentDb::CheckVersion(const std::string& rel, const json& doc,
                             std::vector<ContentError>& problems) {
    if (!doc.is_object()) {
        Add(problems, rel, "", "expected a JSON object at the top");
        return false;
    }
    auto v = doc.find("version");
    if (v == doc.end()) {
        Add(problems, rel, "/version", "expected a \"version\" field");
        return false;
    }
    // Exactly: 4294967297 must not pass as 1 by being read into 32 bits.
    bool known =
        v->is_number_unsigned()
            ? v->get<std::uint64_t>() == static_cast<std::uint64_t>(ContentLimits::kVersion)
            : v->is_number_integer() && v->get<std::int64_t>() == ContentLimits::kVersion;
    if (!known) {
        Add(problems, rel, "/version",
            "expected version " + std::to_string(ContentLimits::kVersion));
        return false;
    }
    return true;
}

void ContentDb::AddFile(const std::string& rel, const std::string& text) {
    std::vector<ContentError> problems;
    AddFile(rel, text, problems);
    if (!problems.empty()) throw problems.front();
}

void ContentDb::AddFile(const std::string& rel, const std::string& text,
                        std::vector<ContentError>& problems) {
    auto doc = std::make_unique<json>();
    try {
        // The quick reader declines a text nested too deep; nlohmann's reader, which recurses
        // without a limit, gets none.
        if (!QuickJson::Parse(text, *doc)) {
            size_t deep = TooDeepAt(text, ContentLimits::kMaxJsonDepth);
            if (deep != std::string::npos) {
                Add(problems, rel, "",
                    "expected arrays and objects nested at most " +
                        std::to_string(ContentLimits::kMaxJsonDepth) + " deep (" +
                        Where(text, deep) + ")");
                return;
            }
            *doc = json::parse(text);
        }
    } catch (const std::exception& e) {
        // Any of the parser's exceptions (syntax, number overflow, bad UTF-8) or memory.
        Add(problems, rel, "", ParseProblem(text, e));
        return;
    }
    const json& ref = *doc;
    docs_[rel] = std::move(doc);
    if (IsUnitFile(rel) && CheckVersion(rel, ref, problems)) ParseUnitFile(rel, ref, problems);
}

void ContentDb::ParseUnitFile(const std::string& rel, const json& doc,
                              std::vector<ContentError>& problems) {
    bool scene = rel.rfind("scenes/", 0) == 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        bool ok = k == "version" || (scene && (k == "name" || k == "objects")) ||
                  (!scene && k == "templates");
        if (ok) continue;
        std::string at;
        FieldReader::AppendStep(at, k);
        Add(problems, rel, at, "unknown key \"" + k + "\"");
    }
    if (scene) {
        auto unit = std::make_unique<UnitDef>();
        unit->file = rel;
        unit->isScene = true;
        auto n = doc.find("name");
        if (n == doc.end() || !n->is_string())
            Add(problems, rel, "/name", "expected the scene's name");
        else
            unit->name = n->get<std::string>();
        auto objs = doc.find("objects");
        if (objs == doc.end() || !objs->is_array()) {
            Add(problems, rel, "/objects", "expected an array of objects");
        } else {
            Parser p{rel, *unit, problems, {}};
            unit->roots.reserve(std::min<size_t>(objs->size(), ContentLimits::kMaxObjects));
            for (size_t i = 0; i < objs->size(); ++i) {
                ObjectDef root;
                if (p.Object((*objs)[i], "/objects/" + std::to_string(i), root, 0))
                    unit->roots.push_back(std::move(root));
            }
        }
        if (unit->name.empty()) return;
        if (!Adopt(scenes_, unit))
            Add(problems, rel, "/name", "a scene \"" + unit->name + "\" exists already");
        return;
    }
    auto list = doc.find("templates");
    if (list == doc.end() || !list->is_array()) {
        Add(problems, rel, "/templates", "expected an array of templates");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        auto unit = std::make_unique<UnitDef>();
        unit->file = rel;
        Parser p{rel, *unit, problems, {}};
        std::string ptr = "/templates/" + std::to_string(i);
        ObjectDef root;
        if (!p.Object((*list)[i], ptr, root, 0)) continue;
        unit->roots.push_back(std::move(root));
        unit->name = unit->roots[0].name;
        if (unit->name.empty()) continue;
        if (!Adopt(templates_, unit))
            Add(problems, rel, ptr + "/name",
                "a template \"" + unit->name + "\" exists already (in " +
                    templates_[unit->name]->file + ")");
    }
}

void ContentDb::Load(const std::string& root) {
    std::vector<ContentError> problems;
    Load(root, problems);
    if (!problems.empty()) throw problems.front();
}

namespace {

// Adds the .json files of the folder root/rel (rel empty or ending in '/') and of the folders in
// it, relative to root, as a recursive directory iterator would find them: folders linked to are
// not entered, files linked to count. Plain directory reads: a start lists every file of the
// content, and a path object per entry cost more than the reading.
bool AddJsonFiles(const std::string& root, const std::string& rel, std::vector<std::string>& files,
                  int& error) {
    const std::string dir = root + "/" + rel;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        error = errno;
        return false;
    }
    std::vector<std::string> folders;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        bool folder = e->d_type == DT_DIR, file = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            const std::string at = dir + e->d_name;
            if (e->d_type == DT_UNKNOWN && ::lstat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                folder = true;
            else
                file = ::stat(at.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (folder) {
            folders.push_back(rel + e->d_name + "/");
        } else if (file && name.size() > 5 && name.substr(name.size() - 5) == ".json") {
            files.push_back(rel + e->d_name);
        }
        errno = 0;
    }
    const int readError = errno;
    ::closedir(d);
    if (readError != 0) {
        error = readError;
        return false;
    }
    for (const std::string& f : folders)
        if (!AddJsonFiles(root, f, files, error)) return false;
    return true;
}

// Every .json file under root, relative to it, in a stable order of loading and of messages.
std::vector<std::string> JsonFiles(const std::string& root, std::vector<ContentError>& problems) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Add(problems, root, "", "expected a content folder");
        return files;
    }
    int error = 0;
    if (!AddJsonFiles(root, "", files, error))
        Add(problems, root, "",
            "expected a folder that can be read (" + std::generic_category().message(error) + ")");
    std::sort(files.begin(), files.end());
    return files;
}

// The file's text, or only its first limit bytes when it is longer (*whole tells which). One
// open, one size and the reads: a start reads every level file's beginning.
bool ReadText(const std::string& root, const std::string& rel, std::string& text,
              std::vector<ContentError>& problems, std::uintmax_t limit = ContentLimits::kMaxFileBytes,
              bool* whole = nullptr) {
    const std::string path = root + "/" + rel;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        Add(problems, rel, "", "expected a file that can be read");
        return false;
    }
    const auto bytes = static_cast<std::uintmax_t>(st.st_size);
    if (bytes > ContentLimits::kMaxFileBytes) {
        ::close(fd);
        Add(problems, rel, "",
            "expected a file of at most " + std::to_string(ContentLimits::kMaxFileBytes) +
                " bytes, not " + std::to_string(bytes));
        return false;
    }
    text.resize(static_cast<size_t>(std::min(bytes, limit)));
    size_t got = 0;
    bool failed = false;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed) {
        Add(problems, rel, "", "expected a file that can be read");
        return false;
    }
    text.resize(got);  // a file that shrank since it was measured
    if (whole) *whole = bytes <= limit;
    return true;
}

}  // namespace

void ContentDb::Load(const std::string& root, std::vector<ContentError>& problems) {
    root_ = root;
    for (const auto& rel : JsonFiles(root, problems)) {
        std::string text;
        if (ReadText(root, rel, text, problems)) AddFile(rel, text, problems);
    }
}

namespace {
// How much of a level file is read to list it: its first template's name comes first.
constexpr std::uintmax_t kHeadBytes = 1024;
}  // namespace

void ContentDb::LoadOnDemand(const std::string& root, std::vector<ContentError>& problems) {
    root_ = root;
    for (const auto& rel : JsonFiles(root, problems)) {
        // Scenes and levels are the big units a run builds one or two of; the shared templates
        // are parsed at once, since the checks of other units look into them. A level file is
        // listed from its beginning: the rest is read when a name is missed (FindTemplate).
        bool scene = rel.rfind("scenes/", 0) == 0;
        bool level = rel.rfind("levels/", 0) == 0;
        std::string text;
        bool whole = true;
        if (!ReadText(root, rel, text, problems, level ? kHeadBytes : ContentLimits::kMaxFileBytes,
                      &whole))
            continue;
        std::vector<std::string> names;
        auto& units = scene ? scenes_ : templates_;
        auto unknown = [&] {
            return std::none_of(names.begin(), names.end(),
                                [&](const std::string& n) { return units.count(n) != 0; });
        };
        bool listed = (scene || level) && UnitNames(text, scene, names, !whole) && unknown();
        if (!listed && !whole) {  // the beginning says too little: the whole file then
            names.clear();
            if (!ReadText(root, rel, text, problems)) continue;
            whole = true;
            listed = UnitNames(text, scene, names) && unknown();
        }
        if (!listed) {
            AddFile(rel, text, problems);
            continue;
        }
        List(rel, scene, names);
        pending_.insert(rel);
        if (!whole) partlyListed_.push_back(rel);
    }
}

void ContentDb::List(const std::string& rel, bool scene, std::vector<std::string>& names) {
    auto& units = scene ? scenes_ : templates_;
    for (std::string& name : names) {
        auto unit = std::make_unique<UnitDef>();
        unit->file = rel;
        unit->isScene = scene;
        unit->pendingIn = this;
        unit->name = std::move(name);
        std::string key = unit->name;
        units.emplace(std::move(key), std::move(unit));
    }
}

void ContentDb::ListTheRest() {
    // In the order of loading, as a listing of the whole files would have gone.
    std::vector<std::string> files;
    files.swap(partlyListed_);
    std::vector<ContentError> problems;
    for (const std::string& rel : files) {
        if (!pending_.count(rel)) continue;  // read whole since
        std::string text;
        if (!ReadText(root_, rel, text, problems)) break;
        std::vector<std::string> names, fresh;
        if (!UnitNames(text, false, names)) {
            AddFile(rel, text, problems);  // says what is wrong, as a full listing would have
            break;
        }
        bool elsewhere = false;
        for (std::string& name : names) {
            auto it = templates_.find(name);
            if (it == templates_.end())
                fresh.push_back(std::move(name));
            else
                elsewhere = elsewhere || it->second->file != rel;
        }
        if (elsewhere) {
            AddFile(rel, text, problems);  // "exists already", as a full listing says it
            break;
        }
        List(rel, false, fresh);
    }
    if (!problems.empty()) throw problems.front();
}

const UnitDef& ContentDb::Ready(const UnitDef& unit) {
    if (unit.pendingIn) unit.pendingIn->ReadPending(unit.file);
    return unit;
}

void ContentDb::ReadPending(const std::string& rel) {
    auto it = pending_.find(rel);
    if (it == pending_.end()) return;
    pending_.erase(it);
    std::vector<ContentError> problems;
    std::string text;
    if (!ReadText(root_, rel, text, problems)) throw problems.front();
    // Levels are played one at a time: the one left goes back to being listed, so a long
    // session holds the objects of one level however many it went through.
    if (rel.rfind("levels/", 0) == 0) {
        if (!readLevel_.empty()) Unread(readLevel_);
        readLevel_ = rel;
    }
    AddFile(rel, text, problems);
    // A listed unit that the file did not give (it is faulty there) stays empty.
    for (auto* units : {&scenes_, &templates_})
        for (auto& [name, unit] : *units)
            if (unit->pendingIn && unit->file == rel) unit->pendingIn = nullptr;
    if (!problems.empty()) throw problems.front();
}

void ContentDb::Unread(const std::string& rel) {
    for (auto& [name, unit] : templates_) {
        if (unit->file != rel) continue;
        // In place: fields that point at the unit stay valid, and Ready reads it again.
        UnitDef listed;
        listed.file = rel;
        listed.name = name;
        listed.pendingIn = this;
        *unit = std::move(listed);
    }
    docs_.erase(rel);
    pending_.insert(rel);
}

const UnitDef* ContentDb::FindScene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

const UnitDef* ContentDb::FindTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end() && !partlyListed_.empty()) {
        const_cast<ContentDb*>(this)->ListTheRest();  // still the same content: only read on
        it = templates_.find(name);
    }
    return it == templates_.end() ? nullptr : it->second.get();
}

const std::map<std::string, std::unique_ptr<UnitDef>>& ContentDb::templates() const {
    if (!partlyListed_.empty()) const_cast<ContentDb*>(this)->ListTheRest();
    return templates_;
}

const json* ContentDb::Document(const std::string& rel) const {
    auto it = docs_.find(rel);
    return it == docs_.end() ? nullptr : it->second.get();
}

void ContentDb::Validate() {
    std::vector<ContentError> problems;
    Validate(problems);
    if (!problems.empty()) throw problems.front();
}

void ContentDb::Validate(std::vector<ContentError>& problems) {
    Scene sandbox;
    for (auto* map : {&scenes_, &templates_})
        for (auto& [name, unit] : *map) {
            try {
                InstantiateUnit(sandbox, *this, *unit, nullptr, nullptr, nullptr, false, &problems);
            } catch (const std::exception& e) {
                Add(problems, unit->file, "",
                    std::string("expected objects the game can build (") + e.what() + ")");
            }
            sandbox.Clear();
        }
}
