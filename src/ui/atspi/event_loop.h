// What the accessibility layer needs of the program's own event loop, so
// that it is served from there, in the program's one thread: descriptors
// watched beside the window system's connection, and work done later.
#pragma once

#include <functional>

namespace ui::atspi {

class EventLoop {
 public:
  enum class Direction : unsigned char { Read, Write };

  // Calls `ready` whenever the descriptor can be read (or written), until
  // unwatch() with the same descriptor and direction.
  virtual void watch(int fd, Direction direction, std::function<void()> ready) = 0;
  virtual void unwatch(int fd, Direction direction) = 0;

  // Runs `task` from the loop soon, never from inside this call: the
  // caller's state may not be fit for it yet (a D-Bus message being
  // dispatched, a model change half done).
  virtual void post(std::function<void()> task) = 0;

  virtual ~EventLoop() = default;
};

}  // namespace ui::atspi
