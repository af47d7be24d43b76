// What a touch screen lacks, given by the page. Once the page has seen a touch (the class
// "touched" on the body):
// - "Zurück", a control beside the picture, presses Escape whenever the game takes it as the
//   way back (out of "Üben" or a game, from the end of one that missed the list), which the
//   game tells the page (offerWayBack); a touch screen has no Escape key;
// - "Vollbild" asks the browser for fullscreen where it allows it (the Fullscreen API), with
//   the screen held in landscape where it lets the page lock it;
// - held upright, the page asks for the device to be turned, over the game, which runs on;
// - a tap on the name entry's line (offerTextLine, in CSS pixels of the canvas) opens the
//   on-screen keyboard as the "Tastatur" button does, and while that keyboard leaves too
//   little of the screen (visualViewport) the picture is lifted to keep the line in sight.
Module['glitzerTouch'] = (function() {
  var canvas = null;
  var line = null; // {x, y, w, h} on the canvas, or null
  var lifted = 0;

  function byId(id) { return document.getElementById(id); }

  function touched() {
    if (document.body.classList.contains('touched')) return;
    document.body.classList.add('touched');
    fitOrientation();
  }

  function offerWayBack(offered) {
    document.body.classList.toggle('way-back', !!offered);
  }

  function offerTextLine(x, y, w, h) {
    line = w > 0 && h > 0 ? {x: x, y: y, w: w, h: h} : null;
    fitViewport();
  }

  // Whether a point of the page (clientX, clientY) lies on the line.
  function onTextLine(clientX, clientY) {
    if (!line || !canvas) return false;
    var box = canvas.getBoundingClientRect();
    var x = clientX - box.left, y = clientY - box.top;
    return x >= line.x && x < line.x + line.w && y >= line.y && y < line.y + line.h;
  }

  function fitOrientation() {
    var upright = window.innerHeight > window.innerWidth;
    var touchScreen = document.body.classList.contains('touched') ||
        (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    document.body.classList.toggle('upright', upright && touchScreen);
    document.body.classList.toggle('fullscreen', !!fullscreenElement());
    document.body.classList.toggle('can-fullscreen', !!askFullscreen());
  }

  // The part of the page the player sees above an on-screen keyboard: the name's line is
  // kept in it by lifting the picture, and let down again when the keyboard goes.
  function fitViewport() {
    if (!canvas) return;
    var view = window.visualViewport;
    var lift = 0;
    if (line && view && view.height < window.innerHeight - 1) {
      var seenTop = view.offsetTop, seenBottom = view.offsetTop + view.height;
      var margin = 8;
      var bottom = line.y + line.h + margin;
      if (bottom > seenBottom) lift = Math.min(bottom - seenBottom, line.y - seenTop);
      lift = Math.max(0, Math.round(lift));
    }
    if (lift === lifted) return;
    lifted = lift;
    canvas.style.transform = lift ? 'translateY(' + -lift + 'px)' : '';
  }

  function wayBack(event) {
    event.stopPropagation();
    Module['_GlitzerWayBack']();
  }

  // The Fullscreen API, or the prefixed one of older Safari on a tablet; none on a phone's
  // Safari, which has no fullscreen for a page.
  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement;
  }

  function askFullscreen() {
    var page = document.documentElement;
    if (document.fullscreenEnabled && page.requestFullscreen) {
      return function() { return page.requestFullscreen(); };
    }
    if (document.webkitFullscreenEnabled && page.webkitRequestFullscreen) {
      return function() { page.webkitRequestFullscreen(); return Promise.resolve(); };
    }
    return null;
  }

  function fullscreen(event) {
    event.stopPropagation();
    var ask = askFullscreen();
    if (fullscreenElement() || !ask) return;
    Promise.resolve(ask()).then(function() {
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('landscape').catch(function() {});
      }
    }).catch(function() {});
  }

  function listen(canvasSelector) {
    canvas = document.querySelector(canvasSelector);
    window.addEventListener('touchstart', touched, {capture: true, passive: true});
    var back = byId('zurueck');
    if (back) back.addEventListener('click', wayBack);
    var full = byId('vollbild');
    if (full) full.addEventListener('click', fullscreen);
    if (canvas) {
      // The browser lets a text field bring up the keyboard at the end of a tap.
      canvas.addEventListener('touchend', function(event) {
        var touch = event.changedTouches[0];
        if (touch && onTextLine(touch.clientX, touch.clientY)) Module['glitzerKeyboard'].show();
      }, {passive: true});
    }
    window.addEventListener('resize', function() { fitOrientation(); fitViewport(); });
    window.addEventListener('orientationchange', fitOrientation);
    document.addEventListener('fullscreenchange', fitOrientation);
    document.addEventListener('webkitfullscreenchange', fitOrientation);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', fitViewport);
      window.visualViewport.addEventListener('scroll', fitViewport);
    }
    fitOrientation();
  }

  return {listen: listen, offerWayBack: offerWayBack, offerTextLine: offerTextLine,
          onTextLine: onTextLine, fitViewport: fitViewport};
})();
