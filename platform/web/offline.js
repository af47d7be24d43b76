// The game without a network (service-worker.js, written by the build): the worker is
// registered once the first frame shows, when the page, the script, the module and the
// pictures are in the browser's cache already, so its copies cost a question to the server
// each rather than the files again, and the first frame waits for nothing of it. A browser
// without workers, or a page not served over HTTPS or from this machine, plays as before.
(function() {
  if (typeof navigator === 'undefined' || !('serviceWorker' in navigator) ||
      !window.isSecureContext) {
    return;
  }
  var shown = Module['onFirstFrame'];
  Module['onFirstFrame'] = function() {
    if (shown) shown();
    navigator.serviceWorker.register('service-worker.js', {scope: './'}).catch(function(error) {
      console.info('Glitzerpost: no offline copy (' + error + ')');
    });
  };
})();
