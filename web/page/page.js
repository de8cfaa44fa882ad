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

  var args = ["--assets", "/assets", "--data", "/saves"];
  if (params.get("trace") === "1") args.push("--trace");

  var started = performance.now();
  window.trainGame = { firstFrameMs: null, started: started };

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
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          window.trainGame.firstFrameMs = performance.now() - started;
          loading.hidden = true;
          console.log("page: first frame after " + Math.round(window.trainGame.firstFrameMs) + " ms");
        });
      });
    },
    gameEnded: function () {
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

  function load(src, then) {
    var script = document.createElement("script");
    script.src = src;
    script.onload = then;
    script.onerror = function () {
      showMessage("Part of the game could not be loaded (" + src + "). Please reload the page.");
    };
    document.body.appendChild(script);
  }
  load("art.js", function () {
    load("train-game.js");
  });
})();
