#pragma once
#include <string>

// The preference store of the web page lives in the browser's IndexedDB: web/store.js puts its
// files into a folder of the page's file system before the game starts; the store's SQLite file
// is written there as on a disk, and each committed change is sent back to IndexedDB at once.
// Built for the browser only.
namespace WebStore {
// The store file in that folder.
std::string Path();
// A write was committed to the file: the page sends the file to IndexedDB in a transaction that
// is committed before this returns. Hiding or leaving the page sends what changed too.
void Committed();
}  // namespace WebStore
