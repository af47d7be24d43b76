// The player's files in the browser. The game keeps them in its working directory, as on the
// desktop; there a link names each one's copy under /spielstand, which this keeps in the
// browser's IndexedDB: read before main runs, and each written back once the game has
// changed it (storeChanged, every frame) or under the save lock (lock, unlock).
//
// Every tab of the page keeps its own copy of the files, so a save takes a lock of the
// page's origin (Web Locks), reads the stored file again inside it (another tab may have
// saved since), lets the game merge and write, stores the file and tells the other tabs
// (a BroadcastChannel message with the new content), whose games then take it in.
//
// Without IndexedDB (some private modes, embedded views) the files live in memory for the
// visit and the game plays as ever. Storage that fails or does not answer later (blocked,
// full, an error) costs the game nothing: it goes on, and what is stored stays as it was. A
// file is stored only once its stored copy has been read, so a copy never read (the storage
// silent at the start) is never written over by a list that does not know it.
Module['glitzerSaves'] = (function() {
  // The files the game saves, in its working directory: one list for all of them.
  var FILES = ['highscore.dat', 'aufzeichnungen.dat', 'farbhilfe.dat'];
  var DIRECTORY = '/spielstand';
  var LOCK = 'glitzerpost-spielstand';
  // The storage answers in milliseconds; one that has not answered in this time is taken
  // for none, this once.
  var PATIENCE = 3000;
  var stored = false;  // the files live in IndexedDB, else in memory for the visit
  var read = {};       // per file: its stored copy has been read
  var inStore = {};    // per file: the state of the copy the storage holds (state())
  var storing = {};    // per file: a store is under way
  var changedElsewhere = false;
  var locks = {};
  var nextLock = 1;
  var channel = null;

  function warn(what, error) {
    console.warn('Glitzerpost: ' + what + (error ? ' (' + error + ')' : ''));
  }

  function path(name) {
    return DIRECTORY + '/' + name;
  }

  // What tells one version of a file from another: a save renames a new file into place.
  function state(name) {
    try {
      var info = FS.stat(path(name));
      return info.ino + ':' + Number(info.mtime) + ':' + info.size;
    } catch (e) {
      return '';
    }
  }

  function storageThere() {
    try {
      return typeof indexedDB !== 'undefined' && !!indexedDB;
    } catch (e) {
      return false;
    }
  }

  // Runs work(done) on the files' object store; the promise gives null, or what went wrong
  // (an error, or no answer in time).
  function transaction(mode, work) {
    return new Promise(function(resolve) {
      var finished = false;
      function finish(error) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        resolve(error || null);
      }
      var timer = setTimeout(function() { finish('no answer'); }, PATIENCE);
      try {
        IDBFS.getDB(DIRECTORY, function(error, db) {
          if (error) return finish(error);
          try {
            var tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
            tx.oncomplete = function() { finish(null); };
            tx.onerror = function(event) {
              event.preventDefault();
              finish(tx.error || 'error');
            };
            tx.onabort = function() { finish(tx.error || 'aborted'); };
            work(tx.objectStore(IDBFS.DB_STORE_NAME));
          } catch (e) {
            finish(e);
          }
        });
      } catch (e) {
        finish(e);
      }
    });
  }

  // Reads the stored copies of the files into the page's files; a file not stored keeps
  // what it has. True when they were read.
  function load(names) {
    if (!stored) return Promise.resolve(true);
    var entries = {};
    return transaction('readonly', function(store) {
      names.forEach(function(name) {
        store.get(path(name)).onsuccess = function(event) {
          entries[name] = event.target.result;
        };
      });
    }).then(function(error) {
      if (error) {
        // Until they are read again, what is stored is not written over.
        names.forEach(function(name) { read[name] = false; });
        warn('the stored files were not read', error);
        return false;
      }
      names.forEach(function(name) {
        var entry = entries[name];
        if (entry && entry.contents) {
          try {
            FS.writeFile(path(name), entry.contents);
          } catch (e) {
            warn('a stored file was not read', e);
            return;
          }
        }
        read[name] = true;
        inStore[name] = state(name);
      });
      return true;
    });
  }

  // Stores the files whose stored copy was read; a file the game has not made is left out,
  // never removed.
  function store(names) {
    names = names.filter(function(name) { return read[name] && state(name) !== ''; });
    if (!stored || !names.length) return Promise.resolve();
    var states = {};
    names.forEach(function(name) {
      states[name] = state(name);
      storing[name] = true;
    });
    return transaction('readwrite', function(store) {
      names.forEach(function(name) {
        var info = FS.stat(path(name));
        store.put({'timestamp': info.mtime, 'mode': info.mode,
                   'contents': FS.readFile(path(name))}, path(name));
      });
    }).then(function(error) {
      names.forEach(function(name) {
        storing[name] = false;
        if (!error) inStore[name] = states[name];
      });
      if (error) warn('the saved files were not stored', error);
    });
  }

  function tellTheOtherTabs(name) {
    if (!channel) return;
    try {
      channel.postMessage({'name': name, 'contents': FS.readFile(path(name))});
    } catch (e) {
      warn('the other tabs were not told of the save', e);
    }
  }

  // Another tab saved: its file, whole, replaces this page's copy, and the game takes it in.
  function heard(event) {
    var message = event.data || {};
    if (FILES.indexOf(message.name) < 0 || !message.contents) return;
    try {
      FS.writeFile(path(message.name), message.contents);
    } catch (e) {
      return;
    }
    // What the other tab stored needs no storing from here.
    inStore[message.name] = state(message.name);
    changedElsewhere = true;
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    FS.mkdir(DIRECTORY);
    if (storageThere()) {
      try {
        FS.mount(IDBFS, {}, DIRECTORY);
        stored = true;
      } catch (e) {
        warn('no storage', e);
      }
    }
    if (!stored) warn('no storage in this browser: the highscores last for this visit');
    FILES.forEach(function(name) { FS.symlink(path(name), '/' + name); });
    if (typeof BroadcastChannel !== 'undefined') {
      channel = new BroadcastChannel(LOCK);
      channel.onmessage = heard;
    }
    addRunDependency('spielstand');
    load(FILES).then(function() { removeRunDependency('spielstand'); });
  });

  return {
    // Every frame: stores what the game changed since (the colour help's switch).
    storeChanged: function() {
      var changed = FILES.filter(function(name) {
        return !storing[name] && read[name] && state(name) !== (inStore[name] || '');
      });
      if (changed.length) store(changed);
    },
    // The save lock for a file: held (or not had in time), with the file read again from
    // the storage. Gives its number, negative when the lock is not held.
    lock: function(name) {
      var id = nextLock++;
      var lock = locks[id] = {release: null, held: false};
      return new Promise(function(resolve) {
        if (typeof navigator === 'undefined' || !navigator.locks) return resolve();
        var controller = new AbortController();
        var timer = setTimeout(function() { controller.abort(); }, PATIENCE);
        navigator.locks.request(LOCK, {signal: controller.signal}, function() {
          clearTimeout(timer);
          lock.held = true;
          return new Promise(function(release) {
            lock.release = release;
            resolve();
          });
        }).catch(function(error) {
          clearTimeout(timer);
          if (!lock.held) warn('saved without the lock', error);
          resolve();
        });
      }).then(function() {
        return load([name]);
      }).then(function() {
        return lock.held ? id : -id;
      });
    },
    // The file is saved: stored, the other tabs told, the lock let go.
    unlock: function(id, name) {
      var lock = locks[id];
      delete locks[id];
      return store([name]).then(function() {
        tellTheOtherTabs(name);
        if (lock && lock.release) lock.release();
      });
    },
    // True once after another tab saved.
    takeChanged: function() {
      var changed = changedElsewhere;
      changedElsewhere = false;
      return changed;
    },
  };
})();
