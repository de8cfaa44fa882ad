// The game's words in the page: the fonts it draws them with, fetched once the first frame is
// on the screen so a first visit never waits for them, and a field the game's keyboard stands behind,
// so a tablet or phone shows its keyboard (with its accents and input methods) when a parent
// types a name. Until a font is there the game draws its own letters, and picks the font up
// when it arrives.
(function () {
  "use strict";
  var Module = window.Module;
  if (!Module) return; // the page refused to start
  var FOLDER = "/fonts";
  var FIRST_FONT = "DejaVuSans.ttf";
  // Several megabytes, fetched only for a name in Chinese, Japanese or Korean, or once a
  // parent starts typing one.
  var FALLBACK_FONT = "DroidSansFallbackFull.ttf";
  var FALLBACK_LETTERS =
    /[\u1100-\u11ff\u2e80-\u9fff\ua960-\ua97f\uac00-\ud7ff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]|[\ud840-\ud87f]/;
  // The longest a start waits for the fonts, before it goes on without them.
  var START_WAIT_MS = 3000;

  window.trainGame.fonts = [];
  window.trainGame.fontsAt = {}; // when each font was put in place
  var wanted = {}; // name -> "fetching", "there", or "missing" (tried again when online)

  // Written in one step between two frames: the game never sees half a font.
  function place(name, bytes) {
    if (!FS.analyzePath(FOLDER).exists) FS.mkdir(FOLDER);
    FS.writeFile(FOLDER + "/" + name, new Uint8Array(bytes));
    wanted[name] = "there";
    window.trainGame.fonts.push(name);
    window.trainGame.fontsAt[name] = performance.now();
    console.log("page: the font " + name + " is in place (" + bytes.byteLength + " bytes)");
    if (Module.calledRun) Module._train_game_fonts_arrived();
  }

  function fetchFont(name, settled) {
    settled = settled || function () {};
    if (wanted[name] === "there") return settled();
    if (wanted[name] === "fetching") return;
    wanted[name] = "fetching";
    fetch("fonts/" + name)
      .then(function (response) {
        if (!response.ok) throw new Error("status " + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        if (wanted[name] !== "there") place(name, bytes);
      })
      .catch(function (error) {
        if (wanted[name] === "there") return;
        wanted[name] = "missing";
        console.warn("page: the font " + name + " could not be fetched (" + error.message + "); the game draws its own letters");
      })
      .then(settled);
  }
  window.addEventListener("online", function () {
    Object.keys(wanted).forEach(function (name) {
      if (wanted[name] === "missing") fetchFont(name);
    });
  });

  // A later visit finds the fonts it fetched before in the offline copy: they are read while
  // the game downloads and put in place before it starts, so its first screen has its words
  // at once. When brothers and sisters share the device that screen is the picker, with each
  // child's name on its card: without the offline copy the regular font is fetched before it
  // (a few seconds at most). A first visit never waits.
  var cached = {};
  var fromCache = Promise.all(
    [FIRST_FONT, FALLBACK_FONT].map(function (name) {
      if (!window.caches) return null;
      return caches
        .match("fonts/" + name)
        .then(function (response) {
          return response && response.ok ? response.arrayBuffer() : null;
        })
        .then(function (bytes) {
          if (bytes) cached[name] = bytes;
        })
        .catch(function () {});
    }),
  );
  function placeCached() {
    Object.keys(cached).forEach(function (name) {
      if (wanted[name] !== "there") place(name, cached[name]);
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

  function namesNeedFallback() {
    try {
      return FALLBACK_LETTERS.test(Module.ccall("train_game_child_names", "string", [], []));
    } catch (e) {
      return false;
    }
  }

  var started = Module.gameStarted;
  Module.gameStarted = function () {
    started.apply(this, arguments);
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        fetchFont(FIRST_FONT);
        if (namesNeedFallback()) fetchFont(FALLBACK_FONT);
      });
    });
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
    area = null;
    field.blur();
    field.hidden = true;
    field.value = "";
    held = KEEP;
    window.trainGame.typing = false;
  };
  window.addEventListener("resize", placeField);
})();
