// The windows as assistive technology sees them, described from the window
// model on the headless backend: what is there, what it is called, its
// states and its one action.
#include "ui/accessible_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/accessible_menu.h"

namespace {

using ::testing::ElementsAre;
using ui::AccessibleNode;
using ui::AccessibleRole;
using ui::AccessibleState;
using ui::AccessibleStates;
using ui::AccessibleTree;
using enum AccessibleState;
using testing_support::AccessibleTreeTest;

// The root is node 0, with role Application and empty key; before the About box is shown it has
// exactly one child, the main window.
TEST_F(AccessibleTreeTest, TheApplicationHoldsTheMainWindowWithItsVisibleButtonsInTabOrder) {
  const AccessibleTree tree(application);
  const AccessibleNode& root = tree.node(0);
  EXPECT_EQ(root.role, AccessibleRole::Application);
  EXPECT_EQ(root.name, "QUENDAL");
  EXPECT_EQ(root.key, "");
  EXPECT_THAT(names_below(tree, root), ElementsAre("CD-ROM Tarvolin"))
      << "the hidden box is not there";

  // Keys are control names joined by '/', starting with the window's name; the window's own key is
  // its bare name.
  const AccessibleNode& window = at(tree, "Form1");
  EXPECT_EQ(window.role, AccessibleRole::Frame);
  // No picture (decoration), no page (a container only), no hidden button.
  EXPECT_THAT(names_below(tree, window),
              ElementsAre("Beenden", "Programm installieren", "Handbuch lesen"));
  // Every node left under the window is a clickable push button, so the picture and the page are
  // left out of the tree rather than given some other role.
  for (const int child : window.children) {
    EXPECT_EQ(tree.node(child).role, AccessibleRole::PushButton);
    EXPECT_TRUE(tree.node(child).clickable);
  }
}

// The name is the caption with its '&' mark removed; the marked letter becomes the shortcut
// "Alt+B", and a tooltip, where the control has one, becomes the description.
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
  // The node keeps a pointer to the live control, which is how click and screen_extents reach the
  // window model from a snapshot.
  EXPECT_EQ(install.control, form->BB_PRG_INST);
}

// Before any activation neither Active nor Focused appears: these states follow what the backend
// reports, not defaults.
TEST_F(AccessibleTreeTest, StatesFollowTheActiveWindowAndItsFocus) {
  const AccessibleTree before(application);
  EXPECT_EQ(at(before, "Form1").states,
            (AccessibleStates{Enabled, Sensitive, Showing, Visible, Resizable}));
  EXPECT_EQ(at(before, "Form1/BB_PRG_INST").states,
            (AccessibleStates{Enabled, Sensitive, Showing, Visible, Focusable}));

  // activate makes the window active and moves the focus to the given button, so the next snapshot
  // carries both states.
  activate(*form, form->BB_PRG_INST);
  const AccessibleTree after(application);
  EXPECT_TRUE(at(after, "Form1").states.has(Active));
  EXPECT_TRUE(at(after, "Form1/BB_PRG_INST").states.has(Focused));
  EXPECT_FALSE(at(after, "Form1/BitBtn15").states.has(Focused));

  // A focus the backend still reports in a window that lost the keyboard
  // is no focus.
  form->activation_changed(false);
  // find returns a pointer, null for an unknown key; here the node must exist, only its Focused
  // state is gone.
  EXPECT_FALSE(AccessibleTree(application).find("Form1/BB_PRG_INST")->states.has(Focused));
}

// As in the changes test, the modal box exists only while form->choose runs its loop, so the
// snapshot is taken inside the queued callback and kept in an optional.
TEST_F(AccessibleTreeTest, TheAboutBoxIsAModalDialogWithThreeLabelsAndADefaultOk) {
  std::optional<AccessibleTree> shown;
  backend.input.push_back([&] {
    activate(*about, about->BitBtn1);
    shown.emplace(application);
    // Clicking OK ends the loop, so every snapshot taken after choose returns lacks the box.
    about->BitBtn1->click();
  });
  form->choose(menu().items.front());
  // ASSERT rather than EXPECT, since dereferencing an empty optional below would be undefined.
  ASSERT_TRUE(shown);
  const AccessibleNode& box = at(*shown, "About");
  EXPECT_EQ(box.role, AccessibleRole::Dialog);
  EXPECT_EQ(box.name, "About");
  // Modal without Resizable tells the box apart from the main window, which has Resizable and no
  // Modal.
  EXPECT_TRUE(box.states.has(Modal));
  EXPECT_TRUE(box.states.has(Active));
  EXPECT_FALSE(box.states.has(Resizable));
  // Unlike the main window, labels appear here as well as the button, in order.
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
  // A separator gives no node, so two items remain.
  EXPECT_THAT(names_below(tree, popup), ElementsAre("Info", "Ende")) << "no separator";
  // The key comes from the item's control name, About1, while its name comes from its caption.
  const AccessibleNode& end = at(tree, "Form1/PopupMenu1/About1");
  EXPECT_EQ(end.role, AccessibleRole::MenuItem);
  // Inside an open menu the shortcut is the bare letter, without the Alt+ prefix a button's
  // shortcut has.
  EXPECT_EQ(end.shortcut, "E") << "in an open menu, the letter alone";
  EXPECT_TRUE(end.clickable);
  EXPECT_TRUE(end.states.has(Selectable));

  form->menu_closed();
  EXPECT_EQ(AccessibleTree(application).find("Form1/PopupMenu1"), nullptr);
}

// caption_text drops a single '&', turns "&&" into one literal '&', and keeps a lone trailing '&'
// that marks no letter.
TEST_F(AccessibleTreeTest, CaptionTextDropsTheMarksButKeepsADoubledAmpersand) {
  struct Case {
    std::string_view caption, text;
  };
  for (const Case& c : {Case{"&Beenden", "Beenden"}, Case{"Drucken && Senden", "Drucken & Senden"},
                        Case{"Ende&", "Ende&"}, Case{"", ""}, Case{"Ohne", "Ohne"}}) {
    EXPECT_EQ(ui::caption_text(c.caption), c.text) << c.caption;
  }
}

// screen_extents adds the backend's screen origin to the control's position: with origin 100,40
// the window starts there at its size of 385 by 218, and the button lies 10 right and 170 down
// inside it.
TEST_F(AccessibleTreeTest, ExtentsAreWhereTheBackendSaysTheControlsAre) {
  backend.screen_left = 100;
  backend.screen_top = 40;
  const AccessibleTree tree(application);
  EXPECT_EQ(ui::screen_extents(at(tree, "Form1")), (ui::Rect{100, 40, 385, 218}));
  EXPECT_EQ(ui::screen_extents(at(tree, "Form1/BitBtn15")), (ui::Rect{110, 210, 131, 36}));
  // The root has no control, so its extents are the empty Rect.
  EXPECT_EQ(ui::screen_extents(tree.node(0)), ui::Rect{}) << "the application is nowhere";
}

// click runs the control's own click: the install button makes the platform execute INST.EXE, and
// the quit button terminates the application; nodes without an action return false.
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
  // Starts true, so the final check fails unless click really returned false.
  bool clicked = true;
  backend.input.push_back([&] {
    const AccessibleTree tree(application);
    // While the modal box is up, can_click is false for the main window and click refuses instead
    // of reaching the control, so nothing is executed.
    EXPECT_FALSE(ui::can_click(at(tree, "Form1/BB_PRG_INST")));
    clicked = ui::click(at(tree, "Form1/BB_PRG_INST"));
    // OK still works; its click ends the modal loop and lets choose return.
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
  // An open menu holds the input too, so the window's buttons cannot be clicked, but its items
  // can.
  EXPECT_FALSE(ui::can_click(at(tree, "Form1/BB_PRG_INST"))) << "the menu holds the input";
  EXPECT_TRUE(ui::click(at(tree, "Form1/PopupMenu1/About1")));
  EXPECT_EQ(form->open_menu(), nullptr);
  EXPECT_TRUE(application.terminated()) << "Ende ended the program";
  // The old snapshot still has the Info1 node, but its click fails because the menu it belongs to
  // is no longer open.
  EXPECT_FALSE(ui::click(at(tree, "Form1/PopupMenu1/Info1"))) << "the menu is gone";
}

}  // namespace
