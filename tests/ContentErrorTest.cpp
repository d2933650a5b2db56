// Malformed content stops loading with one message naming file, JSON pointer and expectation.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/loop/Engine.h"

namespace {

// Has one field for each kind of value the reader tells apart: number, integer, bool, object
// reference, component reference, template, and list of templates. The cases below write these
// fields as JSON, and the test at the end fills them in clones.
class Knobs : public Component {
  public:
    float speed = 0;
    int count = 0;
    bool flag = false;
    // Takes any object, while peer below takes only an object that has a Knobs component. The
    // cases rely on this difference.
    Ref<GameObject> target;
    Ref<Knobs> peer;
    Template prefab = nullptr;
    std::vector<Template> list;
    // The strings given here are the JSON keys and appear in the expected error pointers. A key
    // that no call names, such as "sped", is reported as unknown, so renaming one means changing
    // the scenes and messages too.
    void Fields(FieldReader& r) override {
        r.Field("speed", speed);
        r.Field("count", count);
        r.Field("flag", flag);
        r.Field("target", target);
        r.Field("peer", peer);
        r.Field("prefab", prefab);
        r.Field("list", list);
    }
};

// One row of the table. The members are bare pointers, so the text they point to must live as long
// as the table does.
struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* message;  // the whole what()
};

// Wraps a comma-separated list of objects in an otherwise valid scene, so the only mistake is the
// one in the list. The text goes in unescaped, and the first object given is /objects/0 in the
// messages.
std::string Scene(const std::string& objects) {
    return R"({"version":1,"name":"S","objects":[)" + objects + "]}";
}

class ContentErrors : public ::testing::TestWithParam<Case> {};

// Loads a good template file, then the bad file, and compares the whole message, so any change of
// wording in the loader must be repeated in the table.
TEST_P(ContentErrors, NamesFilePointerAndExpectation) {
    const Case& c = GetParam();
    Engine engine;
    ContentDb db;
    // Gives the cases a template that does exist. The "list item" case needs it for its first
    // entry, and the "duplicate template" case needs it to collide with.
    db.AddFile("templates/ok.json", R"({"version":1,"templates":[{"name":"Prefab"}]})");
    try {
        // Some mistakes can show up while reading and others only once references are checked, so
        // both calls stand in the try block and an error from either one counts.
        db.AddFile(c.file, c.text);
        db.Validate();
        FAIL() << "no error for " << c.name;
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
}

// These strings must stay above kCases: constants in one file are initialised from top to bottom,
// and the table takes their c_str() pointers while it is being built. They are never changed
// afterwards, so the pointers stay valid.
const std::string kNum = Scene(R"({"name":"a","components":[{"type":"Knobs","speed":"fast"}]})");
const std::string kInt = Scene(R"({"name":"a","components":[{"type":"Knobs","count":1.5}]})");
// 3000000000 is a whole number but exceeds 2147483647, so it gets the 32-bit message and not the
// integer one.
const std::string kBig =
    Scene(R"({"name":"a","components":[{"type":"Knobs","count":3000000000}]})");
// The number 1 is not accepted in place of true.
const std::string kBool = Scene(R"({"name":"a","components":[{"type":"Knobs","flag":1}]})");
const std::string kUnknownField = Scene(R"({"name":"a","components":[{"type":"Knobs","sped":1}]})");
const std::string kUnknownType = Scene(R"({"name":"a","components":[{"type":"Knob"}]})");
const std::string kNoType = Scene(R"({"name":"a","components":[{"speed":1}]})");
const std::string kBadRef =
    Scene(R"({"name":"a","components":[{"type":"Knobs","target":{"ref":"nobody"}}]})");
// The string "a" names an object that exists, but a reference has to be written as {"ref": ID}.
// The pointer therefore ends at the field itself, not at /ref.
const std::string kRefShape = Scene(R"({"name":"a","components":[{"type":"Knobs","target":"a"}]})");
// Object "b" is found but has no Knobs, so the message points at peer and not at peer/ref.
const std::string kNoComp =
    Scene(R"({"name":"a","components":[{"type":"Knobs","peer":{"ref":"b"}}]},{"name":"b"})");
// Two objects share the name "b" and neither has an "id", so the reference cannot choose between
// them.
const std::string kAmbiguous = Scene(
    R"({"name":"a","components":[{"type":"Knobs","target":{"ref":"b"}}]},{"name":"b"},{"name":"b"})");
const std::string kTemplate =
    Scene(R"({"name":"a","components":[{"type":"Knobs","prefab":{"template":"Prefap"}}]})");
// The first entry resolves, so the pointer must end in /list/1 and prove that list items are
// counted from zero.
const std::string kListItem = Scene(
    R"({"name":"a","components":[{"type":"Knobs","list":[{"template":"Prefab"},{"template":"X"}]}]})");
const std::string kPosition = Scene(R"({"name":"a","position":[1]})");
const std::string kKey = Scene(R"({"name":"a","colour":[1,2,3]})");
const std::string kNoName = Scene(R"({"tag":"x"})");
const std::string kChild = Scene(R"({"name":"a","children":[{"name":"b","active":"yes"}]})");

const Case kCases[] = {
    {"not json", "scenes/S.json", "{\"version\":1,\n\"name\":",
     "scenes/S.json: /: expected valid JSON (line 2, byte 22): syntax error while parsing value - "
     "unexpected end of input; expected '[', '{', or a literal"},
    {"no version", "scenes/S.json", R"({"name":"S","objects":[]})",
     "scenes/S.json: /version: expected a \"version\" field"},
    {"wrong version", "scenes/S.json", R"({"version":2,"name":"S","objects":[]})",
     "scenes/S.json: /version: expected version 1"},
    {"objects not array", "scenes/S.json", R"({"version":1,"name":"S","objects":{}})",
     "scenes/S.json: /objects: expected an array of objects"},
    {"number", "scenes/S.json", kNum.c_str(),
     "scenes/S.json: /objects/0/components/0/speed: expected a number"},
    {"integer", "scenes/S.json", kInt.c_str(),
     "scenes/S.json: /objects/0/components/0/count: expected an integer"},
    {"32-bit", "scenes/S.json", kBig.c_str(),
     "scenes/S.json: /objects/0/components/0/count: expected a 32-bit integer"},
    {"bool", "scenes/S.json", kBool.c_str(),
     "scenes/S.json: /objects/0/components/0/flag: expected true or false"},
    {"unknown field", "scenes/S.json", kUnknownField.c_str(),
     "scenes/S.json: /objects/0/components/0/sped: unknown field \"sped\""},
    {"unknown type", "scenes/S.json", kUnknownType.c_str(),
     "scenes/S.json: /objects/0/components/0/type: unknown component type \"Knob\""},
    {"no type", "scenes/S.json", kNoType.c_str(),
     "scenes/S.json: /objects/0/components/0/type: expected a component type name"},
    {"bad ref", "scenes/S.json", kBadRef.c_str(),
     "scenes/S.json: /objects/0/components/0/target/ref: unknown object id \"nobody\""},
    {"ref shape", "scenes/S.json", kRefShape.c_str(),
     "scenes/S.json: /objects/0/components/0/target: expected an object reference {\"ref\": ID}"},
    {"ref lacks component", "scenes/S.json", kNoComp.c_str(),
     "scenes/S.json: /objects/0/components/0/peer: expected an object with a Knobs component, "
     "\"b\" has none"},
    {"ambiguous ref", "scenes/S.json", kAmbiguous.c_str(),
     "scenes/S.json: /objects/0/components/0/target/ref: object id \"b\" is not unique; give one "
     "an \"id\""},
    {"unknown template", "scenes/S.json", kTemplate.c_str(),
     "scenes/S.json: /objects/0/components/0/prefab/template: unknown template \"Prefap\""},
    {"list item", "scenes/S.json", kListItem.c_str(),
     "scenes/S.json: /objects/0/components/0/list/1/template: unknown template \"X\""},
    {"position", "scenes/S.json", kPosition.c_str(),
     "scenes/S.json: /objects/0/position: expected an array of 2 or 3 numbers"},
    {"unknown key", "scenes/S.json", kKey.c_str(),
     "scenes/S.json: /objects/0/colour: unknown key \"colour\""},
    {"no name", "scenes/S.json", kNoName.c_str(),
     "scenes/S.json: /objects/0/name: expected an object name"},
    {"child", "scenes/S.json", kChild.c_str(),
     "scenes/S.json: /objects/0/children/0/active: expected true or false"},
    {"duplicate template", "templates/more.json",
     R"({"version":1,"templates":[{"name":"Prefab"}]})",
     "templates/more.json: /templates/0/name: a template \"Prefab\" exists already (in "
     "templates/ok.json)"},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// "32-bit" becomes "32_bit", so two case names must not differ by punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, ContentErrors, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    // The cast below is needed because isalnum is undefined for negative char values.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Content, FieldsAndReferencesAreFilledInTheClone) {
    Engine engine;
    ContentDb db;
    // Root names "Other" ahead of that template's own entry, so template references must not
    // depend on the order in the file.
    db.AddFile("templates/t.json", R"({"version":1,"templates":[
        {"name":"Root","components":[{"type":"Knobs","speed":2.5,"count":-3,"flag":true,
            "target":{"ref":"Child"},"peer":{"ref":"Child"},"prefab":{"template":"Other"}}],
         "children":[{"name":"Child","components":[{"type":"Knobs"}]}]},
        {"name":"Other"}]})");
    db.Validate();
    engine.SetContent(&db);
    GameObject* a = Instantiate(db.FindTemplate("Root"), {0, 0, 0});
    GameObject* b = Instantiate(db.FindTemplate("Root"), {0, 0, 0});
    auto* ka = a->GetComponent<Knobs>();
    EXPECT_EQ(ka->speed, 2.5f);
    EXPECT_EQ(ka->count, -3);
    EXPECT_TRUE(ka->flag);
    // The name "Child" was resolved inside this clone, to the object and, for peer, to the
    // component on it.
    EXPECT_EQ(ka->target.get(), a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(ka->peer.get(), a->transform().GetChild(0)->gameObject()->GetComponent<Knobs>());
    // Two clones of one template must not share a target. Comparing them catches a reference that
    // was resolved once and then copied.
    EXPECT_NE(ka->target.get(), b->GetComponent<Knobs>()->target.get())
        << "each clone refers to its own child";
    // A template field holds the template itself, the same address FindTemplate returns, not a
    // copy of it.
    EXPECT_EQ(ka->prefab, db.FindTemplate("Other"));
}

}  // namespace

// Stands outside the unnamed namespace, whose names remain visible in the rest of this file. The
// scenes use this same name as their "type".
REGISTER_COMPONENT(Knobs);
