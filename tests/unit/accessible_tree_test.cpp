// The windows as assistive technology sees them, described from the window
// model on the headless backend: what is there, what it is called, its
// states and its one action; and what changed between two descriptions.
#include "ui/accessible_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/about_box.h"
#include "app/main_form.h"
#include "support/recording_platform.h"
#include "ui/accessible_changes.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::AccessibleChange;
using ui::AccessibleNode;
using ui::AccessibleRole;
using ui::AccessibleState;
using ui::AccessibleStates;
using ui::AccessibleTree;
using Kind = AccessibleChange::Kind;
using enum AccessibleState;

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

TEST_F(AccessibleTreeTest, TheApplicationHoldsTheMainWindowWithItsVisibleButtonsInTabOrder) {
  const AccessibleTree tree(application);
  const AccessibleNode& root = tree.node(0);
  EXPECT_EQ(root.role, AccessibleRole::Application);
  EXPECT_EQ(root.name, "QUENDAL");
  EXPECT_EQ(root.key, "");
  EXPECT_THAT(names_below(tree, root), ElementsAre("CD-ROM Tarvolin"))
      << "the hidden box is not there";

  const AccessibleNode& window = at(tree, "Form1");
  EXPECT_EQ(window.role, AccessibleRole::Frame);
  // No picture (decoration), no page (a container only), no hidden button.
  EXPECT_THAT(names_below(tree, window),
              ElementsAre("Beenden", "Programm installieren", "Handbuch lesen"));
  for (const int child : window.children) {
    EXPECT_EQ(tree.node(child).role, AccessibleRole::PushButton);
    EXPECT_TRUE(tree.node(child).clickable);
  }
}

TEST_F(AccessibleTreeTest, AButtonSaysItsCaptionWithoutTheMarkItsTooltipAndItsShortcut) {
  const AccessibleTree tree(application);
  const AccessibleNode& quit = at(tree, "Form1/BitBtn15");
  EXPECT_EQ(quit.name, "Beenden");
  EXPECT_EQ(quit.shortcut, "Alt+B");
  EXPECT_EQ(quit.description, "");
  const AccessibleNode& install = at(tree, "Form1/BB_PRG_INST");
  EXPECT_EQ(install.name, "Programm installieren");
  EXPECT_EQ(install.description, "installieren Sie die Software");
  EXPECT_EQ(install.shortcut, "");
  EXPECT_EQ(install.control, form->BB_PRG_INST);
}

TEST_F(AccessibleTreeTest, StatesFollowTheActiveWindowAndItsFocus) {
  const AccessibleTree before(application);
  EXPECT_EQ(at(before, "Form1").states,
            (AccessibleStates{Enabled, Sensitive, Showing, Visible, Resizable}));
  EXPECT_EQ(at(before, "Form1/BB_PRG_INST").states,
            (AccessibleStates{Enabled, Sensitive, Showing, Visible, Focusable}));

  activate(*form, form->BB_PRG_INST);
  const AccessibleTree after(application);
  EXPECT_TRUE(at(after, "Form1").states.has(Active));
  EXPECT_TRUE(at(after, "Form1/BB_PRG_INST").states.has(Focused));
  EXPECT_FALSE(at(after, "Form1/BitBtn15").states.has(Focused));

  // A focus the backend still reports in a window that lost the keyboard
  // is no focus.
  form->activation_changed(false);
  EXPECT_FALSE(AccessibleTree(application).find("Form1/BB_PRG_INST")->states.has(Focused));
}

TEST_F(AccessibleTreeTest, TheAboutBoxIsAModalDialogWithThreeLabelsAndADefaultOk) {
  std::optional<AccessibleTree> shown;
  backend.input.push_back([&] {
    activate(*about, about->BitBtn1);
    shown.emplace(application);
    about->BitBtn1->click();
  });
  form->choose(menu().items.front());
  ASSERT_TRUE(shown);
  const AccessibleNode& box = at(*shown, "About");
  EXPECT_EQ(box.role, AccessibleRole::Dialog);
  EXPECT_EQ(box.name, "About");
  EXPECT_TRUE(box.states.has(Modal));
  EXPECT_TRUE(box.states.has(Active));
  EXPECT_FALSE(box.states.has(Resizable));
  EXPECT_THAT(names_below(*shown, box),
              ElementsAre("CD-Quendal 98", "Copyright 1998 Tarvolin Software GmbH",
                          "Internet: www.tarvolin.example", "OK"));
  for (const std::string_view label : {"About/Label1", "About/Label2", "About/Label3"}) {
    EXPECT_EQ(at(*shown, label).role, AccessibleRole::Label);
    EXPECT_FALSE(at(*shown, label).clickable);
  }
  const AccessibleNode& ok = at(*shown, "About/BitBtn1");
  EXPECT_EQ(ok.role, AccessibleRole::PushButton);
  EXPECT_EQ(ok.states,
            (AccessibleStates{Enabled, Sensitive, Showing, Visible, Focusable, Focused, Default}));
  EXPECT_EQ(AccessibleTree(application).find("About"), nullptr) << "closed again";
}

TEST_F(AccessibleTreeTest, TheContextMenuIsThereWhileItIsOpen) {
  form->menu_opened(menu());
  const AccessibleTree tree(application);
  const AccessibleNode& popup = at(tree, "Form1/PopupMenu1");
  EXPECT_EQ(popup.role, AccessibleRole::PopupMenu);
  EXPECT_EQ(&tree.node(popup.parent), tree.find("Form1"));
  EXPECT_THAT(names_below(tree, popup), ElementsAre("Info", "Ende")) << "no separator";
  const AccessibleNode& end = at(tree, "Form1/PopupMenu1/About1");
  EXPECT_EQ(end.role, AccessibleRole::MenuItem);
  EXPECT_EQ(end.shortcut, "E") << "in an open menu, the letter alone";
  EXPECT_TRUE(end.clickable);
  EXPECT_TRUE(end.states.has(Selectable));

  form->menu_closed();
  EXPECT_EQ(AccessibleTree(application).find("Form1/PopupMenu1"), nullptr);
}

TEST_F(AccessibleTreeTest, CaptionTextDropsTheMarksButKeepsADoubledAmpersand) {
  struct Case {
    std::string_view caption, text;
  };
  for (const Case& c : {Case{"&Beenden", "Beenden"}, Case{"Drucken && Senden", "Drucken & Senden"},
                        Case{"Ende&", "Ende&"}, Case{"", ""}, Case{"Ohne", "Ohne"}}) {
    EXPECT_EQ(ui::caption_text(c.caption), c.text) << c.caption;
  }
}

TEST_F(AccessibleTreeTest, ExtentsAreWhereTheBackendSaysTheControlsAre) {
  backend.screen_left = 100;
  backend.screen_top = 40;
  const AccessibleTree tree(application);
  EXPECT_EQ(ui::screen_extents(at(tree, "Form1")), (ui::Rect{100, 40, 385, 218}));
  EXPECT_EQ(ui::screen_extents(at(tree, "Form1/BitBtn15")), (ui::Rect{110, 210, 131, 36}));
  EXPECT_EQ(ui::screen_extents(tree.node(0)), ui::Rect{}) << "the application is nowhere";
}

TEST_F(AccessibleTreeTest, AClickDoesWhatAClickOnTheButtonDoes) {
  const AccessibleTree tree(application);
  EXPECT_TRUE(ui::click(at(tree, "Form1/BB_PRG_INST")));
  ASSERT_EQ(platform.executed.size(), 1u);
  EXPECT_EQ(platform.executed[0].file, "INST.EXE");
  EXPECT_FALSE(ui::click(tree.node(0))) << "the application has no click";
  EXPECT_FALSE(ui::click(at(tree, "Form1"))) << "nor has the window";
  EXPECT_TRUE(ui::click(at(tree, "Form1/BitBtn15")));
  EXPECT_TRUE(application.terminated());
}

TEST_F(AccessibleTreeTest, NoClickReachesTheMainWindowUnderTheModalBox) {
  bool clicked = true;
  backend.input.push_back([&] {
    const AccessibleTree tree(application);
    EXPECT_FALSE(ui::can_click(at(tree, "Form1/BB_PRG_INST")));
    clicked = ui::click(at(tree, "Form1/BB_PRG_INST"));
    EXPECT_TRUE(ui::click(at(tree, "About/BitBtn1")));
  });
  form->choose(menu().items.front());
  EXPECT_FALSE(clicked);
  EXPECT_TRUE(platform.executed.empty());
  EXPECT_FALSE(about->visible()) << "OK closed the box";
}

TEST_F(AccessibleTreeTest, AClickOnAMenuEntryPicksItFromTheOpenMenu) {
  form->menu_opened(menu());
  const AccessibleTree tree(application);
  EXPECT_FALSE(ui::can_click(at(tree, "Form1/BB_PRG_INST"))) << "the menu holds the input";
  EXPECT_TRUE(ui::click(at(tree, "Form1/PopupMenu1/About1")));
  EXPECT_EQ(form->open_menu(), nullptr);
  EXPECT_TRUE(application.terminated()) << "Ende ended the program";
  EXPECT_FALSE(ui::click(at(tree, "Form1/PopupMenu1/Info1"))) << "the menu is gone";
}

// --- what changed between two descriptions

class AccessibleChangesTest : public AccessibleTreeTest {
 protected:
  std::vector<AccessibleChange> since(const AccessibleTree& before) {
    return ui::changes_between(before, AccessibleTree(application));
  }
};

TEST_F(AccessibleChangesTest, FromNothingTheWindowAppearsThenActivatesThenTheFocus) {
  activate(*form, form->BitBtn15);
  EXPECT_THAT(since(AccessibleTree()),
              ElementsAre(AccessibleChange{.kind = Kind::ChildAdded, .key = "", .child = "Form1"},
                          AccessibleChange{.kind = Kind::Opened, .key = "Form1"},
                          AccessibleChange{.kind = Kind::Activated, .key = "Form1"},
                          AccessibleChange{.kind = Kind::StateChanged,
                                           .key = "Form1/BitBtn15",
                                           .state = Focused,
                                           .value = true}));
}

TEST_F(AccessibleChangesTest, TabMovesTheFocusFromOneButtonToTheNext) {
  activate(*form, form->BitBtn15);
  const AccessibleTree before(application);
  form->focus_changed(form->BB_PRG_INST);
  EXPECT_THAT(since(before), ElementsAre(AccessibleChange{.kind = Kind::StateChanged,
                                                          .key = "Form1/BitBtn15",
                                                          .state = Focused,
                                                          .value = false},
                                         AccessibleChange{.kind = Kind::StateChanged,
                                                          .key = "Form1/BB_PRG_INST",
                                                          .state = Focused,
                                                          .value = true}));
  EXPECT_THAT(since(AccessibleTree(application)), IsEmpty()) << "nothing changed since";
}

TEST_F(AccessibleChangesTest, TheAboutBoxComesAndGoes) {
  activate(*form, form->BitBtn15);
  const AccessibleTree before(application);
  std::vector<AccessibleChange> opening;
  std::vector<AccessibleChange> closing;
  backend.input.push_back([&] {
    form->activation_changed(false);
    form->focus_changed(nullptr);
    activate(*about, about->BitBtn1);
    opening = since(before);
    const AccessibleTree open(application);
    about->BitBtn1->click();
    activate(*form, form->BitBtn15);
    closing = since(open);
  });
  form->choose(menu().items.front());
  EXPECT_THAT(opening,
              ElementsAre(AccessibleChange{.kind = Kind::Deactivated, .key = "Form1"},
                          AccessibleChange{.kind = Kind::StateChanged,
                                           .key = "Form1/BitBtn15",
                                           .state = Focused,
                                           .value = false},
                          AccessibleChange{
                              .kind = Kind::ChildAdded, .key = "", .child = "About", .index = 1},
                          AccessibleChange{.kind = Kind::Opened, .key = "About"},
                          AccessibleChange{.kind = Kind::Activated, .key = "About"},
                          AccessibleChange{.kind = Kind::StateChanged,
                                           .key = "About/BitBtn1",
                                           .state = Focused,
                                           .value = true}));
  EXPECT_THAT(closing,
              ElementsAre(AccessibleChange{.kind = Kind::Deactivated, .key = "About"},
                          AccessibleChange{.kind = Kind::Closed, .key = "About"},
                          AccessibleChange{
                              .kind = Kind::ChildRemoved, .key = "", .child = "About", .index = 1},
                          AccessibleChange{.kind = Kind::Activated, .key = "Form1"},
                          AccessibleChange{.kind = Kind::StateChanged,
                                           .key = "Form1/BitBtn15",
                                           .state = Focused,
                                           .value = true}));
}

TEST_F(AccessibleChangesTest, TheContextMenuOpensAndClosesUnderTheWindow) {
  activate(*form, form->BitBtn15);
  const AccessibleTree before(application);
  form->menu_opened(menu());
  const AccessibleTree open(application);
  EXPECT_THAT(
      ui::changes_between(before, open),
      ElementsAre(
          AccessibleChange{
              .kind = Kind::ChildAdded, .key = "Form1", .child = "Form1/PopupMenu1", .index = 3},
          AccessibleChange{.kind = Kind::Opened, .key = "Form1/PopupMenu1"}));
  form->menu_closed();
  EXPECT_THAT(since(open),
              ElementsAre(AccessibleChange{.kind = Kind::Closed, .key = "Form1/PopupMenu1"},
                          AccessibleChange{.kind = Kind::ChildRemoved,
                                           .key = "Form1",
                                           .child = "Form1/PopupMenu1",
                                           .index = 3}));
}

TEST_F(AccessibleChangesTest, AButtonThatAppearsJoinsAtItsPlaceInTabOrder) {
  const AccessibleTree before(application);
  form->BB_NET_INST->set_visible(true);
  EXPECT_THAT(
      since(before),
      ElementsAre(AccessibleChange{
          .kind = Kind::ChildAdded, .key = "Form1", .child = "Form1/BB_NET_INST", .index = 2}));
  const AccessibleTree shown(application);
  form->BB_NET_INST->set_visible(false);
  EXPECT_THAT(
      since(shown),
      ElementsAre(AccessibleChange{
          .kind = Kind::ChildRemoved, .key = "Form1", .child = "Form1/BB_NET_INST", .index = 2}));
}

}  // namespace
