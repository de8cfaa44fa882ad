// Runs inside the game's module before it starts: the saved progress lives in the browser's
// IndexedDB, mounted at /saves. It is read before the game opens its store, and written back
// after every committed write of the store and when the page is hidden or closed, so a coin
// earned just before the tab closes is kept. Where the browser refuses storage (some private
// modes) the game still plays, from an empty folder, and the page is told.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function mountSaves() {
  var folder = "/saves";
  FS.mkdir(folder);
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
  FS.mount(IDBFS, {}, folder);
  addRunDependency("saves");
  FS.syncfs(true, function (error) {
    if (error) refused(String(error && error.message ? error.message : error));
    else console.log("saves: loaded");
    removeRunDependency("saves");
  });
});

(function () {
  var writing = false;
  var again = false;
  Module["savesKept"] = 0;
  // Writes run one at a time; writes asked for meanwhile are gathered into one more.
  Module["keepSaves"] = function keepSaves() {
    if (Module["savesRefused"]) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.warn("saves: could not keep progress (" + error + ")");
      else Module["savesKept"]++;
      if (again) {
        again = false;
        keepSaves();
      }
    });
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
