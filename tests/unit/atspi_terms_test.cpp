// The windows' description in AT-SPI's terms (the numbers at-spi2-core's
// interface descriptions give), and what the bridge takes from its
// surroundings: text D-Bus can carry, the session bus's address.
#include "ui/atspi/atspi_terms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "ui/atspi/bridge.h"

namespace {

using ui::AccessibleRole;
using ui::AccessibleState;
using ui::AccessibleStates;
using ui::atspi::protocol::Role;
using ui::atspi::protocol::State;

// role_of gives the AT-SPI role number and role_name its string; the table pins both for each of
// the seven roles the tree uses.
TEST(AtspiTermsTest, RolesAreAtspiRoles) {
  struct Case {
    AccessibleRole role;
    Role number;
    std::string_view name;
  };
  for (const Case& c : {Case{AccessibleRole::Application, Role{75}, "application"},
                        Case{AccessibleRole::Frame, Role{23}, "frame"},
                        Case{AccessibleRole::Dialog, Role{16}, "dialog"},
                        Case{AccessibleRole::PushButton, Role{43}, "push button"},
                        Case{AccessibleRole::Label, Role{29}, "label"},
                        Case{AccessibleRole::PopupMenu, Role{41}, "popup menu"},
                        Case{AccessibleRole::MenuItem, Role{35}, "menu item"}}) {
    EXPECT_EQ(ui::atspi::role_of(c.role), c.number) << c.name;
    EXPECT_EQ(ui::atspi::role_name(c.role), c.name);
  }
}

// state_of gives the state's bit index; state_words packs a set into two 32-bit words, indices
// below 32 into word 0 and the rest into word 1 at index minus 32.
TEST(AtspiTermsTest, StatesAreAtspiStatesInTwoWords) {
  struct Case {
    AccessibleState state;
    std::uint32_t number;
    std::string_view name;
  };
  for (const Case& c :
       {Case{AccessibleState::Active, 1, "active"}, Case{AccessibleState::Enabled, 8, "enabled"},
        Case{AccessibleState::Focusable, 11, "focusable"},
        Case{AccessibleState::Focused, 12, "focused"}, Case{AccessibleState::Modal, 16, "modal"},
        Case{AccessibleState::Resizable, 21, "resizable"},
        Case{AccessibleState::Selectable, 22, "selectable"},
        Case{AccessibleState::Sensitive, 24, "sensitive"},
        Case{AccessibleState::Showing, 25, "showing"},
        Case{AccessibleState::Visible, 30, "visible"},
        Case{AccessibleState::Default, 39, "is-default"}}) {
    EXPECT_EQ(static_cast<std::uint32_t>(ui::atspi::state_of(c.state)), c.number) << c.name;
    EXPECT_EQ(ui::atspi::state_name(c.state), c.name);
  }
  const AccessibleStates states{AccessibleState::Focused, AccessibleState::Showing,
                                AccessibleState::Default};
  const auto words = ui::atspi::state_words(states);
  // Focused (12) and Showing (25) land in word 0 as bits 12 and 25; Default (39) becomes bit 7 of
  // word 1.
  EXPECT_EQ(words[0], (1u << 12) | (1u << 25));
  EXPECT_EQ(words[1], 1u << (39 - 32));
  // An empty set gives two zero words.
  EXPECT_EQ(ui::atspi::state_words({}), (std::array<std::uint32_t, 2>{0, 0}));
}

TEST(AtspiTermsTest, ObjectPathsAreValidAndDistinct) {
  // The empty key, the application, gets the root path; every other key goes under window/ with
  // its elements escaped.
  EXPECT_EQ(ui::atspi::object_path(""), "/org/a11y/atspi/accessible/root");
  EXPECT_EQ(ui::atspi::object_path("Form1"), "/org/a11y/atspi/accessible/window/Form1");
  // '_' itself is escaped as _5F, so an underscore in a path always starts an escape and no two
  // keys can meet.
  EXPECT_EQ(ui::atspi::object_path("Form1/BB_PRG_INST"),
            "/org/a11y/atspi/accessible/window/Form1/BB_5FPRG_5FINST");
  // Windows live under window/, so one named root cannot take the application's path.
  EXPECT_EQ(ui::atspi::object_path("root"), "/org/a11y/atspi/accessible/window/root")
      << "a window named root is not the application";
  // An empty element after a trailing '/' becomes "_", since D-Bus object paths allow no empty
  // elements.
  EXPECT_EQ(ui::atspi::object_path("F/"), "/org/a11y/atspi/accessible/window/F/_")
      << "no empty element";
  // Each byte outside the allowed characters becomes '_' and two hex digits: the space gives _20
  // and the two bytes of ä give _C3 and _A4.
  EXPECT_EQ(ui::atspi::object_path("Fenster \xC3\xA4"),
            "/org/a11y/atspi/accessible/window/Fenster_20_C3_A4");
  // Names that differ give paths that differ.
  std::set<std::string> paths;
  // Keys that a naive escaping would merge, such as "A_2E" and "A.", or "A/B" and "A_2FB"; each
  // must add a new path to the set.
  for (const char* key : {"A_2E", "A.", "A_", "A__", "A/B", "A_2FB", "AB"}) {
    EXPECT_TRUE(paths.insert(ui::atspi::object_path(key)).second) << key;
  }
}

TEST(AtspiTermsTest, ShortcutsAreKeyBindingsAsGtkSpellsThem) {
  // The modifier goes in angle brackets and the key letter in lower case; an empty shortcut stays
  // empty.
  EXPECT_EQ(ui::atspi::key_binding("Alt+B"), "<Alt>b");
  EXPECT_EQ(ui::atspi::key_binding("E"), "e");
  EXPECT_EQ(ui::atspi::key_binding(""), "");
}

// valid_utf8 passes well-formed UTF-8 unchanged and puts '?' for each byte of an ill-formed
// sequence: the overlong pair gives two, the surrogate's three bytes three, the cut-off lead byte
// one; NUL is replaced too, as D-Bus strings cannot hold it.
TEST(AtspiTermsTest, TextGoesOnTheBusAsValidUtf8) {
  struct Case {
    std::string_view text, sent;
  };
  using namespace std::string_view_literals;
  for (const Case& c : {Case{"Programm installieren", "Programm installieren"},
                        Case{"f\xC3\xBCr", "f\xC3\xBCr"},              // ü
                        Case{"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},      // €
                        Case{"\xF0\x9F\x92\xBF", "\xF0\x9F\x92\xBF"},  // a disc
                        Case{"f\xFCr", "f?r"},                         // Latin-1
                        Case{"\xC0\xAF", "??"},                        // overlong
                        Case{"\xED\xA0\x80", "???"},                   // a surrogate
                        Case{"\xF4\x90\x80\x80", "????"},              // past U+10FFFF
                        Case{"ab\xC3", "ab?"},                         // cut short
                        Case{"a\0b"sv, "a?b"}}) {
    EXPECT_EQ(ui::atspi::valid_utf8(c.text), c.sent);
  }
}

// Fixture with a per-process folder whose name ends in " x", so the path holds a space that the
// address must escape.
class SessionBusAddressTest : public ::testing::Test {
 protected:
  SessionBusAddressTest() {
    folder = std::filesystem::temp_directory_path() /
             ("cdstart-bus-" + std::to_string(::getpid()) + " x");
    std::filesystem::create_directories(folder);
  }
  ~SessionBusAddressTest() override { std::filesystem::remove_all(folder); }

  // Binds a Unix socket so a socket file exists at path; closing the descriptor leaves the file
  // behind, and the zero-initialised address keeps sun_path terminated.
  void make_socket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }

  std::filesystem::path folder;
};

TEST_F(SessionBusAddressTest, TheConfiguredAddressComesFirst) {
  // A configured address is taken as it is, whatever the runtime folder holds.
  EXPECT_EQ(ui::atspi::session_bus_address("unix:path=/run/user/1000/bus", folder.c_str()),
            "unix:path=/run/user/1000/bus");
}

TEST_F(SessionBusAddressTest, AnAddressThatWouldLaunchABusIsNone) {
  // An address with an autolaunch entry, even after another entry behind ';', gives "" so that no
  // bus gets launched.
  EXPECT_EQ(ui::atspi::session_bus_address("autolaunch:", nullptr), "");
  EXPECT_EQ(ui::atspi::session_bus_address("unix:path=/nowhere;autolaunch:", nullptr), "");
}

TEST_F(SessionBusAddressTest, WithoutOneTheUsersBusSocketServesEscaped) {
  // With no configured address, null or empty, only a socket named bus in an absolute runtime
  // folder serves; a missing folder, a relative one or a plain directory gives "".
  EXPECT_EQ(ui::atspi::session_bus_address(nullptr, folder.c_str()), "") << "no socket yet";
  EXPECT_EQ(ui::atspi::session_bus_address("", nullptr), "");
  EXPECT_EQ(ui::atspi::session_bus_address("", "relative"), "");
  std::filesystem::create_directories(folder / "bus");
  EXPECT_EQ(ui::atspi::session_bus_address(nullptr, folder.c_str()), "") << "a folder is no bus";
  std::filesystem::remove(folder / "bus");
  make_socket(folder / "bus");
  // D-Bus address escaping turns the folder's space into %20: the last two characters, " x", are
  // dropped and "%20x/bus" appended.
  const std::string expected =
      "unix:path=" + folder.string().substr(0, folder.string().size() - 2) + "%20x/bus";
  EXPECT_EQ(ui::atspi::session_bus_address(nullptr, folder.c_str()), expected);
}

}  // namespace
