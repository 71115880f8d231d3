// The accessibility layer's footing in the FLTK backend, from the first
// paint on: the window model told which window is active and which control
// has the focus as FLTK sees it, and the AT-SPI bridge (ui/atspi/) served
// from FLTK's event loop, its D-Bus descriptor watched beside the X
// connection.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/atspi/event_loop.h"

namespace ui {
class Application;
}

namespace ui::atspi {
class Bridge;
}

namespace ui::fltk {

class FltkBackend;

class Accessibility final : public atspi::EventLoop {
 public:
  Accessibility(FltkBackend& backend, Application& application);
  Accessibility(const Accessibility&) = delete;
  Accessibility& operator=(const Accessibility&) = delete;
  ~Accessibility() override;

  void watch(int fd, Direction direction, std::function<void()> ready) override;
  void unwatch(int fd, Direction direction) override;
  void post(std::function<void()> task) override;

 private:
  struct Watched {
    int fd;
    Direction direction;
    std::function<void()> ready;
  };

  // After every round of events, before FLTK waits again.
  static void report_windows(void* self);
  static void readable(int fd, void* self);
  static void writable(int fd, void* self);
  static void run_posted(void* self);
  void ready(int fd, Direction direction);

  FltkBackend& backend_;
  std::vector<Watched> watched_;
  std::deque<std::function<void()>> posted_;
  std::unique_ptr<atspi::Bridge> bridge_;
};

// The root window's AT_SPI_BUS property: the accessibility bus's address,
// where a launcher has put it there; empty otherwise.
std::string accessibility_bus_from_x();

}  // namespace ui::fltk
