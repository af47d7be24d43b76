// Before the game starts: the player's own files live in the browser's IndexedDB (IDBFS at
// /spielstand), loaded before main runs. The game keeps "highscore.dat" and "farbhilfe.dat"
// (the colour help's switch) in its working directory, as on the desktop: there a link names
// each stored file, and a save through the link replaces the stored file (WebSaves writes it
// back to IndexedDB after each save).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/spielstand');
  FS.mount(IDBFS, {}, '/spielstand');
  FS.symlink('/spielstand/highscore.dat', '/highscore.dat');
  FS.symlink('/spielstand/farbhilfe.dat', '/farbhilfe.dat');
  FS.symlink('/spielstand/aufzeichnungen.dat', '/aufzeichnungen.dat');
  addRunDependency('spielstand');
  FS.syncfs(true, function(error) {
    if (error) console.warn('Glitzerpost: no stored highscores (' + error + ')');
    removeRunDependency('spielstand');
  });
});
