// Starts the game on this page: checks what the browser can do, shows the loading screen
// while the art arrives, unlocks sound and full screen on the first tap, and keeps the
// page itself still under small fingers.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var progress = document.getElementById("progress");
  var message = document.getElementById("message");
  var notice = document.getElementById("notice");
  var noticeText = document.getElementById("notice-text");
  var params = new URLSearchParams(window.location.search);

  // A refusal or an end says so in words, with a way on where there is one: the page never
  // leaves a child before a full loading bar, or asks for a reload an app cannot do.
  function showMessage(text, again) {
    message.textContent = text;
    if (again) {
      var button = document.createElement("button");
      button.id = "again";
      button.textContent = again;
      button.addEventListener("click", function () {
        location.replace(location.pathname);
      });
      message.appendChild(button);
    }
    message.hidden = false;
    loading.hidden = true;
  }

  // The question is asked of the game's own canvas, with what the game asks of it: the
  // context made here is the one the game draws with, made once rather than twice, and its
  // making is taken out of the game's start.
  var GAME_CONTEXT = { alpha: true, depth: true, stencil: true, antialias: false };
  function webGLWorks() {
    try {
      return !!canvas.getContext("webgl", GAME_CONTEXT);
    } catch (e) {
      return false;
    }
  }
  // What the content policy refused is said in the console, where a person looking finds it.
  document.addEventListener("securitypolicyviolation", function (event) {
    console.warn("page: refused by the content policy: " + event.violatedDirective + " " + event.blockedURI);
  });

  if (typeof WebAssembly !== "object") {
    showMessage("This browser cannot run the game: it has no WebAssembly. Please try a newer browser.");
    return;
  }
  if (!webGLWorks()) {
    showMessage("This browser cannot draw the game: WebGL is switched off or missing. Please try another browser.");
    return;
  }

  // The address may ask for the game's trace, a simulated child, or (for tests and
  // demonstrations) another first scene and journey variables; each reaches the game as one
  // option, never through a shell. A control character would cut an option short on its way
  // into the game, so an address with one is refused whole.
  var names = { trace: true, autoplay: true, start: true, set: true, nofullscreen: true };
  var refusal = null;
  params.forEach(function (value, name) {
    // eslint-disable-next-line no-control-regex
    if (!refusal && names[name] && /[\u0000-\u001f\u007f]/.test(value))
      refusal = "?" + name + "= holds a control character";
  });
  if (refusal) {
    console.warn("page: the address is refused: " + refusal);
    showMessage("This address asks the game for something it cannot do: " + refusal + ".", "Play the game");
    return;
  }
  // A try of a scene plays on a scratch store in memory: it never changes the child's coins.
  var trying = !!params.get("start") || params.getAll("set").length > 0;
  var args = ["--assets", "/assets", "--data", trying ? "/try" : "/saves"];
  if (trying) console.log("page: trying a scene on a scratch store; the saved progress is not touched");
  if (params.get("trace") === "1") args.push("--trace");
  var autoplay = params.get("autoplay");
  if (autoplay !== null) args.push(autoplay ? "--autoplay=" + autoplay : "--autoplay");
  if (params.get("start")) args.push("--start", params.get("start"));
  params.getAll("set").forEach(function (setting) {
    args.push("--set", setting);
  });

  // A finger also makes the browser send made-up mouse events after it whenever its touch
  // could not be cancelled (a touch that lands during a fling, say): the game would take them
  // for a second finger going down and up at one point. Only a real mouse reaches the game.
  // And where the browser will not let a touch be cancelled, the game's own handlers asking
  // to would only fill the console; the touch itself reaches them as it is.
  var lastTouch = -Infinity;
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    window.addEventListener(type, function (event) {
      lastTouch = event.timeStamp;
      if (!event.cancelable) event.preventDefault = function () {};
    }, { capture: true, passive: false });
  });
  ["mousedown", "mousemove", "mouseup"].forEach(function (type) {
    window.addEventListener(type, function (event) {
      var fromTouch = event.sourceCapabilities ? event.sourceCapabilities.firesTouchEvents : event.timeStamp - lastTouch < 1000;
      if (fromTouch) event.stopImmediatePropagation();
    }, { capture: true });
  });

  // Nothing on the page may scroll, zoom or open a menu.
  var still = function (event) {
    event.preventDefault();
  };
  document.addEventListener("contextmenu", still);
  document.addEventListener("gesturestart", still);
  document.addEventListener("dblclick", still);
  document.addEventListener("touchmove", function (event) {
    // Once a move has begun scrolling nothing, the browser no longer lets it be cancelled.
    if (event.cancelable) event.preventDefault();
  }, { passive: false });
  document.addEventListener("selectstart", still);

  // Browsers start sound suspended and allow full screen only from a tap.
  function unlock() {
    var sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
    var root = document.documentElement;
    var standalone = window.matchMedia && window.matchMedia("(display-mode: fullscreen)").matches;
    if (!document.fullscreenElement && !standalone && root.requestFullscreen && !params.has("nofullscreen")) {
      root.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      }).catch(function () {});
    }
  }
  document.addEventListener("touchend", unlock, true);
  document.addEventListener("mouseup", unlock, true);
  document.addEventListener("keyup", unlock, true);

  // The bar counts every byte the first screen waits for, the game's code as well as its
  // first art, from the first to the last: the build writes their sizes into the page.
  var waitsFor = {}; // file -> { bytes, share arrived }
  (loading.getAttribute("data-first-bytes") || "").split(" ").forEach(function (entry) {
    var parts = /^([\w.-]+)=(\d+)$/.exec(entry);
    if (parts && Number(parts[2]) > 0) waitsFor[parts[1]] = { bytes: Number(parts[2]), share: 0 };
  });
  function arrived(file, share) {
    if (!waitsFor[file]) return;
    waitsFor[file].share = share;
    var all = 0;
    var done = 0;
    Object.keys(waitsFor).forEach(function (name) {
      all += waitsFor[name].bytes;
      done += waitsFor[name].bytes * waitsFor[name].share;
    });
    if (all > 0) progress.style.width = (100 * done / all) + "%";
  }
  // The art's later packages, in the order the build gives (the page fetches them one after
  // another after the first frame), each with its size and the scenes that open only with it.
  // Each language's voices come in a package of their own, once a child plays in it.
  var artPackages = [];
  var voicePackages = {}; // language -> package
  (loading.getAttribute("data-art-packages") || "").split(" ").forEach(function (entry) {
    var parts = /^(\w+):(\d+):([\w,]*)$/.exec(entry);
    if (parts) artPackages.push({ name: parts[1], file: "art-" + parts[1], bytes: Number(parts[2]), scenes: parts[3] ? parts[3].split(",") : [], state: "waiting" });
    var voices = /^voices-(\w+):(\d+)$/.exec(entry);
    if (voices) voicePackages[voices[1]] = { name: "voices-" + voices[1], file: "voices-" + voices[1], bytes: Number(voices[2]), scenes: [], state: "waiting" };
  });
  // The game's code, compiled while it streams in as the game's script would, and counted
  // on a copy of the stream as it arrives.
  var WASM = "train-game.wasm";
  function countArriving(response) {
    if (!response.body || !waitsFor[WASM]) return;
    var reader = response.body.getReader();
    var bytes = 0;
    var step = function (chunk) {
      if (chunk.done) return arrived(WASM, 1);
      bytes += chunk.value.byteLength;
      arrived(WASM, Math.min(1, bytes / waitsFor[WASM].bytes));
      return reader.read().then(step);
    };
    reader.read().then(step).catch(function () {});
  }
  function instantiateWasm(imports, received) {
    var fetched = fetch(WASM, { credentials: "same-origin" }).then(function (response) {
      if (!response.ok) throw new Error("status " + response.status);
      countArriving(response.clone());
      return response;
    });
    var compiled = WebAssembly.instantiateStreaming
      ? WebAssembly.instantiateStreaming(fetched, imports).catch(function (error) {
          // A server that sends the wasm under another type: compiled from its bytes instead.
          console.warn("page: the game's code compiles from its bytes (" + error + ")");
          return fetch(WASM, { credentials: "same-origin" }).then(function (response) {
            if (!response.ok) throw new Error("status " + response.status);
            return response.arrayBuffer();
          }).then(function (bytes) {
            return WebAssembly.instantiate(bytes, imports);
          });
        })
      : fetched.then(function (response) {
          return response.arrayBuffer();
        }).then(function (bytes) {
          return WebAssembly.instantiate(bytes, imports);
        });
    compiled.then(function (result) {
      arrived(WASM, 1);
      received(result.instance, result.module);
    }, function (error) {
      console.warn("page: the game's code could not be loaded (" + error + ")");
      showMessage("Part of the game could not be loaded (" + WASM + "). Please check the connection.", "Try again");
    });
    return {};
  }

  var started = performance.now();
  window.trainGame = { firstFrameMs: null, started: started, allArt: false, persisted: null, worker: "waiting" };
  var lastError = null;

  function showNotice(text) {
    noticeText.textContent = text;
    notice.hidden = false;
  }
  document.getElementById("notice-close").addEventListener("click", function () {
    notice.hidden = true;
  });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      if (/^train-game: /.test(text)) lastError = text.replace(/^train-game: /, "");
      console.warn(text);
    },
    // An art package tells how far each download has come as it arrives.
    setStatus: function () {
      var downloads = window.Module.dataFileDownloads || {};
      Object.keys(downloads).forEach(function (address) {
        var download = downloads[address];
        if (download.total > 0) arrived(address.replace(/^.*\//, ""), Math.min(1, download.loaded / download.total));
      });
    },
    instantiateWasm: instantiateWasm,
    gameStarted: function () {
      gameRunning = true;
      // The platform's back (Android's back button or gesture) comes back as a history step.
      history.pushState({ trainGame: true }, "");
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          window.trainGame.firstFrameAt = performance.now();
          window.trainGame.firstFrameMs = window.trainGame.firstFrameAt - started;
          loading.hidden = true;
          console.log("page: first frame after " + Math.round(window.trainGame.firstFrameMs) + " ms");
          keepOffline();
        });
      });
    },
    gameEnded: function () {
      gameRunning = false;
      showMessage("The game has ended.", "Play again");
    },
    // The game refused its options (a try of a scene the address asked for): the reason, on
    // the page rather than only in the console.
    gameExited: function (status) {
      gameRunning = false;
      if (status !== 0) showMessage("The game could not start: " + (lastError || "status " + status) + ".", "Play the game");
    },
    onSavesRefused: function () {
      showNotice("This browser does not keep progress here: coins and trains will be gone after closing.");
    },
    onSavesFailed: function () {
      showNotice("The progress could not be saved just now. It is kept while the game is open and saved again soon.");
    },
    onSavesKeptAgain: function () {
      notice.hidden = true;
    },
    // One window plays: this one waits (or has handed the game over) until a parent asks.
    onPlaysElsewhere: function (handedOver) {
      message.textContent = handedOver
        ? "The game now plays in another window. Its progress is saved there."
        : "The game is open in another window. Play here, and that window saves its progress and stops.";
      var button = document.createElement("button");
      button.id = "again";
      button.textContent = "Play here";
      button.addEventListener("click", function () {
        if (handedOver) return location.replace(location.pathname + location.search);
        message.hidden = true;
        loading.hidden = false;
        window.Module.playHere();
      });
      message.appendChild(button);
      message.hidden = false;
      loading.hidden = true;
    },
    askToPersist: askToPersist,
    onAbort: function (what) {
      showMessage("The game stopped: " + what, "Play again");
    },
  };

  var gameRunning = false;
  window.addEventListener("popstate", function () {
    if (!gameRunning) return;
    window.Module._train_game_back_key();
    history.pushState({ trainGame: true }, "");
  });

  // Progress the browser keeps for good: asked once there is progress to keep (or at once
  // for an installed app). A browser may still say no; the parents' corner says which.
  function askToPersist() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) {
      window.trainGame.persisted = !!granted;
      console.log("page: the browser " + (granted ? "keeps the progress for sure" : "may clear the progress"));
    }).catch(function () {});
  }
  if (window.matchMedia && window.matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches) askToPersist();

  // --- the parents' corner: whether this device keeps the progress, and a backup ---------
  var parents = document.getElementById("parents");
  var keepLine = document.getElementById("keep-line");
  var backupSaid = document.getElementById("backup-said");
  var BACKUP_KIND = "train-journey-progress";
  // What may be a store at all (the game's own check then says whether it is one of its own
  // names); the stores the game keeps, with what SQLite leaves beside them.
  var STORE_NAME = /^dataset[\w.-]*\.dat$/;
  var CHILD_STORE = /^dataset(-[234])?\.dat$/;
  var CHILD_STORE_FILE = /^dataset(-[234])?\.dat(-journal|-wal|-shm)?$/;
  var CHECK_FOLDER = "/tmp/backup-check";

  function keepingLine() {
    if (window.Module.savesRefused) return Promise.resolve("This browser keeps no progress here: it is gone after closing.");
    var sure = navigator.storage && navigator.storage.persisted ? navigator.storage.persisted() : Promise.resolve(false);
    return sure.then(function (persisted) {
      window.trainGame.persisted = persisted;
      return persisted
        ? "This device keeps the progress for sure."
        : "This browser may clear the progress when space runs short. Add the game to the home screen to keep it.";
    }, function () {
      return "This browser may clear the progress. Add the game to the home screen to keep it.";
    });
  }
  // Copies of progress the game could not use (unreadable, or found in a child's place) are
  // kept aside a while for whoever looks after the device; a parent may delete them sooner.
  var setAsideLine = document.getElementById("set-aside-line");
  function showSetAside() {
    var count = window.Module.setAsideCount ? window.Module.setAsideCount() : 0;
    setAsideLine.hidden = count === 0;
    document.getElementById("set-aside-said").textContent =
      count === 1 ? "1 copy of progress the game could not use is kept aside." : count + " copies of progress the game could not use are kept aside.";
  }
  document.getElementById("set-aside-clear").addEventListener("click", function () {
    var deleted = window.Module.clearSetAside();
    showSetAside();
    backupSaid.textContent = deleted === 1 ? "The copy set aside was deleted." : "The " + deleted + " copies set aside were deleted.";
  });
  window.Module.parentsControls = function (shown) {
    parents.hidden = !shown;
    if (!shown) return;
    backupSaid.textContent = "";
    showSetAside();
    keepingLine().then(function (line) {
      keepLine.textContent = line;
    });
  };

  function base64(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  // The backup: every store of the progress folder as it is, in one file a parent can keep.
  window.trainGame.backup = function () {
    var files = {};
    FS.readdir("/saves").forEach(function (name) {
      if (CHILD_STORE.test(name)) files[name] = base64(FS.readFile("/saves/" + name));
    });
    return JSON.stringify({ kind: BACKUP_KIND, version: 1, made: new Date().toISOString(), files: files });
  };
  // Puts a backup's stores in place of the progress and starts the game again on them.
  // Returns the reason for refusing a file that is not the game's, or null.
  window.trainGame.restore = function (text) {
    var backup = null;
    try {
      backup = JSON.parse(text);
    } catch (e) {
      backup = null;
    }
    var notOurs = "This file is not a backup of the game's progress.";
    if (!backup || backup.kind !== BACKUP_KIND || backup.version !== 1 || !backup.files || typeof backup.files !== "object") return notOurs;
    var stores = {};
    var names = Object.keys(backup.files);
    if (names.length === 0 || names.indexOf("dataset.dat") < 0) return notOurs;
    for (var i = 0; i < names.length; i++) {
      if (!STORE_NAME.test(names[i]) || typeof backup.files[names[i]] !== "string") return notOurs;
      var bytes;
      try {
        bytes = Uint8Array.from(atob(backup.files[names[i]]), function (c) {
          return c.charCodeAt(0);
        });
      } catch (e) {
        return notOurs;
      }
      if (new TextDecoder().decode(bytes.subarray(0, 16)) !== "SQLite format 3\u0000") return notOurs;
      stores[names[i]] = bytes;
    }
    if (window.Module.savesRefused) return "This browser keeps no progress here, so a backup cannot be loaded.";
    var why = checkBackup(stores, names);
    if (why) {
      console.warn("page: a backup was refused: " + why);
      return "This backup cannot be loaded: " + why + ". Nothing on this device was changed.";
    }
    replaceProgress(stores, names);
    return null;
  };

  // Every store of a backup is opened by the game as start-up would open it, in a folder of
  // its own: damaged, cut short, of another shape or of nobody, the whole backup is refused.
  function checkBackup(stores, names) {
    ["/tmp", CHECK_FOLDER].forEach(function (folder) {
      try {
        FS.mkdir(folder);
      } catch (e) {
        // there already
      }
    });
    try {
      names.forEach(function (name) {
        FS.writeFile(CHECK_FOLDER + "/" + name, stores[name]);
      });
      return window.Module.ccall("train_game_check_backup", "string", ["string", "string"], [CHECK_FOLDER, names.join("\n")]);
    } catch (error) {
      return "it could not be checked (" + (error && error.message ? error.message : error) + ")";
    } finally {
      FS.readdir(CHECK_FOLDER).forEach(function (name) {
        if (name !== "." && name !== "..") FS.unlink(CHECK_FOLDER + "/" + name);
      });
    }
  }

  // Until no write is under way; then whether the last one was kept.
  function whenWritten(then) {
    if (window.Module.savesPending()) return setTimeout(whenWritten, 50, then);
    then(!window.Module.savesUnkept);
  }

  // The backup takes the place of every store at once: the stores of now are moved aside, the
  // new ones written and read back, and only once the browser has kept them all (one write)
  // do the old ones go. Anything refused on the way puts the old ones back.
  function replaceProgress(stores, names) {
    var stamp = new Date().toISOString().replace(/[-:]/g, "").slice(0, 15);
    var aside = [];
    var put = [];
    var said = function (text) {
      backupSaid.textContent = text;
      console.log("page: " + text);
    };
    var putBack = function () {
      put.forEach(function (name) {
        FS.unlink("/saves/" + name);
      });
      aside.forEach(function (move) {
        FS.rename(move.to, move.from);
      });
    };
    try {
      FS.readdir("/saves").forEach(function (name) {
        if (!CHILD_STORE_FILE.test(name)) return;
        var move = { from: "/saves/" + name, to: "/saves/" + name + ".before-backup-" + stamp };
        FS.rename(move.from, move.to);
        aside.push(move);
      });
      names.forEach(function (name) {
        FS.writeFile("/saves/" + name, stores[name]);
        put.push(name);
        var back = FS.readFile("/saves/" + name);
        var same = back.length === stores[name].length && back.every(function (byte, i) {
          return byte === stores[name][i];
        });
        if (!same) throw new Error(name + " did not read back as it was written");
      });
    } catch (error) {
      putBack();
      said("The backup could not be put in place (" + (error && error.message ? error.message : error) + "): the progress is as it was.");
      return;
    }
    window.Module.keepSaves();
    whenWritten(function (kept) {
      if (!kept) {
        putBack();
        window.Module.keepSaves();
        said("The browser would not keep the backup (its storage may be full): the progress is as it was.");
        return;
      }
      aside.forEach(function (move) {
        FS.unlink(move.to);
      });
      window.Module.keepSaves();
      whenWritten(function () {
        console.log("page: a backup of " + names.length + " store(s) was loaded; the game starts again on it");
        location.replace(location.pathname);
      });
    });
  }
  document.getElementById("backup-save").addEventListener("click", function () {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([window.trainGame.backup()], { type: "application/json" }));
    link.download = "train-journey-progress-" + new Date().toISOString().slice(0, 10) + ".json";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
    // Where it went, so a parent can find it again (and move it somewhere safe).
    backupSaid.textContent = "Backup saved as " + link.download + " in this browser's downloads.";
  });
  var backupFile = document.getElementById("backup-file");
  document.getElementById("backup-load").addEventListener("click", function () {
    backupFile.value = "";
    backupFile.click();
  });
  backupFile.addEventListener("change", function () {
    var file = backupFile.files && backupFile.files[0];
    if (!file) return;
    file.text().then(function (text) {
      var refused = window.trainGame.restore(text);
      backupSaid.textContent = refused || "Loading the backup...";
    });
  });

  // Until the rest of the art has arrived, fingers reach the page but not the game, so no
  // stop can open without its pictures; the hub moves on meanwhile. A tap made meanwhile is
  // answered at once with a small loading sign where it landed, and reaches the game as soon
  // as the art is there, unless the screen it was aimed at has gone by then (another scene,
  // or another picture under the finger): a tap never lands on what the child did not see.
  var restArrived = false;
  var heldTap = [];
  var heldAim = null;
  var scenesShown = 0;
  var waiting = document.getElementById("waiting");
  function aimOf(point) {
    var rect = canvas.getBoundingClientRect();
    var picture = 0;
    if (window.Module._train_game_picture_at && rect.width > 0 && rect.height > 0)
      picture = window.Module._train_game_picture_at(1024 * (point.clientX - rect.left) / rect.width, 768 - 768 * (point.clientY - rect.top) / rect.height);
    return { scenes: scenesShown, picture: picture, clientX: point.clientX, clientY: point.clientY };
  }
  function stillAimed(aim) {
    if (!aim) return false;
    var now = aimOf(aim);
    return now.scenes === aim.scenes && now.picture === aim.picture;
  }
  var holdFingers = function (event) {
    if ((restArrived && !awaited) || event.target !== canvas) return;
    event.stopPropagation();
    if (event.cancelable) event.preventDefault();
    var down = event.type === "touchstart" || event.type === "mousedown";
    if (restArrived) {
      // The game waits for the art of the scene a tap has asked for: taps meanwhile would land
      // on the scene it is leaving, so they only show that they were seen.
      if (down) showWaiting(event.changedTouches ? event.changedTouches[0] : event);
      return;
    }
    if (down) {
      heldTap = [];
      var point = event.changedTouches ? event.changedTouches[0] : event;
      heldAim = aimOf(point);
      waiting.style.left = point.clientX + "px";
      waiting.style.top = point.clientY + "px";
      waiting.hidden = false;
    }
    if (event.type !== "mousemove" || heldTap.length > 0) heldTap.push(event);
  };
  ["touchstart", "touchmove", "touchend", "touchcancel", "mousedown", "mouseup", "mousemove"].forEach(function (type) {
    window.addEventListener(type, holdFingers, { capture: true, passive: false });
  });
  function showWaiting(point) {
    waiting.style.left = point.clientX + "px";
    waiting.style.top = point.clientY + "px";
    waiting.hidden = false;
  }
  // The station, its shared pictures and the journey's first game are here: fingers reach the
  // game from now on, and a tap made meanwhile does too if its screen is still there.
  function firstGameArrived() {
    restArrived = true;
    window.trainGame.firstGameArtAt = performance.now();
    waiting.hidden = !awaited;
    console.log("page: the art of the station and of the first game has arrived");
    var tap = heldTap;
    heldTap = [];
    var ended = tap.some(function (event) {
      return event.type === "touchend" || event.type === "mouseup";
    });
    if (ended && !stillAimed(heldAim)) {
      console.log("page: a tap made while the art arrived is dropped: the screen it was aimed at has gone");
    } else if (ended) {
      console.log("page: a tap made while the art arrived reaches the game now");
      tap.forEach(function (event) {
        canvas.dispatchEvent(event);
      });
    }
  }
  function allArtArrived() {
    window.trainGame.allArt = true;
    window.trainGame.allArtAt = performance.now();
    console.log("page: all the art has arrived");
    keepOffline();
  }

  // After the first frame the art's other packages come one after another, in the order the
  // child likely needs them: the first screen's later sounds, the rest of the station, then
  // each game of the journey in its turn (the results after the first); a package that a scene
  // waits for comes next, before the others. The game asks whether a scene's art is here
  // before it opens the scene, and says when it waits for one.
  var fetching = null;
  var queue = [];
  var firstGame = [];
  var awaited = "";
  var STATION = "KemoChooseScene";
  function packagesOf(sceneClass) {
    return artPackages.filter(function (art) {
      return art.scenes.indexOf(sceneClass) >= 0;
    });
  }
  function hasArrived(art) {
    return art.state === "arrived";
  }
  function fetchNext() {
    if (fetching) return;
    fetching = queue.filter(function (art) {
      return art.state === "waiting";
    })[0];
    if (!fetching) return;
    queue.splice(queue.indexOf(fetching), 1);
    fetching.state = "fetching";
    load(fetching.file + ".js");
  }
  function packageArrived() {
    var art = fetching;
    fetching = null;
    art.state = "arrived";
    arrived(art.file + ".data", 1);
    window.trainGame.packagesArrived.push(art.name);
    if (!restArrived && firstGame.length > 0 && firstGame.every(hasArrived)) firstGameArrived();
    if (artPackages.every(hasArrived)) {
      if (!restArrived) firstGameArrived();
      allArtArrived();
    }
    fetchNext();
  }
  // The voices of the language the game speaks, once it says which (at its start, and when a
  // parent chooses another): after the first game's art, or next when that is here already.
  var voicesWanted = null;
  var streaming = false;
  window.Module.languageChosen = function (language) {
    var voices = voicePackages[language];
    if (!voices || voices.state !== "waiting" || queue.indexOf(voices) >= 0) return;
    console.log("page: the voices of " + language + " are on their way");
    if (!streaming) {
      voicesWanted = voices;
      return;
    }
    queue.unshift(voices);
    fetchNext();
  };
  function streamTheRest() {
    streaming = true;
    var games = window.Module.ccall("train_game_journey_games", "string", [], []).split("\n").filter(Boolean);
    var order = packagesOf(STATION).slice();
    order.unshift(artPackages.filter(function (art) {
      return art.scenes.length === 0;
    })[0]);
    games.forEach(function (game, i) {
      order = order.concat(packagesOf(game));
      if (i === 0) {
        firstGame = order.filter(Boolean);
        order = order.concat(packagesOf("KemoWonderfulScene"));
      }
    });
    var all = order.concat(artPackages);
    order = all.filter(function (art, i) {
      return art && all.indexOf(art) === i && art.state === "waiting";
    });
    if (firstGame.length === 0) firstGame = packagesOf(STATION);
    if (voicesWanted) order.splice(order.indexOf(firstGame[firstGame.length - 1]) + 1, 0, voicesWanted);
    queue = queue.concat(order.filter(function (art) {
      return queue.indexOf(art) < 0;
    }));
    if (!restArrived && firstGame.every(hasArrived)) firstGameArrived();
    fetchNext();
  }
  window.Module.sceneArtArrived = function (sceneClass) {
    if (window.trainGame.allArt) return true;
    // The first screen's own art is the first package: the station opens on it at once.
    if (sceneClass === STATION && scenesShown === 0 && !trying) return true;
    return packagesOf(sceneClass).every(hasArrived);
  };
  window.Module.artAwaited = function (sceneClass) {
    awaited = sceneClass;
    if (!sceneClass) {
      if (restArrived) waiting.hidden = true;
      return;
    }
    console.log("page: the game waits for the art of " + sceneClass);
    var needed = packagesOf(sceneClass).filter(function (art) {
      return art.state === "waiting";
    });
    // Before the first frame the loading bar counts them too.
    if (window.trainGame.firstFrameMs === null)
      needed.forEach(function (art) {
        waitsFor["art-" + art.name + ".data"] = { bytes: art.bytes, share: 0 };
        arrived("art-" + art.name + ".data", 0);
      });
    queue = needed.concat(queue.filter(function (art) {
      return needed.indexOf(art) < 0;
    }));
    fetchNext();
  };

  // The offline copy waits until the first screen is whole: the service worker would
  // otherwise fetch the same files beside the page. It then takes them from the browser's
  // cache, checked against the build's own list, instead of fetching them again.
  // A new build put up meanwhile takes over at the title, between journeys, and never in a
  // game: the page starts again on it there. Elsewhere it waits for the page to close.
  var BETWEEN_JOURNEYS = "KemoStartScene";
  window.Module.sceneShown = function (name) {
    window.trainGame.scene = name;
    scenesShown++;
    offerTakeOver();
  };
  function offerTakeOver() {
    if (window.trainGame.scene !== BETWEEN_JOURNEYS || !navigator.serviceWorker) return;
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting || window.trainGame.scene !== BETWEEN_JOURNEYS) return;
      console.log("page: a new build takes over between journeys");
      navigator.serviceWorker.addEventListener("controllerchange", function () {
        location.replace(location.pathname + location.search);
      });
      registration.waiting.postMessage("take over");
    });
  }
  if (navigator.serviceWorker) {
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration) return;
      registration.addEventListener("updatefound", function () {
        var next = registration.installing;
        if (next) next.addEventListener("statechange", offerTakeOver);
      });
    });
  }

  var workerAsked = false;
  function keepOffline() {
    if (workerAsked || !window.trainGame.allArt || window.trainGame.firstFrameMs === null) return;
    workerAsked = true;
    if (!navigator.serviceWorker || location.protocol === "file:") return;
    window.trainGame.worker = "registering";
    navigator.serviceWorker.register("sw.js").then(function () {
      window.trainGame.worker = "registered";
    }, function (error) {
      window.trainGame.worker = "refused";
      console.warn("page: no offline copy (" + error + ")");
    });
  }

  // The rest of the art lands among the game's files in slices that fit a frame's spare time:
  // its package would otherwise make all its files at once as its bytes arrive, one long
  // freeze while the child plays. Each file, and each end of a wait the package announces,
  // is queued in its order and done a few milliseconds at a time, so the art counts as arrived
  // only once its last file is there.
  var SLICE_MS = 6;
  var landing = [];
  var landingAsked = false;
  function nextSlice(then) {
    if (window.requestIdleCallback) window.requestIdleCallback(then, { timeout: 200 });
    else setTimeout(then, 0);
  }
  function landSlice(idle) {
    landingAsked = false;
    var until = performance.now() + Math.max(2, Math.min(SLICE_MS, idle && idle.timeRemaining ? idle.timeRemaining() : SLICE_MS));
    while (landing.length > 0 && performance.now() < until) landing.shift()();
    if (landing.length > 0) askSlice();
  }
  function askSlice() {
    if (landingAsked) return;
    landingAsked = true;
    nextSlice(landSlice);
  }
  function landInSlices() {
    var createDataFile = window.Module.FS_createDataFile;
    var removeRunDependency = window.Module.removeRunDependency;
    var queued = function (work) {
      landing.push(work);
      askSlice();
    };
    window.Module.FS_createDataFile = function () {
      var args = arguments;
      queued(function () {
        createDataFile.apply(null, args);
      });
    };
    window.Module.removeRunDependency = function (id) {
      if (!/^(fp |datafile_)/.test(String(id))) return removeRunDependency(id);
      queued(function () {
        removeRunDependency(id);
      });
    };
  }

  // Scripts fetched side by side and run in the order given: the art's package must be
  // known to the game before it starts.
  function load(src, then) {
    var script = document.createElement("script");
    script.src = src;
    script.async = false;
    if (then) script.onload = then;
    script.onerror = function () {
      showMessage("Part of the game could not be loaded (" + src + "). Please check the connection.", "Try again");
    };
    document.body.appendChild(script);
  }
  // The first screen's art first, then the game; the rest of the art follows the first
  // frame. A simulated child needs every stop at once, so it waits for all of it; a try of
  // another first scene waits only for that scene's art.
  // The game's words (its fonts, the field for typing a name) come with the game.
  window.Module.monitorRunDependencies = function (left) {
    if (left === 0 && fetching && window.Module.calledRun) packageArrived();
  };
  // A later visit has every file in its offline copy, at once: all the art comes before the
  // game, so the child's own train and stop show on the first screen, whatever they are.
  var offlineCopy = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
  window.trainGame.packagesArrived = [];
  function loadTheGame() {
    load("words.js");
    if (autoplay !== null || offlineCopy) loadAllAtOnce();
    else loadFirstScreenFirst();
  }
  function loadAllAtOnce() {
    restArrived = true;
    streaming = true;
    window.trainGame.allArt = true;
    window.trainGame.allArtAt = performance.now();
    load("art-first.js");
    artPackages.forEach(function (art) {
      art.state = "arrived";
      load("art-" + art.name + ".js");
    });
    load("train-game.js");
  }
  function loadFirstScreenFirst() {
    // A try of a scene takes fingers at once: its first scene opens only with its art.
    restArrived = trying;
    var firstFrame = window.Module.gameStarted;
    window.Module.gameStarted = function () {
      firstFrame();
      // Asked for once the first frame is on the screen, so it never competes with it.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          requestAnimationFrame(function () {
            landInSlices();
            streamTheRest();
          });
        });
      });
    };
    load("art-first.js");
    load("train-game.js");
  }
  loadTheGame();
})();
