#pragma once
// A port on 127.0.0.1 where a connection is never made, and never refused either: a
// listener that accepts nothing, with its backlog filled by one connection of its own. The
// system drops every further SYN without an answer, as a host that has gone silent does, so
// a connect there waits until whoever made it gives up. All of it stays on the machine.
#include "Loopback.h"

class FullBacklogListener {
  public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    int Port() const { return Listener.Number(); }

  private:
    Loopback::TPort Listener;
    int Filler = -1;
};
