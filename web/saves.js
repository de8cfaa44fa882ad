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
  addRunDependency("saves");
  // The progress is read only once this window is the one that plays, so a window that takes
  // over reads what the other one wrote last.
  oneWindowPlays(function () {
    watchDatabases();
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function (error) {
      if (error) refused(String(error && error.message ? error.message : error));
      else console.log("saves: loaded");
      Module["savesRead"] = true;
      removeRunDependency("saves");
      setAsideBounded();
    });
  });
});

// One window plays on the progress: each window keeps the stores in memory and writes the
// whole folder back, so two would each lose the other's journey. The browser's lock says which
// window plays; another one shows that the game is open elsewhere and takes over only when
// asked, once the first has written its progress and let go.
var SAVES_LOCK = "train-game-saves";
var LOCK_TRIES = 20;
var LOCK_RETRY_MS = 100;
var handOverChannel = null;
function oneWindowPlays(then) {
  if (typeof navigator === "undefined" || !navigator.locks || typeof BroadcastChannel === "undefined") return then();
  handOverChannel = new BroadcastChannel("train-game-saves");
  var plays = function () {
    var letGo = null;
    handOverChannel.onmessage = function (event) {
      if (!event.data || event.data.ask !== "hand-over" || !letGo) return;
      console.log("saves: another window takes over; the progress is written first");
      Module["savesHandedOver"] = true;
      whenSavesWritten(function () {
        console.log("saves: handed over to another window");
        if (Module["onPlaysElsewhere"]) Module["onPlaysElsewhere"](true);
        var release = letGo;
        letGo = null;
        release();
      });
    };
    then();
    return new Promise(function (resolve) {
      letGo = resolve;
    });
  };
  // A reload or a new build's restart finds the lock of the page it replaces for a moment,
  // until the browser has let that page go: asked again a few times before telling.
  var tries = 0;
  var ask = function () {
    navigator.locks.request(SAVES_LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return plays();
      if (++tries < LOCK_TRIES) {
        setTimeout(ask, LOCK_RETRY_MS);
        return null;
      }
      console.log("saves: the game is open in another window");
      Module["playsElsewhere"] = true;
      if (Module["onPlaysElsewhere"]) Module["onPlaysElsewhere"](false);
      return null;
    });
  };
  ask();
  // Asked by the page when a parent chooses to play here.
  Module["playHere"] = function () {
    if (!Module["playsElsewhere"]) return;
    Module["playsElsewhere"] = false;
    handOverChannel.postMessage({ ask: "hand-over" });
    navigator.locks.request(SAVES_LOCK, function () {
      console.log("saves: this window plays now");
      return plays();
    });
  };
}

// A last write of what is in memory now, then `then`.
function whenSavesWritten(then) {
  if (Module["keepSavesNow"]) return Module["keepSavesNow"](then);
  then();
}

// Stores moved aside (unreadable, not a file of their own, left in a slot, replaced by a
// backup) are kept a while for whoever looks after the device, never for ever: those of the
// last few times, none older than a month. The corner can clear them all.
var SET_ASIDE = /^dataset[\w.-]*\.dat(-journal|-wal|-shm)?\.[a-z-]+-(\d{8}T\d{6})(-\d+)?$/;
var SET_ASIDE_KEPT = 3;
var SET_ASIDE_DAYS = 30;
function setAsideFiles() {
  try {
    return FS.readdir("/saves")
      .map(function (name) {
        var match = SET_ASIDE.exec(name);
        return match ? { name: name, stamp: match[2] } : null;
      })
      .filter(Boolean)
      .sort(function (a, b) {
        return a.stamp < b.stamp ? 1 : a.stamp > b.stamp ? -1 : 0;
      });
  } catch (e) {
    return [];
  }
}
function stampTime(stamp) {
  return Date.parse(stamp.slice(0, 4) + "-" + stamp.slice(4, 6) + "-" + stamp.slice(6, 8) + "T" + stamp.slice(9, 11) + ":" + stamp.slice(11, 13) + ":" + stamp.slice(13, 15) + "Z");
}
function forgetSetAside(files) {
  files.forEach(function (file) {
    FS.unlink("/saves/" + file.name);
    console.log("saves: the copy set aside as " + file.name + " is cleared");
  });
  if (files.length && Module["keepSaves"]) Module["keepSaves"]();
  return files.length;
}
function setAsideBounded() {
  var oldest = Date.now() - SET_ASIDE_DAYS * 24 * 3600 * 1000;
  var stamps = [];
  forgetSetAside(
    setAsideFiles().filter(function (file) {
      if (stamps.indexOf(file.stamp) < 0) stamps.push(file.stamp);
      return stamps.indexOf(file.stamp) >= SET_ASIDE_KEPT || stampTime(file.stamp) < oldest;
    }),
  );
}
// The copies set aside, as a parent counts them: a store with what SQLite left beside it is one.
function copiesAmong(files) {
  return files.filter(function (file) {
    return !/-(journal|wal|shm)\./.test(file.name);
  }).length;
}
Module["setAsideCount"] = function () {
  return copiesAmong(setAsideFiles());
};
// Deletes every copy set aside; returns how many there were.
Module["clearSetAside"] = function () {
  var files = setAsideFiles();
  forgetSetAside(files);
  return copiesAmong(files);
};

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
            if (savesAborted) savesAborted(started.error || new Error("the write was aborted"), true);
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

  // While progress is refused a small mark stays in the corner of the page, after the notice
  // has gone: the parent still sees that the last coins are not saved yet.
  var mark = null;
  function showUnsavedMark(shown) {
    if (typeof document === "undefined") return;
    if (!mark && shown) {
      mark = document.createElement("div");
      mark.id = "unsaved-mark";
      mark.textContent = "\u26a0";
      mark.title = "Progress not saved yet: it is kept while the game is open.";
      mark.setAttribute("role", "status");
      mark.setAttribute("aria-label", mark.title);
      var style = mark.style;
      style.position = "absolute";
      style.right = "1vmin";
      style.top = "1vmin";
      style.padding = "0.5vmin 1.2vmin";
      style.borderRadius = "1vmin";
      style.background = "rgba(183, 28, 28, 0.85)";
      style.color = "#fff";
      style.font = "bold 3vmin sans-serif";
      style.pointerEvents = "none";
      style.zIndex = "5";
      document.body.appendChild(mark);
    }
    if (mark) mark.hidden = !shown;
  }

  function kept() {
    Module["savesKept"]++;
    showUnsavedMark(false);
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
    showUnsavedMark(true);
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
    // A window that handed the game over writes nothing more: the other one plays now.
    if (Module["savesRefused"] || (Module["savesHandedOver"] && !handingOver)) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    var finished = false;
    var finish = function (error, aborted) {
      if (finished) return;
      finished = true;
      // An aborted write never reaches the file system's own end of it, which would count it
      // as still in flight for ever (and warn of one more at every retry).
      if (aborted && FS.syncFSRequests > 0) FS.syncFSRequests--;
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
  // One more write of what is in memory now, then `then` (a window handing over).
  var handingOver = false;
  Module["keepSavesNow"] = function (then) {
    handingOver = true;
    Module["keepSaves"]();
    var wait = function () {
      if (writing || again) return setTimeout(wait, 50);
      handingOver = false;
      then();
    };
    wait();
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
