#pragma once
#include <string>

class PrefStore;

// The game's view of the preference store. The app attaches the open store at start-up; without
// one (a test that needs none), reads give their defaults and writes are dropped.
class PlayerPrefs {
  public:
    static void Attach(PrefStore* store) { store_ = store; }
    static PrefStore* store() { return store_; }
    static int GetInt(const std::string& key, int def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes between Begin and End are committed together.
    static void BeginBatch();
    static void EndBatch();

  private:
    static inline PrefStore* store_ = nullptr;
};
