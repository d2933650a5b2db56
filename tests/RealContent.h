// A test on the game's real content: an engine of its own on virtual clocks, the content parsed
// with its language tables, an in-memory store and recorded sound. Suites add their scene load.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"  // the suites queue presses
#include "engine/languages/Localization.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"

class RealContentTest : public testing::Test {
  protected:
    void SetUp() override {
        Debug::SetEcho(false);
        engine.SetVirtualClock(true);
        db.Load(FARELANE_SOURCE_CONTENT);
        Localization::Load(db);
        engine.SetContent(&db);
        store.OpenInMemory();
        PlayerPrefs::Attach(&store);
        AudioBackend::Set(std::make_unique<RecordingAudioBackend>());
    }
    void TearDown() override {
        PlayerPrefs::Attach(nullptr);
        AudioBackend::Set(nullptr);
        Debug::SetEcho(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }

    Engine engine;
    ContentDb db;
    PrefStore store;
};
