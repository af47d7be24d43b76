// Sound in the browser, on Web Audio. The effects are decoded into buffers, each play a
// source of its own; a music track stays compressed in a media element that streams it,
// which spares a hundred megabytes of decoded samples, and its output goes through the same
// audio graph. Each channel is a gain node (the game's volume, linear as on the desktop).
//
// The page's first frame waits for no sound: the files are fetched once it is shown, the
// effects first, then the tracks in the order the game loaded them. A sound not there yet
// plays nothing, as a missing file does; the game starts the music again each frame until a
// track plays, so the menu's track begins as soon as it has arrived.
//
// The browser keeps the audio suspended until the player's first gesture; the context is
// resumed in that gesture's own handler, and the music, started meanwhile or refused, plays
// from its beginning from then on.
Module['glitzerSound'] = (function() {
  var context = null;
  var sounds = [];
  var channels = {};
  var nextChannel = 1;
  var waiting = [];
  var fetching = false;
  var mayFetch = false;
  var effectsPlayed = 0;
  var playedByName = {};
  var GESTURES = ['pointerdown', 'mousedown', 'touchend', 'keydown'];

  function contextClass() {
    return typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
  }

  function resume() {
    if (context && context.state !== 'running') context.resume().catch(function() {});
  }

  function open() {
    if (context) return true;
    var Context = contextClass();
    if (!Context) return false;
    context = new Context();
    GESTURES.forEach(function(name) { window.addEventListener(name, resume, true); });
    return true;
  }

  function nextToFetch() {
    for (var i = 0; i < waiting.length; ++i) {
      if (!sounds[waiting[i]].music) return waiting.splice(i, 1)[0];
    }
    return waiting.shift();
  }

  function fetchNext() {
    if (!mayFetch || fetching || !waiting.length) return;
    var sound = sounds[nextToFetch()];
    fetching = true;
    var done = function() {
      fetching = false;
      fetchNext();
    };
    fetch(encodeURI(sound.path)).then(function(reply) {
      if (!reply.ok) throw new Error(reply.status);
      return reply.arrayBuffer();
    }).then(function(bytes) {
      if (sound.music) {
        var element = new Audio();
        element.preload = 'auto';
        element.loop = sound.loop;
        element.src = URL.createObjectURL(new Blob([bytes], {type: 'audio/ogg'}));
        sound.node = context.createMediaElementSource(element);
        sound.element = element;
        done();
        return;
      }
      // The callback form: older browsers return no promise here.
      context.decodeAudioData(bytes, function(buffer) {
        sound.buffer = buffer;
        done();
      }, done);
    }).catch(function(error) {
      console.warn('Glitzerpost: no sound ' + sound.path + ' (' + error + ')');
      done();
    });
  }

  function gain(channel) {
    if (!channel.gain) {
      channel.gain = context.createGain();
      channel.gain.gain.value = channel.volume;
      channel.gain.connect(context.destination);
    }
    return channel.gain;
  }

  function stop(channel) {
    if (channel.source) {
      channel.source.onended = null;
      try { channel.source.stop(); } catch (e) {}
      channel.source = null;
    }
    if (channel.track && channel.track.owner === channel) {
      channel.track.element.pause();
      channel.track.owner = null;
    }
    channel.track = null;
  }

  function play(channel, sound) {
    stop(channel);
    if (sound.buffer) {
      var source = context.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = sound.loop;
      source.connect(gain(channel));
      source.onended = function() {
        if (channel.source === source) channel.source = null;
      };
      source.start();
      channel.source = source;
      ++effectsPlayed;
      var name = sound.path.split('/').pop();
      playedByName[name] = (playedByName[name] || 0) + 1;
    } else if (sound.element) {
      // One element per track: playing it on another channel takes it from the one before.
      if (sound.owner) stop(sound.owner);
      sound.node.disconnect();
      sound.node.connect(gain(channel));
      sound.element.currentTime = 0;
      // Refused before the player's first gesture: the game asks again next frame.
      sound.element.play().catch(function() {});
      sound.owner = channel;
      channel.track = sound;
    }
  }

  function trackPlays(sound) {
    return sound.owner && !sound.element.paused && !sound.element.ended;
  }

  function playingTrack() {
    for (var i = 0; i < sounds.length; ++i) {
      if (sounds[i].element && trackPlays(sounds[i])) return sounds[i];
    }
    return null;
  }

  // For tests and whoever watches the page.
  window['glitzerAudio'] = {
    'state': function() { return context ? context.state : 'none'; },
    // All effects played, or those of one file ("Fehler.wav").
    'effectsPlayed': function(name) {
      return name === undefined ? effectsPlayed : playedByName[name] || 0;
    },
    // The file name of the track heard now, or ''.
    'musicPlaying': function() {
      var track = playingTrack();
      return track && context.state === 'running' ? track.path.split('/').pop() : '';
    },
    'musicVolume': function() {
      var track = playingTrack();
      return track ? track.owner.volume : null;
    },
  };

  // The page's first frame is shown: now the sounds may come.
  var shown = Module['onFirstFrame'];
  Module['onFirstFrame'] = function() {
    if (shown) shown();
    mayFetch = true;
    fetchNext();
  };

  // The player is away (glitzerPause): the sound stops where it is, and goes on from there
  // when the player is back; a sound the browser had not let start yet stays as it was.
  var away = null;
  function pauseAll() {
    if (away || !context) return;
    away = {running: context.state === 'running', tracks: []};
    if (away.running) context.suspend().catch(function() {});
    sounds.forEach(function(sound) {
      if (sound.element && trackPlays(sound)) {
        sound.element.pause();
        away.tracks.push(sound);
      }
    });
  }
  function resumeAll() {
    if (!away) return;
    var was = away;
    away = null;
    if (was.running) resume();
    was.tracks.forEach(function(sound) {
      if (sound.owner) sound.element.play().catch(function() {});
    });
  }

  return {
    pause: pauseAll,
    resume: resumeAll,
    available: function() { return !!contextClass(); },
    open: open,
    load: function(path, loop) {
      if (!context) return -1;
      sounds.push({path: path, loop: loop, music: /[.]ogg$/i.test(path), owner: null});
      waiting.push(sounds.length - 1);
      fetchNext();
      return sounds.length - 1;
    },
    newChannel: function() {
      channels[nextChannel] = {volume: 1, gain: null, source: null, track: null};
      return nextChannel++;
    },
    // The game lets go of a channel: what plays on it plays to its end.
    freeChannel: function(id) {
      var channel = channels[id];
      delete channels[id];
      if (channel.gain && !channel.source && !channel.track) channel.gain.disconnect();
    },
    setVolume: function(id, volume) {
      var channel = channels[id];
      channel.volume = volume;
      if (channel.gain) channel.gain.gain.value = volume;
    },
    playing: function(id) {
      var channel = channels[id];
      if (channel.source) return 1;
      return channel.track && channel.track.owner === channel && trackPlays(channel.track) ? 1 : 0;
    },
    stop: function(id) { stop(channels[id]); },
    play: function(id, sound) {
      if (context) play(channels[id], sounds[sound]);
    },
  };
})();
