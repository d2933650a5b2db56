// Toolkit components built from content: authored fields, the mesh order fix-up, the camera
// singleton.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "toolkit/CameraInstance.h"
#include "toolkit/DestroyByTime.h"
#include "toolkit/MeshOrderLayer.h"
#include "toolkit/MoveUD.h"

namespace {

// Builds objects from inline template JSON and checks that the toolkit components take over their
// authored fields and find their partners. Make adds a template file to the database, hands the
// database to the engine and instantiates the template at the origin. The fixture also listens to
// the engine's trace and keeps the text of log lines, which lets a test check warnings. The camera
// tests create their objects directly in the scene instead.
class ToolkitContent : public ::testing::Test {
  protected:
    ToolkitContent() {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"].get<std::string>());
        });
    }

    // The name serves both as the file name and as the key for FindTemplate, so the JSON must hold
    // a template of that very name.
    GameObject* Make(const std::string& name, const std::string& file) {
        db.AddFile("templates/" + name + ".json", file);
        engine.SetContent(&db);
        return Instantiate(db.FindTemplate(name), {0, 0, 0});
    }

    TestRun run;
    Engine& engine = run.engine();
    ContentDb db;
    std::vector<std::string> logs;
};

// The renderer is authored with order 1 and ends up with 7, so the layer's value wins over the
// renderer's own.
TEST_F(ToolkitContent, MeshOrderLayerGivesTheMeshRendererOnItsObjectItsOrder) {
    // Listed before the renderer: the fix-up runs once the whole object is filled in.
    GameObject* label = Make("Label", R"({"version":1,"templates":[{"name":"Label","components":[
        {"type":"MeshOrderLayer","layerOrder":7},
        {"type":"MeshRenderer","sortingOrder":1}]}]})");
    ASSERT_NE(label, nullptr);
    auto* layer = label->GetComponent<MeshOrderLayer>();
    EXPECT_EQ(layer->renderer.get(), label->GetComponent<MeshRenderer>());
    EXPECT_EQ(label->GetComponent<MeshRenderer>()->sortingOrder, 7);
}

// The reference stays empty and building the object still succeeds.
TEST_F(ToolkitContent, MeshOrderLayerWithoutARendererDoesNothing) {
    GameObject* bare = Make("Bare", R"({"version":1,"templates":[{"name":"Bare","components":[
        {"type":"MeshOrderLayer","layerOrder":3}]}]})");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->GetComponent<MeshOrderLayer>()->renderer);
}

// The markers are found by id, "a" and "b", while the checks read their names. The way of 4 at
// speed 4 would take a second, but the removal at 0.5 comes first: after 20 frames (0.33 seconds)
// the arrow is still there, after 40 (0.67) it is gone.
TEST_F(ToolkitContent, AuthoredMoverAndTimedRemovalReadTheirFields) {
    GameObject* root = Make("Sign", R"({"version":1,"templates":[{"name":"Sign","children":[
        {"name":"A","id":"a","position":[0,0]},
        {"name":"B","id":"b","position":[0,4]},
        {"name":"Arrow","components":[
          {"type":"MoveUD","startPos":{"ref":"a"},"endPos":{"ref":"b"},"speed":4,"repeatable":false},
          {"type":"DestroyByTime","time":0.5}]}]}]})");
    ASSERT_NE(root, nullptr);
    GameObject* arrow = root->transform().Find("Arrow")->gameObject();
    auto* m = arrow->GetComponent<MoveUD>();
    EXPECT_EQ(m->startPos->name, "A");
    EXPECT_EQ(m->endPos->name, "B");
    EXPECT_EQ(m->speed, 4.0f);
    EXPECT_EQ(arrow->GetComponent<DestroyByTime>()->time, 0.5f);
    Ref<GameObject> ref = arrow;
    for (int i = 0; i < 20; ++i) engine.Frame(1.0 / 60);
    EXPECT_TRUE(ref);
    // The tolerance is just over one frame of travel, 4 / 60 = 0.067, because the first frame may
    // or may not count as movement.
    EXPECT_NEAR(arrow->transform().localPosition.y, 4 * 20.0f / 60, 0.07f);
    for (int i = 0; i < 20; ++i) engine.Frame(1.0 / 60);
    // Only the Ref may be asked here; arrow points to a destroyed object by now.
    EXPECT_FALSE(ref);
}

// The main camera is the run's: two engines side by side each see their own, and one that goes
// takes its cameras with it.
TEST(Cameras, EachRunHasItsOwnMainCamera) {
    Engine first;
    auto* a = first.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    {
        // Ends with the inner block, so the check after it shows that the first engine's camera
        // outlives the second engine.
        Engine second;
        EXPECT_EQ(Camera::main(second.scene()), nullptr) << "the first run's camera";
        auto* b = second.scene().CreateObject("Main Camera")->AddComponent<Camera>();
        EXPECT_EQ(Camera::main(second.scene()), b);
        EXPECT_EQ(Camera::main(first.scene()), a);
    }
    EXPECT_EQ(Camera::main(first.scene()), a);
    // A disabled camera does not count as the main one, and with no other in the scene the result
    // is null.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(first.scene()), nullptr);
}

// Without a registered instance, camera() answers with the scene's main camera. Once one is
// registered its mainCamera is given instead, although the main camera is still there.
TEST_F(ToolkitContent, TheFirstCameraInstanceWinsAndLaterOnesWarn) {
    auto* cam = engine.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(CameraInstance::camera(engine.scene()), Camera::main(engine.scene()));  // none registered yet
    GameObject* other = engine.scene().CreateObject("Other Camera");
    auto* otherCam = other->AddComponent<Camera>();
    auto* first = engine.scene().CreateObject("cameras")->AddComponent<CameraInstance>();
    EXPECT_EQ(CameraInstance::instance.get(), first);
    first->mainCamera = otherCam;
    EXPECT_EQ(CameraInstance::camera(engine.scene()), otherCam);
    EXPECT_TRUE(logs.empty());

    // The second instance registers nothing: the first stays in place and one warning is logged.
    // The exact list also fails if the warning comes twice.
    engine.scene().CreateObject("again")->AddComponent<CameraInstance>();
    EXPECT_EQ(CameraInstance::instance.get(), first);
    EXPECT_EQ(logs, std::vector<std::string>{"Warning CameraInstance"});

    // Gone with its object: the engine's main camera again.
    Destroy(first->gameObject());
    // Destroy needs this frame to take effect. Afterwards the answer is cam again and not
    // otherCam, which still exists but was known only through the removed instance.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(CameraInstance::camera(engine.scene()), cam);
}

}  // namespace
