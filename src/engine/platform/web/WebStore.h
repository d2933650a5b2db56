#pragma once
#include <string>

// The preference store of the web page lives in the browser's IndexedDB: web/store.js puts its
// files into a folder of the page's file system before the game starts; the store's SQLite file
// is written there as on a disk, and each committed change is sent back to IndexedDB at once.
// Built for the browser only.
namespace WebStore {
// The store file in that folder.
std::string Path();
// A write was committed to the file: the page sends the file to IndexedDB once the running task
// (the frame) has run, in one transaction for every write committed in it, before the frame is
// shown and before the page can be hidden or left. Hiding or leaving the page sends what changed
// too.
void Committed();
}  // namespace WebStore
