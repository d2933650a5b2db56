/*
 * Forwards each call to the attached store and tests for one every time, so nothing written before
 * Attach is kept or replayed later.
 */
#include "engine/store/PlayerPrefs.h"

#include "engine/store/PrefStore.h"

int PlayerPrefs::GetInt(const std::string& key, int def) {
    return store_ ? store_->GetInt(key, def) : def;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return store_ ? store_->GetString(key, def) : def;
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return store_ && store_->HasKey(key);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    if (store_) store_->SetInt(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (store_) store_->SetString(key, value);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    if (store_) store_->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    if (store_) store_->DeleteAll();
}
// Attach the store before opening a batch: a Begin made without one is not remembered, and only
// the End would reach a store attached in between.
void PlayerPrefs::BeginBatch() {
    if (store_) store_->BeginBatch();
}
void PlayerPrefs::EndBatch() {
    if (store_) store_->EndBatch();
}
