// Typing on a phone or tablet. Its on-screen keyboard opens only for a text field focused in
// the player's own gesture, and the canvas is none: once the page has seen a touch, a button
// ("Tastatur") focuses a text field of the page's own, kept off the screen. What is typed
// there reaches the game as keys typing it would (GlitzerKeyboardTyped): each character,
// Backspace, Enter; Enter also closes the keyboard again. The field itself stays empty.
//
// Such keyboards, and an IME while it composes, send keydowns without a key code (229),
// which the key path lets pass: their text comes as input events. A key with a real code
// has typed its character through the key path already, which also keeps the browser from
// inserting it; should a browser insert it all the same, it is not typed a second time.
// An IME's text is typed once, whole, when its composition ends, not in its stages.
Module['glitzerKeyboard'] = (function() {
  var button = null;
  var field = null;
  var composing = false;
  // What the key being pressed in the field has typed through the key path, or null.
  var typedByKey = null;
  // The text a composition just ended with, which a browser may insert once more.
  var composed = null;

  function typed(character) {
    Module['_GlitzerKeyboardTyped'](character);
  }

  function close() {
    field.blur();
  }

  function typeText(text) {
    var lineBreak = false;
    for (var i = 0; i < text.length;) {
      var character = text.codePointAt(i);
      i += character > 0xffff ? 2 : 1;
      if (character === 13 || character === 10) {
        if (character === 13 && text.charCodeAt(i) === 10) ++i;
        lineBreak = true;
        character = 13;
      }
      typed(character);
    }
    if (lineBreak) close();
  }

  // What WebEvents' key path types for the key: a printable `key` of one character unless
  // a shortcut, and Backspace and Enter.
  function typedBy(event) {
    if (event.keyCode === 229 || event.isComposing) return null;
    if (event.key === 'Backspace' || event.key === 'Enter') return event.key;
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return null;
    var key = event.key || '';
    var single = key.length === 1 || (key.length === 2 && key.codePointAt(0) > 0xffff);
    return single && key.codePointAt(0) >= 32 && key !== '\x7f' ? key : null;
  }

  function onBeforeInput(event) {
    var kind = event.inputType || '';
    // Composed text comes whole at the composition's end.
    if (composing || event.isComposing || kind.indexOf('Composition') >= 0) return;
    event.preventDefault();
    var byKey = typedByKey;
    typedByKey = null;
    if (kind === 'deleteContentBackward') {
      if (byKey !== 'Backspace') typed(8);
    } else if (kind === 'insertLineBreak' || kind === 'insertParagraph') {
      if (byKey !== 'Enter') typed(13);
      close();
    } else if (kind.indexOf('insert') === 0) {
      var text = event.data;
      if (text == null && event.dataTransfer) text = event.dataTransfer.getData('text/plain');
      if (text && text !== byKey && text !== composed) typeText(text);
    }
    // Other edits (a word, forwards) are no key the name entry reads.
  }

  function onCompositionEnd(event) {
    composing = false;
    var text = event.data || '';
    if (text && text !== typedByKey) typeText(text);
    // Only for what the same turn of the browser brings after it.
    composed = text;
    setTimeout(function() { composed = null; }, 0);
    field.value = '';
  }

  function show() {
    if (!field) return;
    // Still focused when the system's own key hid the keyboard: focused anew, it shows again.
    if (document.activeElement === field) field.blur();
    field.focus({preventScroll: true});
  }

  function open(event) {
    // The page's own click, once the game has ended, would start it again.
    event.stopPropagation();
    show();
  }

  function listen(canvasSelector) {
    button = document.getElementById('tastatur');
    field = document.getElementById('eingabe');
    if (!button || !field) return;
    window.addEventListener('touchstart', function() {
      button.hidden = false;
    }, {capture: true, passive: true});
    button.addEventListener('click', open);
    // A touch on the picture puts the keyboard away, as a touch outside a text field does,
    // but for one on the line typed into (touch.js).
    var canvas = document.querySelector(canvasSelector);
    if (canvas) {
      canvas.addEventListener('touchstart', function(event) {
        var touch = event.changedTouches[0];
        var onLine = touch && Module['glitzerTouch'].onTextLine(touch.clientX, touch.clientY);
        if (document.activeElement === field && !onLine) close();
      }, {passive: true});
    }
    field.addEventListener('keydown', function(event) {
      typedByKey = typedBy(event);
      if (typedByKey === 'Enter') close();
    });
    field.addEventListener('keyup', function() { typedByKey = null; });
    field.addEventListener('beforeinput', onBeforeInput);
    field.addEventListener('compositionstart', function() { composing = true; });
    field.addEventListener('compositionend', onCompositionEnd);
    // Whatever a browser inserted all the same goes again.
    field.addEventListener('input', function() {
      if (!composing && field.value) field.value = '';
    });
  }

  return {listen: listen, show: show};
})();
