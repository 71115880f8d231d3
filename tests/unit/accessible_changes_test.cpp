// What changed between two descriptions of the windows: the events a
// screen reader follows, in the order it needs them.
#include "ui/accessible_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/accessible_menu.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::AccessibleChange;
using ui::AccessibleState;
using ui::AccessibleTree;
using Kind = AccessibleChange::Kind;
using enum AccessibleState;
using testing_support::AccessibleTreeTest;

// Fixture adding one helper to the shared tree fixture, so each test can compare a saved snapshot
// with the application as it is now.
class AccessibleChangesTest : public AccessibleTreeTest {
 protected:
  // Builds a new AccessibleTree from the live application and diffs the earlier snapshot against
  // it; the tests pin the exact order of the returned changes with ElementsAre, so any reordering
  // inside changes_between shows up here.
  std::vector<AccessibleChange> since(const AccessibleTree& before) {
    return ui::changes_between(before, AccessibleTree(application));
  }
};

// Parent-side events come first: the root (key "") gains the window, then the window opens, then
// it activates, and only then does the button report Focused, so focus is never announced inside a
// window not yet known.
TEST_F(AccessibleChangesTest, FromNothingTheWindowAppearsThenActivatesThenTheFocus) {
  activate(*form, form->BitBtn15);
  // A default-constructed AccessibleTree is the empty snapshot, so every node of the live tree
  // counts as new.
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
  // Only the focus moves and the window stays active, so the diff holds two state changes, the old
  // button losing Focused before the new one gains it.
  form->focus_changed(form->BB_PRG_INST);
  EXPECT_THAT(since(before), ElementsAre(AccessibleChange{.kind = Kind::StateChanged,
                                                          .key = "Form1/BitBtn15",
                                                          .state = Focused,
                                                          .value = false},
                                         AccessibleChange{.kind = Kind::StateChanged,
                                                          .key = "Form1/BB_PRG_INST",
                                                          .state = Focused,
                                                          .value = true}));
  // Two snapshots of the same unchanged state must compare equal node by node and give no change
  // at all.
  EXPECT_THAT(since(AccessibleTree(application)), IsEmpty()) << "nothing changed since";
}

TEST_F(AccessibleChangesTest, TheAboutBoxComesAndGoes) {
  activate(*form, form->BitBtn15);
  const AccessibleTree before(application);
  std::vector<AccessibleChange> opening;
  std::vector<AccessibleChange> closing;
  // The About box is modal: form->choose runs it inside a loop that takes its input from
  // backend.input, so the whole open-and-close sequence is queued as a callback rather than run
  // after choose returns.
  backend.input.push_back([&] {
    // Mirrors a real switch of windows: the main window loses activation and focus before the box
    // gets them, which puts Deactivated and the focus loss ahead of the box's ChildAdded in the
    // expected list.
    form->activation_changed(false);
    form->focus_changed(nullptr);
    activate(*about, about->BitBtn1);
    // Taken while the box is still shown, against the snapshot from before the menu was used.
    opening = since(before);
    const AccessibleTree open(application);
    // Clicking OK ends the modal loop; reactivating the main window by hand then gives closing the
    // focus returning as well as the box going away.
    about->BitBtn1->click();
    activate(*form, form->BitBtn15);
    closing = since(open);
  });
  // The first menu entry opens the About box; both vectors are filled only once the queued
  // callback has run inside this call.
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
  // The mirror of opening: the box deactivates and closes before it is removed from index 1, and
  // the window reactivates before its button regains Focused.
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
  // The popup is added under the window, not the root, at index 3: after the three visible buttons
  // the window already has.
  EXPECT_THAT(
      ui::changes_between(before, open),
      ElementsAre(
          AccessibleChange{
              .kind = Kind::ChildAdded, .key = "Form1", .child = "Form1/PopupMenu1", .index = 3},
          AccessibleChange{.kind = Kind::Opened, .key = "Form1/PopupMenu1"}));
  form->menu_closed();
  // On closing, Closed comes before ChildRemoved, the reverse of ChildAdded then Opened on
  // opening.
  EXPECT_THAT(since(open),
              ElementsAre(AccessibleChange{.kind = Kind::Closed, .key = "Form1/PopupMenu1"},
                          AccessibleChange{.kind = Kind::ChildRemoved,
                                           .key = "Form1",
                                           .child = "Form1/PopupMenu1",
                                           .index = 3}));
}

// A shown button is inserted at its tab-order position, index 2, after the first two visible
// buttons rather than at the end.
TEST_F(AccessibleChangesTest, AButtonThatAppearsJoinsAtItsPlaceInTabOrder) {
  const AccessibleTree before(application);
  form->BB_NET_INST->set_visible(true);
  EXPECT_THAT(
      since(before),
      ElementsAre(AccessibleChange{
          .kind = Kind::ChildAdded, .key = "Form1", .child = "Form1/BB_NET_INST", .index = 2}));
  const AccessibleTree shown(application);
  form->BB_NET_INST->set_visible(false);
  // Hiding it removes it at the same index it held in the earlier snapshot.
  EXPECT_THAT(
      since(shown),
      ElementsAre(AccessibleChange{
          .kind = Kind::ChildRemoved, .key = "Form1", .child = "Form1/BB_NET_INST", .index = 2}));
}

}  // namespace
