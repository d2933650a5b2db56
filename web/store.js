// The player's store in the browser's IndexedDB (src/engine/platform/web/WebStore.h): the folder
// /farelane of the page's file system is kept there. It is loaded before the game starts and
// copied back after every committed write, when the page is hidden and when it is left.
Module.fareLaneStore = {
  commits: 0,     // writes the game has committed to the file
  saved: 0,       // of those, the ones known to be in IndexedDB
  saving: false,
  again: false,   // a write came while a copy was under way
  failures: 0,
  save: function () {
    var store = this;
    if (store.saving) {
      store.again = true;
      return;
    }
    store.saving = true;
    store.again = false;
    var upTo = store.commits;
    FS.syncfs(false, function (err) {
      store.saving = false;
      if (err) {
        store.failures++;
        console.warn('farelane: the store could not be saved to IndexedDB: ' + err);
        store.again = true;  // the file may have changed under the copy: try once more
      } else if (upTo > store.saved) {
        store.saved = upTo;
        if (Module.fareLaneSaved) Module.fareLaneSaved(upTo);
      }
      if (store.again && !(err && store.failures > 3)) store.save();
    });
  },
  committed: function () {
    this.commits++;
    this.save();
  }
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/farelane');
  FS.mount(IDBFS, {}, '/farelane');
  addRunDependency('farelane-store');
  FS.syncfs(true, function (err) {
    if (err) {
      // The game then starts with a fresh store (private windows may have no IndexedDB).
      console.warn('farelane: the saved store could not be loaded: ' + err);
      Module.fareLaneStore.loadError = String(err);
    }
    removeRunDependency('farelane-store');
  });
});

addEventListener('pagehide', function () { Module.fareLaneStore.save(); });
document.addEventListener('visibilitychange', function () {
  if (document.hidden) Module.fareLaneStore.save();
});
