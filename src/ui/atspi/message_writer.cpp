/*
 * Builds D-Bus message bodies through libdbus iterators. A root writer appends to the message
 * itself, and each container call returns a child writer opened on its parent's iterator, whose
 * destructor closes it back in. A child must be destroyed before its parent and before a sibling
 * is opened on the same parent.
 */
#include "ui/atspi/message_writer.h"

#include "ui/atspi/atspi_terms.h"

namespace ui::atspi {

MessageWriter::MessageWriter(const DbusLibrary& dbus, DBusMessage* message) : dbus_(dbus) {
  dbus_.message_iter_init_append(message, &iter_);
}

// Struct and dict entry pass a null signature, because libdbus takes a signature only for arrays
// and variants.
MessageWriter::MessageWriter(MessageWriter& parent, int type, const char* signature)
    : dbus_(parent.dbus_), parent_(&parent) {
  dbus_.message_iter_open_container(&parent.iter_, type, signature, &iter_);
}

MessageWriter::~MessageWriter() {
  // Only child writers close anything; a root writer has no container to close.
  if (parent_) dbus_.message_iter_close_container(&parent_->iter_, &iter_);
}

void MessageWriter::basic(int type, const void* value) {
  dbus_.message_iter_append_basic(&iter_, type, value);
}

MessageWriter& MessageWriter::string(std::string_view text) {
  // valid keeps the repaired text alive until append_basic has copied it into the message.
  const std::string valid = valid_utf8(text);
  const char* chars = valid.c_str();
  // For string types libdbus takes the address of the char pointer, not the characters themselves.
  basic(DBUS_TYPE_STRING, &chars);
  return *this;
}

MessageWriter& MessageWriter::object_path(const std::string& path) {
  const char* chars = path.c_str();
  basic(DBUS_TYPE_OBJECT_PATH, &chars);
  return *this;
}

MessageWriter& MessageWriter::int32(std::int32_t value) {
  const dbus_int32_t wire = value;
  basic(DBUS_TYPE_INT32, &wire);
  return *this;
}

MessageWriter& MessageWriter::uint32(std::uint32_t value) {
  const dbus_uint32_t wire = value;
  basic(DBUS_TYPE_UINT32, &wire);
  return *this;
}

MessageWriter& MessageWriter::int16(std::int16_t value) {
  const dbus_int16_t wire = value;
  basic(DBUS_TYPE_INT16, &wire);
  return *this;
}

MessageWriter& MessageWriter::boolean(bool value) {
  // dbus_bool_t is a 32-bit integer that must be exactly 0 or 1.
  const dbus_bool_t wire = value ? 1 : 0;
  basic(DBUS_TYPE_BOOLEAN, &wire);
  return *this;
}

MessageWriter& MessageWriter::number(double value) {
  basic(DBUS_TYPE_DOUBLE, &value);
  return *this;
}

// Returned by value although the class declares no copy or move constructor: the braced return
// builds the child directly in the caller.
MessageWriter MessageWriter::array(const char* element_signature) {
  return {*this, DBUS_TYPE_ARRAY, element_signature};
}

MessageWriter MessageWriter::structure() { return {*this, DBUS_TYPE_STRUCT, nullptr}; }

MessageWriter MessageWriter::dict_entry() { return {*this, DBUS_TYPE_DICT_ENTRY, nullptr}; }

MessageWriter MessageWriter::variant(const char* signature) {
  return {*this, DBUS_TYPE_VARIANT, signature};
}

}  // namespace ui::atspi
