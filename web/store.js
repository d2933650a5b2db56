// The player's store in the browser's IndexedDB (src/engine/platform/web/WebStore.h). The files
// of the folder /farelane (the SQLite store, the local leaderboard and analytics logs) are kept
// in one IndexedDB object store, a record per file. They are put into the page's file system
// before the game starts, and the committed writes of a frame send the changed files back in one
// transaction, started as soon as the frame's task has run and before its picture is shown: a
// tab closed right after a commit keeps it, as the browser holds the transaction already.
Module.fareLaneStore = {
  folder: '/farelane',
  commits: 0,   // writes the game has committed to the file
  saved: 0,     // of those, the ones IndexedDB has confirmed
  failures: 0,
  sending: false,  // a send is due once the running task ends
  db: null,
  written: {},  // file name -> modification time of the copy sent last
  found: null,  // the saved files read, [name, bytes] each, until they are in the folder
  inFolder: false,
  open: function (done) {
    var store = this;
    var request;
    try {
      request = indexedDB.open('farelane', 1);
    } catch (e) {
      done(e);
      return;
    }
    request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
    request.onerror = function () { done(request.error); };
    request.onsuccess = function () {
      store.db = request.result;
      done(null);
    };
  },
  // Reads the saved files (name -> bytes) into store.saved, to be put into the folder.
  read: function (done) {
    var store = this;
    var files = store.db.transaction('files', 'readonly').objectStore('files');
    var cursor = files.openCursor();
    var found = [];
    cursor.onerror = function () { done(cursor.error); };
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (!c) {
        store.found = found;
        done(null);
        return;
      }
      found.push([c.key, c.value]);
      c.continue();
    };
  },
  // Puts the files read into the folder (before the game starts).
  put: function () {
    var store = this;
    (store.found || []).forEach(function (f) {
      var path = store.folder + '/' + f[0];
      FS.writeFile(path, f[1]);
      store.written[f[0]] = FS.stat(path).mtime.getTime();
    });
    store.found = null;
    store.inFolder = true;
  },
  // Sends every file that changed since it was last sent, and the file named always; SQLite's journal is left out (after a
  // commit it is gone or empty, and the store file is whole).
  save: function (always) {
    var store = this;
    if (!store.db || !store.inFolder) return;  // nothing to send before the game has its files
    var names = FS.readdir(store.folder).filter(function (n) {
      return n !== '.' && n !== '..' && !/-journal$/.test(n);
    });
    var changed = names.filter(function (n) {
      // Times are in milliseconds: two commits may share one, so the committed file always goes.
      return n === always || FS.stat(store.folder + '/' + n).mtime.getTime() !== store.written[n];
    });
    var gone = Object.keys(store.written).filter(function (n) { return names.indexOf(n) < 0; });
    if (!changed.length && !gone.length) return;
    var upTo = store.commits;
    try {
      var tx = store.db.transaction('files', 'readwrite');
      var files = tx.objectStore('files');
      changed.forEach(function (n) {
        var path = store.folder + '/' + n;
        files.put(FS.readFile(path), n);
        store.written[n] = FS.stat(path).mtime.getTime();
      });
      gone.forEach(function (n) {
        files.delete(n);
        delete store.written[n];
      });
      tx.oncomplete = function () {
        if (upTo > store.saved) store.saved = upTo;
        if (Module.fareLaneSaved) Module.fareLaneSaved(upTo);
      };
      tx.onerror = tx.onabort = function () {
        store.failures++;
        store.written = {};  // send everything with the next commit
        console.warn('farelane: the store could not be saved to IndexedDB: ' + tx.error);
      };
      if (tx.commit) tx.commit();  // at once, not when this task ends
    } catch (e) {
      store.failures++;
      store.written = {};
      console.warn('farelane: the store could not be saved to IndexedDB: ' + e);
    }
  },
  // A write was committed. The writes of one batch come one after another in the same task: they
  // are sent together once it has run (before the frame is shown, and before the page can be
  // hidden or left).
  committed: function (name) {
    var store = this;
    store.commits++;
    if (store.sending) return;
    store.sending = true;
    queueMicrotask(function () {
      store.sending = false;
      store.save(name);
    });
  }
};

// In a page only: the site's build runs the same program under Node for its content check, where
// there is no browser storage and nothing to keep.
if (typeof document !== 'undefined') {
  // The saved files are read while the game downloads and compiles; it starts once they are in
  // its folder.
  (function () {
    var store = Module.fareLaneStore;
    var reading = { done: false, then: null };
    var ready = function (err) {
      if (err) {
        // The game then starts with a fresh store in memory (a private window may refuse
        // IndexedDB): it plays, and the page says why nothing is kept.
        console.warn('farelane: the saved store could not be loaded: ' + err);
        store.loadError = String(err);
      }
      reading.done = true;
      if (reading.then) reading.then();
    };
    if (typeof indexedDB === 'undefined') {
      ready('this browser has no IndexedDB');
    } else {
      store.open(function (err) {
        if (err) ready(err);
        else store.read(ready);
      });
    }
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
      FS.mkdir(store.folder);
      if (reading.done) {
        store.put();
        return;
      }
      addRunDependency('farelane-store');
      reading.then = function () {
        store.put();
        removeRunDependency('farelane-store');
      };
    });
  })();

  // Nothing is left unsent when the page is hidden or left.
  addEventListener('pagehide', function () { Module.fareLaneStore.save(); });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) Module.fareLaneStore.save();
  });
}
