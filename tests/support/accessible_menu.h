// The menu's two forms on the headless backend, as the accessibility tests
// describe them: the main window on a medium that has the manual only, and
// its About box, with what the backend would report when a window gains
// the keyboard.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/about_box.h"
#include "app/main_form.h"
#include "support/recording_platform.h"
#include "ui/accessible_tree.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"

namespace testing_support {

using ui::AccessibleNode;
using ui::AccessibleTree;

class AccessibleTreeTest : public ::testing::Test {
 protected:
  AccessibleTreeTest() {
    platform.present = {"D:\\Handbuch.pdf"};
    application.set_title("QUENDAL");
    form = &application.create_form<app::TForm1>(platform);
    about = &application.create_form<app::TAbout>();
    form->attach_about_box(*about);
    backend.journal.clear();
  }

  // As the backend reports it once the window has the keyboard.
  void activate(ui::Form& window, ui::Control* focused) {
    window.activation_changed(true);
    window.focus_changed(focused);
  }
  const ui::PopupMenu& menu() const { return *form->find_menu("PopupMenu1"); }

  // The children of a node by name.
  static std::vector<std::string> names_below(const AccessibleTree& tree,
                                              const AccessibleNode& node) {
    std::vector<std::string> names;
    for (const int child : node.children) names.push_back(tree.node(child).name);
    return names;
  }
  static const AccessibleNode& at(const AccessibleTree& tree, std::string_view key) {
    const AccessibleNode* node = tree.find(key);
    if (!node) throw std::runtime_error("no node " + std::string(key));
    return *node;
  }

  ui::headless::HeadlessBackend backend;
  testing_support::RecordingPlatform platform;
  ui::Application application{backend};
  app::TForm1* form = nullptr;
  app::TAbout* about = nullptr;
};

}  // namespace testing_support
