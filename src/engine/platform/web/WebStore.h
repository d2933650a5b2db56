#pragma once
#include <string>

// The preference store of the web page lives in the browser's IndexedDB: web/store.js mounts it
// on a folder of the page's file system and loads it before the game starts; the store's SQLite
// file is written there as on a disk, and each committed change is copied back to IndexedDB.
// Built for the browser only.
namespace WebStore {
// The store file in that folder.
std::string Path();
// A write was committed to the file: have the page copy the folder to IndexedDB (at once, or
// right after a copy that is under way). Hiding or leaving the page copies it too.
void Committed();
}  // namespace WebStore
