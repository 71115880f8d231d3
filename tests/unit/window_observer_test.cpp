// What the window model knows and tells for assistive technology: the
// focus, the active window, the open popup menu, where things are on the
// screen, and the observers told of each change; on the headless backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/about_box.h"
#include "app/main_form.h"
#include "support/recording_platform.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes every change it is told into a journal of its own.
class RecordingObserver final : public ui::WindowObserver {
 public:
  // Each entry is one line: the event's word, the form's name, then any detail, such as "focus
  // Form1 BB_PRG_INST"; tests clear it before the calls they check.
  std::vector<std::string> heard;

  void form_shown(ui::Form& form) override { note("shown", form); }
  void form_hidden(ui::Form& form) override { note("hidden", form); }
  // Control visibility is written with the control's name only, not its form's, and reads the
  // control's state at the moment it is told.
  void control_visibility_changed(ui::Control& control) override {
    heard.push_back(std::string(control.name()) + (control.visible() ? " visible" : " hidden"));
  }
  // A focus that moved to no control is written as "none".
  void focus_changed(ui::Form& form, ui::Control* focused) override {
    note("focus", form, focused ? focused->name() : "none");
  }
  void activation_changed(ui::Form& form, bool active) override {
    note(active ? "active" : "inactive", form);
  }
  void menu_opened(ui::Form& form, const ui::PopupMenu& menu) override {
    note("menu opened", form, menu.name);
  }
  void menu_closed(ui::Form& form, const ui::PopupMenu& menu) override {
    note("menu closed", form, menu.name);
  }

 private:
  // An empty detail adds nothing, so a line like "shown Form1" has no trailing space.
  void note(std::string_view what, const ui::Form& form, std::string_view detail = {}) {
    std::string line = std::string(what) + " " + std::string(form.props().name);
    if (!detail.empty()) line += " " + std::string(detail);
    heard.push_back(line);
  }
};

class WindowObserverTest : public ::testing::Test {
 protected:
  // The observer is added before the main form is created so the events of its first showing are
  // heard, which the first test checks; with only the manual present, the network and brochure
  // buttons end up hidden. The journal is cleared last so each test sees only the backend calls it
  // causes.
  WindowObserverTest() {
    platform.present = {"D:\\Handbuch.pdf"};
    application.add_observer(observer);
    form = &application.create_form<app::TForm1>(platform);
    about = &application.create_form<app::TAbout>();
    form->attach_about_box(*about);
    backend.journal.clear();
  }

  // Dereferenced without a check: the form is expected to own a popup menu of this name.
  const ui::PopupMenu& menu() const { return *form->find_menu("PopupMenu1"); }
  // Throws when no entry has the name, so a mistyped or renamed entry fails the test instead of
  // yielding a bogus reference.
  const ui::MenuItem& entry(std::string_view name) const {
    for (const ui::MenuItem& item : menu().items) {
      if (item.props.name == name) return item;
    }
    throw std::runtime_error("no such entry");
  }

  ui::headless::HeadlessBackend backend;
  testing_support::RecordingPlatform platform;
  ui::Application application{backend};
  RecordingObserver observer;
  app::TForm1* form = nullptr;
  app::TAbout* about = nullptr;
};

TEST_F(WindowObserverTest, ObserversHearTheMenuAppearWithItsButtonsAlreadyDecided) {
  // The buttons' visibility is settled in the show handler, before the
  // window appears; the window's showing is told last.
  EXPECT_THAT(observer.heard,
              ElementsAre("BB_NET_INST hidden", "BB_PROSPEKT hidden", "shown Form1"));
}

TEST_F(WindowObserverTest, FocusAndActivationAreWhatTheBackendLastReported) {
  // Cleared so the events from construction do not count here.
  observer.heard.clear();
  form->activation_changed(true);
  form->focus_changed(form->BB_PRG_INST);
  form->focus_changed(form->BB_PRG_INST);  // no change: nothing told
  EXPECT_TRUE(form->active());
  EXPECT_EQ(form->focused_control(), form->BB_PRG_INST);
  EXPECT_THAT(observer.heard, ElementsAre("active Form1", "focus Form1 BB_PRG_INST"));
}

TEST_F(WindowObserverTest, AHiddenFormIsNeitherActiveNorFocused) {
  // The queued input is run while the About box is up: it becomes active and focused, then its
  // button closes it. Once hidden, the box must report neither activity nor a focused control.
  backend.input.push_back([&] {
    about->activation_changed(true);
    about->focus_changed(about->BitBtn1);
    about->BitBtn1->click();
  });
  form->choose(entry("Info1"));
  EXPECT_FALSE(about->visible());
  EXPECT_FALSE(about->active());
  EXPECT_EQ(about->focused_control(), nullptr);
}

TEST_F(WindowObserverTest, TheAboutBoxIsToldShownAndHidden) {
  observer.heard.clear();
  backend.input.push_back([&] { about->BitBtn1->click(); });
  form->choose(entry("Info1"));
  EXPECT_THAT(observer.heard, ElementsAre("shown About", "hidden About"));
}

// The main form refuses input while the modal About box is up and again while its popup is open,
// and takes input again once each closes.
TEST_F(WindowObserverTest, AFormTakesNoInputWhileAnotherIsModalOrAMenuIsOpen) {
  EXPECT_TRUE(form->takes_input());
  bool main_took_input = true;
  bool box_took_input = false;
  backend.input.push_back([&] {
    main_took_input = form->takes_input();
    box_took_input = about->takes_input();
    about->BitBtn1->click();
  });
  form->choose(entry("Info1"));
  EXPECT_FALSE(main_took_input);
  EXPECT_TRUE(box_took_input);
  EXPECT_TRUE(form->takes_input());

  form->menu_opened(menu());
  EXPECT_FALSE(form->takes_input());
  form->menu_closed();
  EXPECT_TRUE(form->takes_input());
}

TEST_F(WindowObserverTest, TheOpenMenuIsKnownUntilItCloses) {
  observer.heard.clear();
  form->menu_opened(menu());
  EXPECT_EQ(form->open_menu(), &menu());
  EXPECT_EQ(form->menu_closed(), nullptr) << "nothing was picked through the model";
  EXPECT_EQ(form->open_menu(), nullptr);
  EXPECT_THAT(observer.heard,
              ElementsAre("menu opened Form1 PopupMenu1", "menu closed Form1 PopupMenu1"));
}

// A pick closes the menu through the backend, which then chooses the entry
// as if it had been clicked: "Info" shows the About box.
TEST_F(WindowObserverTest, PickingAnEntryClosesTheMenuAndThenRunsIt) {
  // The journal shows the order: the menu closes first, then the About box is realised and shown
  // modally, and the main form is disabled for the box's lifetime and enabled again before the box
  // hides.
  form->menu_opened(menu());
  backend.input.push_back([&] { about->BitBtn1->click(); });
  EXPECT_TRUE(form->pick(entry("Info1")));
  EXPECT_EQ(form->open_menu(), nullptr);
  EXPECT_THAT(backend.journal,
              ElementsAre("close_menu Form1", "realise About", "show_modal About",
                          "bring_to_front About", "disable Form1", "enable Form1", "hide About"));
}

TEST_F(WindowObserverTest, PickingEndeEndsTheProgram) {
  // Picking the entry named About1 terminates the application.
  form->menu_opened(menu());
  EXPECT_TRUE(form->pick(entry("About1")));
  EXPECT_TRUE(application.terminated());
}

// Three refused picks: with no menu open, a separator, and an item that is not in the menu. None
// of them reaches the backend, and the open menu stays open.
TEST_F(WindowObserverTest, NothingIsPickedFromAMenuThatIsNotOpenNorASeparator) {
  EXPECT_FALSE(form->pick(entry("Info1")));
  form->menu_opened(menu());
  EXPECT_FALSE(form->pick(entry("N1")));
  const ui::MenuItem stranger{{.name = "Other", .caption = "Other"}, {}};
  EXPECT_FALSE(form->pick(stranger));
  EXPECT_THAT(backend.journal, IsEmpty());
  EXPECT_EQ(form->open_menu(), &menu());
}

// A control's screen place is the form's origin plus its design bounds, e.g. BB_PRG_INST at 300 +
// 20, 250 + 10. Image1 fills the whole client area. Hidden controls and forms not shown give an
// empty rectangle.
TEST_F(WindowObserverTest, ScreenPlacesComeFromTheBackend) {
  backend.screen_left = 300;
  backend.screen_top = 250;
  EXPECT_EQ(form->screen_rect(), (ui::Rect{300, 250, 385, 218}));
  EXPECT_EQ(form->screen_rect(*form->BB_PRG_INST), (ui::Rect{320, 260, 346, 56}));
  EXPECT_EQ(form->screen_rect(*form->Image1), (ui::Rect{300, 250, 385, 218}));
  EXPECT_EQ(form->screen_rect(*form->BB_NET_INST), ui::Rect{}) << "hidden: nowhere";
  EXPECT_EQ(about->screen_rect(), ui::Rect{}) << "not shown: nowhere";

  backend.menu_rect = {400, 300, 60, 60};
  EXPECT_EQ(form->menu_screen_rect(), ui::Rect{}) << "no menu open";
  form->menu_opened(menu());
  EXPECT_EQ(form->menu_screen_rect(), (ui::Rect{400, 300, 60, 60}));
  // The entry spans the menu's width and sits 40 below its top, 20 high: 300 + 40 = 340.
  EXPECT_EQ(form->screen_rect(entry("About1")), (ui::Rect{400, 340, 60, 20}));
}

// Changes still happen after removal; only this observer stops hearing them.
TEST_F(WindowObserverTest, AnObserverThatLeftHearsNothingMore) {
  application.remove_observer(observer);
  observer.heard.clear();
  form->activation_changed(true);
  EXPECT_THAT(observer.heard, IsEmpty());
}

}  // namespace
