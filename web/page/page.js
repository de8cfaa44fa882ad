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
  var params = new URLSearchParams(window.location.search);

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
    loading.hidden = true;
  }

  function webGLWorks() {
    try {
      var probe = document.createElement("canvas");
      return !!(probe.getContext("webgl") || probe.getContext("experimental-webgl"));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object") {
    showMessage("This browser cannot run the game: it has no WebAssembly. Please try a newer browser.");
    return;
  }
  if (!webGLWorks()) {
    showMessage("This browser cannot draw the game: WebGL is switched off or missing. Please try another browser.");
    return;
  }

  // Nothing on the page may scroll, zoom or open a menu.
  var still = function (event) {
    event.preventDefault();
  };
  document.addEventListener("contextmenu", still);
  document.addEventListener("gesturestart", still);
  document.addEventListener("dblclick", still);
  document.addEventListener("touchmove", still, { passive: false });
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

  // The address may ask for the game's trace, a simulated child, or (for tests and
  // demonstrations) another first scene and journey variables; each reaches the game as one
  // option, never through a shell.
  var args = ["--assets", "/assets", "--data", "/saves"];
  if (params.get("trace") === "1") args.push("--trace");
  var autoplay = params.get("autoplay");
  if (autoplay !== null) args.push(autoplay ? "--autoplay=" + autoplay : "--autoplay");
  if (params.get("start")) args.push("--start", params.get("start"));
  params.getAll("set").forEach(function (setting) {
    args.push("--set", setting);
  });

  var started = performance.now();
  window.trainGame = { firstFrameMs: null, started: started, allArt: false };

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    // The art package reports "Downloading data... (done/total)".
    setStatus: function (status) {
      var match = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || "");
      if (match && Number(match[2]) > 0) progress.style.width = (100 * Number(match[1]) / Number(match[2])) + "%";
    },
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
        });
      });
    },
    gameEnded: function () {
      gameRunning = false;
      showMessage("Bye bye! Reload the page to play again.");
    },
    onSavesRefused: function () {
      notice.textContent = "This browser does not keep progress here: coins and trains will be gone after closing.";
      notice.hidden = false;
    },
    onAbort: function (what) {
      showMessage("The game stopped: " + what);
    },
  };

  var gameRunning = false;
  window.addEventListener("popstate", function () {
    if (!gameRunning) return;
    window.Module._train_game_back_key();
    history.pushState({ trainGame: true }, "");
  });

  // Until the rest of the art has arrived, fingers reach the page but not the game, so no
  // stop can open without its pictures; the hub moves on meanwhile.
  var restArrived = false;
  var holdFingers = function (event) {
    if (restArrived || event.target !== canvas) return;
    event.stopPropagation();
    event.preventDefault();
  };
  ["touchstart", "touchmove", "touchend", "touchcancel", "mousedown", "mouseup", "mousemove"].forEach(function (type) {
    window.addEventListener(type, holdFingers, { capture: true, passive: false });
  });

  if (navigator.serviceWorker && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.warn("page: no offline copy (" + error + ")");
    });
  }

  function load(src, then) {
    var script = document.createElement("script");
    script.src = src;
    script.onload = then;
    script.onerror = function () {
      showMessage("Part of the game could not be loaded (" + src + "). Please reload the page.");
    };
    document.body.appendChild(script);
  }
  // The hub's art first, then the game; the rest of the art follows the first frame. A
  // simulated child needs every stop at once, and another first scene may need any art, so
  // those wait for all of it.
  var restAsked = false;
  window.Module.monitorRunDependencies = function (left) {
    if (left !== 0 || !restAsked || restArrived || !window.Module.calledRun) return;
    restArrived = true;
    window.trainGame.allArt = true;
    console.log("page: all the art has arrived");
  };
  if (autoplay !== null || params.get("start")) {
    restArrived = true;
    window.trainGame.allArt = true;
    load("art-first.js", function () {
      load("art-rest.js", function () {
        load("train-game.js");
      });
    });
  } else {
    var firstFrame = window.Module.gameStarted;
    window.Module.gameStarted = function () {
      firstFrame();
      restAsked = true;
      load("art-rest.js");
    };
    load("art-first.js", function () {
      load("train-game.js");
    });
  }
})();
