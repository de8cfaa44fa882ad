// Runs inside the game's module before it starts: the saved progress lives in the browser's
// IndexedDB, mounted at /saves. It is read before the game opens its store, and written back
// after every committed write of the store and when the page is hidden or closed, so a coin
// earned just before the tab closes is kept. Where the browser refuses storage (some private
// modes) the game still plays, from an empty folder, and the page is told. A try of a scene
// plays in /try, a folder in memory only, so it never touches the child's progress.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function mountSaves() {
  var folder = "/saves";
  FS.mkdir(folder);
  FS.mkdir("/try");
  var refused = function (why) {
    console.warn("saves: the browser keeps no progress here (" + why + ")");
    Module["savesRefused"] = true;
    if (Module["onSavesRefused"]) Module["onSavesRefused"]();
  };
  var indexedDBWorks = false;
  try {
    indexedDBWorks = typeof indexedDB !== "undefined" && indexedDB !== null;
  } catch (e) {
    // Some browsers throw on merely looking at indexedDB when storage is blocked.
  }
  if (!indexedDBWorks) {
    refused("no IndexedDB");
    return;
  }
  watchDatabases();
  FS.mount(IDBFS, {}, folder);
  addRunDependency("saves");
  FS.syncfs(true, function (error) {
    if (error) refused(String(error && error.message ? error.message : error));
    else console.log("saves: loaded");
    Module["savesRead"] = true;
    removeRunDependency("saves");
  });
});

// The file system's IndexedDB layer hears a write's error and its end, but not its abort,
// which is how Chrome reports a full quota: without this a refused write would never finish
// and nothing would be written again. A database the browser closed is opened afresh.
var savesAborted = null; // told of an abort of the write under way
function watchDatabases() {
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
    getDB(name, function (error, db) {
      if (db && !db.trainGameWatched) {
        db.trainGameWatched = true;
        var transaction = db.transaction;
        db.transaction = function () {
          var started = transaction.apply(db, arguments);
          started.addEventListener("abort", function () {
            if (savesAborted) savesAborted(started.error || new Error("the write was aborted"));
          });
          return started;
        };
        db.addEventListener("close", function () {
          if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name];
        });
      }
      callback(error, db);
    });
  };
}

(function () {
  var writing = false;
  var again = false;
  var retry = null;
  var persistAsked = false;
  // How long a refused write waits before it is tried again, unless a change comes first.
  var RETRY_MS = 3000;
  Module["savesKept"] = 0;
  Module["savesFailed"] = 0;
  Module["savesUnkept"] = false; // true from a refused write until one is kept again

  function kept() {
    Module["savesKept"]++;
    if (Module["savesUnkept"]) {
      Module["savesUnkept"] = false;
      console.log("saves: kept again");
      if (Module["onSavesKeptAgain"]) Module["onSavesKeptAgain"]();
    }
    // The first kept progress is when asking the browser to keep it for good means something.
    if (!persistAsked) {
      persistAsked = true;
      if (Module["askToPersist"]) Module["askToPersist"]();
    }
  }

  function failed(why) {
    Module["savesFailed"]++;
    Module["savesUnkept"] = true;
    console.warn("saves: could not keep progress (" + why + "); it stays in memory and is written again");
    if (Module["onSavesFailed"]) Module["onSavesFailed"](why);
    // The progress is still all in memory; it goes out again at the next change, when the
    // page is hidden, or on this timer, whichever comes first.
    if (retry === null) {
      retry = setTimeout(function () {
        retry = null;
        Module["keepSaves"]();
      }, RETRY_MS);
    }
  }

  // Writes run one at a time; writes asked for meanwhile are gathered into one more.
  Module["keepSaves"] = function keepSaves() {
    if (Module["savesRefused"]) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    var finished = false;
    var finish = function (error) {
      if (finished) return;
      finished = true;
      savesAborted = null;
      writing = false;
      if (error) failed(String(error && error.message ? error.message : error));
      else kept();
      if (again) {
        again = false;
        keepSaves();
      }
    };
    savesAborted = finish;
    try {
      FS.syncfs(false, finish);
    } catch (error) {
      // A database the browser has closed throws at once; the next write opens it again.
      delete IDBFS.dbs["/saves"];
      finish(error);
    }
  };
  // True while a write is under way or waiting for one.
  Module["savesPending"] = function () {
    return writing || again;
  };
  if (typeof window !== "undefined") {
    window.addEventListener("pagehide", function () {
      if (Module["calledRun"]) Module["keepSaves"]();
    });
  }
})();
