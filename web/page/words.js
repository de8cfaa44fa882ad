// The game's words in the page: the fonts it draws them with, fetched once the first frame is
// on the screen so a first visit never waits for them, each script's only once a language or a
// name needs it, and a field the game's keyboard stands behind,
// so a tablet or phone shows its keyboard (with its accents and input methods) when a parent
// types a name. Until a font is there the game draws its own letters, and picks the font up
// when it arrives.
(function () {
  "use strict";
  var Module = window.Module;
  if (!Module) return; // the page refused to start
  var FOLDER = "/fonts";
  // Every visit's font, fetched after its first frame.
  var FIRST_FONT = "DejaVuSans.ttf";
  // The regular font again with Arabic: put in the regular one's place.
  var ARABIC_FONT = "arabic/DejaVuSans.ttf";
  // Several megabytes, also fetched once a parent starts typing a name.
  var FALLBACK_FONT = "DroidSansFallbackFull.ttf";
  // The fonts each script needs, fetched only once the child's language, the corner's or a
  // name is in that script.
  var SCRIPTS = [
    {
      font: ARABIC_FONT,
      languages: /^(ar|fa|ur|ps|ckb|ug)$/,
      letters: /[\u0600-\u06ff\u0750-\u077f\u08a0-\u08ff\ufb50-\ufdff\ufe70-\ufeff]/,
    },
    { font: "Lohit-Devanagari.ttf", languages: /^(hi|mr|ne|sa)$/, letters: /[\u0900-\u097f\ua8e0-\ua8ff]/ },
    {
      font: FALLBACK_FONT,
      languages: /^(zh|ja|ko)$/,
      letters: /[\u1100-\u11ff\u2e80-\u9fff\ua960-\ua97f\uac00-\ud7ff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]|[\ud840-\ud87f]/,
    },
  ];
  var ALL_FONTS = [FIRST_FONT].concat(
    SCRIPTS.map(function (script) {
      return script.font;
    }),
  );
  // The longest a start waits for the fonts, before it goes on without them.
  var START_WAIT_MS = 3000;

  window.trainGame.fonts = [];
  window.trainGame.fontsAt = {}; // when each font was put in place
  var wanted = {}; // address -> "fetching", "there", or "missing" (tried again when online)

  // The game's name for a font: the file's own, without the folder it is served from.
  function fileOf(address) {
    return address.slice(address.lastIndexOf("/") + 1);
  }

  // Written in one step between two frames: the game never sees half a font.
  function place(address, bytes) {
    wanted[address] = "there";
    // The regular font with Arabic holds all the regular one does.
    if (address === FIRST_FONT && window.trainGame.fonts.indexOf(ARABIC_FONT) >= 0) return;
    if (!FS.analyzePath(FOLDER).exists) FS.mkdir(FOLDER);
    FS.writeFile(FOLDER + "/" + fileOf(address), new Uint8Array(bytes));
    window.trainGame.fonts.push(address);
    window.trainGame.fontsAt[address] = performance.now();
    console.log("page: the font " + address + " is in place (" + bytes.byteLength + " bytes)");
    if (Module.calledRun) Module._train_game_fonts_arrived();
  }

  function fetchFont(address, settled) {
    settled = settled || function () {};
    if (wanted[address] === "there") return settled();
    if (wanted[address] === "fetching") return;
    wanted[address] = "fetching";
    fetch("fonts/" + address)
      .then(function (response) {
        if (!response.ok) throw new Error("status " + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        if (wanted[address] !== "there") place(address, bytes);
      })
      .catch(function (error) {
        if (wanted[address] === "there") return;
        wanted[address] = "missing";
        console.warn("page: the font " + address + " could not be fetched (" + error.message + "); the game draws its own letters");
        // Without its Arabic the regular font still draws every other script.
        if (address === ARABIC_FONT) fetchFont(FIRST_FONT);
      })
      .then(settled);
  }
  window.addEventListener("online", function () {
    Object.keys(wanted).forEach(function (address) {
      if (wanted[address] === "missing") fetchFont(address);
    });
  });

  // A later visit finds the fonts it fetched before in the offline copy: they are read while
  // the game downloads and put in place before it starts, so its first screen has its words
  // at once. When brothers and sisters share the device that screen is the picker, with each
  // child's name on its card: without the offline copy the regular font is fetched before it
  // (a few seconds at most). A first visit never waits.
  var cached = {};
  var fromCache = Promise.all(
    ALL_FONTS.map(function (address) {
      if (!window.caches) return null;
      return caches
        .match("fonts/" + address)
        .then(function (response) {
          return response && response.ok ? response.arrayBuffer() : null;
        })
        .then(function (bytes) {
          if (bytes) cached[address] = bytes;
        })
        .catch(function () {});
    }),
  );
  function placeCached() {
    // The regular font with Arabic first: the plain one then has nothing to add.
    [ARABIC_FONT].concat(ALL_FONTS).forEach(function (address) {
      if (cached[address] && wanted[address] !== "there") place(address, cached[address]);
    });
    cached = {};
  }
  function whenSavesRead(then) {
    if (Module.savesRead || Module.savesRefused) return then();
    setTimeout(whenSavesRead, 10, then);
  }
  function brothersAndSisters() {
    try {
      return FS.readdir("/saves").some(function (name) {
        return /^dataset-\d+\.dat$/.test(name);
      });
    } catch (e) {
      return false;
    }
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Module.addRunDependency("fonts");
    var waiting = true;
    var go = function () {
      if (!waiting) return;
      waiting = false;
      Module.removeRunDependency("fonts");
    };
    setTimeout(go, START_WAIT_MS);
    fromCache.then(function () {
      placeCached();
      if (wanted[FIRST_FONT] === "there") return go();
      whenSavesRead(function () {
        if (!brothersAndSisters()) return go();
        console.log("page: the picker shows the children's names; their font comes first");
        fetchFont(FIRST_FONT, go);
      });
    });
  });

  function asked(what) {
    try {
      return Module.ccall(what, "string", [], []);
    } catch (e) {
      return "";
    }
  }
  // The fonts of the scripts the languages in use are in, and the children's names with them
  // (read from the store: asked again only with each new scene and each name typed).
  var names = "";
  function scriptsNeeded(namesToo) {
    if (namesToo) names = asked("train_game_child_names");
    var languages = asked("train_game_languages").split("\n");
    SCRIPTS.forEach(function (script) {
      var spoken = languages.some(function (language) {
        return script.languages.test(language);
      });
      if (spoken || script.letters.test(names)) fetchFont(script.font);
    });
  }
  // A parent may choose another language for a child, or the device's, at any time: looked at
  // again each second, a question the game answers in a few microseconds.
  var LOOK_AGAIN_MS = 1000;

  var started = Module.gameStarted;
  Module.gameStarted = function () {
    started.apply(this, arguments);
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        scriptsNeeded(true);
        if (!wanted[ARABIC_FONT]) fetchFont(FIRST_FONT);
        setInterval(scriptsNeeded, LOOK_AGAIN_MS, false);
      });
    });
  };
  var sceneShown = Module.sceneShown;
  Module.sceneShown = function () {
    if (sceneShown) sceneShown.apply(this, arguments);
    if (window.trainGame.firstFrameMs !== null) scriptsNeeded(true);
  };

  // --- the field a parent types into ----------------------------------------------------
  // It lies, unseen, over the name the game draws, and holds one space before what is typed:
  // a keyboard's backspace then always has something to take, which reaches the game as its
  // Backspace key. A real keyboard's keys reach the game through SDL as before and never
  // land in the field; what lands there (a phone's keyboard, an accent, pinyin becoming
  // characters) is sent as the difference from what the field held.
  var field = document.getElementById("name-field");
  var canvas = document.getElementById("canvas");
  var KEEP = " ";
  var held = KEEP;
  var area = null; // where the game draws the name, as shares of its screen

  function placeField() {
    if (!area) return;
    var box = canvas.getBoundingClientRect();
    field.style.left = box.left + area.left * box.width + "px";
    field.style.top = box.top + area.top * box.height + "px";
    field.style.width = Math.max(1, area.width * box.width) + "px";
    field.style.height = Math.max(1, area.height * box.height) + "px";
  }

  function typed() {
    var before = Array.from(held);
    var now = Array.from(field.value);
    var same = 0;
    while (same < before.length && same < now.length && before[same] === now[same]) same++;
    var erased = before.length - same;
    var added = now.slice(same).join("");
    if (erased > 0) Module.ccall("train_game_text_erased", null, ["number"], [erased]);
    if (added) Module.ccall("train_game_text_typed", null, ["string"], [added]);
    if (now[0] !== KEEP) field.value = KEEP + field.value;
    held = field.value;
  }
  field.addEventListener("input", function () {
    if (area) typed();
  });
  // The page keeps selections off the game; the field needs its caret.
  field.addEventListener("selectstart", function (event) {
    event.stopPropagation();
  });

  // The game asks for typing where it draws a name, and says when it is done.
  Module.textInputStarted = function (left, top, width, height) {
    area = { left: left, top: top, width: width, height: height };
    held = KEEP;
    field.value = KEEP;
    placeField();
    field.hidden = false;
    field.focus({ preventScroll: true });
    window.trainGame.typing = true;
    fetchFont(FALLBACK_FONT);
  };
  Module.textInputStopped = function () {
    // The name is in the store by the next frame.
    requestAnimationFrame(function () {
      scriptsNeeded(true);
    });
    area = null;
    field.blur();
    field.hidden = true;
    field.value = "";
    held = KEEP;
    window.trainGame.typing = false;
  };
  window.addEventListener("resize", placeField);
})();
