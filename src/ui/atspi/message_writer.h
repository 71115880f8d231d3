// Appends values to a D-Bus message, containers included: a container is a
// writer of its own, closed into its parent when it goes out of scope.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/atspi/dbus_library.h"

namespace ui::atspi {

class MessageWriter {
 public:
  // Appends after what the message holds already.
  MessageWriter(const DbusLibrary& dbus, DBusMessage* message);
  MessageWriter(const MessageWriter&) = delete;
  MessageWriter& operator=(const MessageWriter&) = delete;
  ~MessageWriter();

  // Text that is not UTF-8 has its stray bytes replaced, as D-Bus takes
  // nothing else.
  MessageWriter& string(std::string_view text);
  MessageWriter& object_path(const std::string& path);
  MessageWriter& int32(std::int32_t value);
  MessageWriter& uint32(std::uint32_t value);
  MessageWriter& int16(std::int16_t value);
  MessageWriter& boolean(bool value);
  MessageWriter& number(double value);

  MessageWriter array(const char* element_signature);
  MessageWriter structure();
  MessageWriter dict_entry();
  MessageWriter variant(const char* signature);

 private:
  MessageWriter(MessageWriter& parent, int type, const char* signature);
  void basic(int type, const void* value);

  const DbusLibrary& dbus_;
  MessageWriter* parent_ = nullptr;
  DBusMessageIter iter_{};
};

}  // namespace ui::atspi
