// Away from the game: while the page is hidden (another tab in front, the browser minimised,
// a phone's screen off) or its window has lost the focus, the game stands still. The frame
// timer waits (WebTimer) with the game's clock held (WebClock), so the picture stays where it
// was and the world does not move; the sound pauses. Everything goes on from there when the
// player is back.
Module['glitzerPause'] = (function() {
  var hidden = typeof document !== 'undefined' && document.visibilityState === 'hidden';
  var unfocused = false;
  var away = hidden;
  // The frame timer's wait, woken when the player leaves or comes back.
  var wake = null;

  function update() {
    var now = hidden || unfocused;
    if (now === away) return;
    away = now;
    var sound = Module['glitzerSound'];
    if (sound) {
      if (away) sound.pause();
      else sound.resume();
    }
    var waiting = wake;
    wake = null;
    if (waiting) waiting();
  }

  document.addEventListener('visibilitychange', function() {
    hidden = document.visibilityState === 'hidden';
    update();
  });
  // Only the window's own focus: its elements' focus moves within the page.
  window.addEventListener('blur', function(event) {
    if (event.target !== window) return;
    unfocused = true;
    update();
  });
  window.addEventListener('focus', function(event) {
    if (event.target !== window) return;
    unfocused = false;
    update();
  });

  return {
    away: function() { return away; },
    // Calls resolve once, at the next change (one waiter at a time: the frame timer).
    onChange: function(resolve) { wake = resolve; },
  };
})();
