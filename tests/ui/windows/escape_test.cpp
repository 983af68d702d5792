// Escape in every dialog that closes with it: an open drop-down list or
// context menu takes the key and closes alone, the dialog and what was
// typed into it stay; only then does Escape click the dialog's Cancel (or
// Close) button, whichever control has the focus. The same checks run on
// the X server (named OnX*: there the open popup has the keyboard, as on a
// desktop) and offscreen. Return in the dialogs' frames, and on each of
// their push buttons, is tried on the X server, under the theme of a GNOME
// desktop and under Qt's own.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string_view>

#include "project/event_commands.h"
#include "project/gui_core.h"
#include "project/list_models.h"
#include "project/model.h"
#include "project/store_property_exchange.h"
#include "support/fake_flash_host.h"
#include "support/find_control.h"
#include "support/main_gui_fixture.h"
#include "support/wait_and_files.h"
#include "ui/common/dialog_support.h"
#include "ui/dialogs/colour_picker.h"
#include "ui/dialogs/event_dialog.h"
#include "ui/dialogs/event_list_display_dialog.h"
#include "ui/dialogs/filter_dialog.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/preview_options_dialog.h"
#include "ui/dialogs/project_dialog.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/dialogs/store_dialog.h"
#include "ui/dialogs/text_effect_dialog.h"
#include "ui/dialogs/version_dialog.h"

namespace tesmiro::testing {
namespace {

using Held = std::unique_ptr<QWidget>;

// A dialog as the user meets it: how it opens over the main window (called
// again after it closed; a dialog the test holds goes into `held`), the button
// Escape stands for, a box to type into (empty: it has none; typing "72"
// there may bring up its completer) and the drop-down lists it shows.
struct DialogCase {
  const char* name;
  std::function<QWidget*(gui::MainGUI& main, Held& held)> open;
  const char* button;
  const char* input;
  std::vector<const char*> lists;
  bool completes = false;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

class EscapeInDialogs : public MainGuiTest, public ::testing::WithParamInterface<DialogCase> {
 protected:
  void SetUp() override { start(); }

  ~EscapeInDialogs() override {
    gui::EventDialog::UnloadInstance();
    Settle();
  }

  // The dialog shown, active and counting its button's clicks.
  QWidget* open() {
    clicks = 0;
    QWidget* d = GetParam().open(window(), held);
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    if (!d->isVisible()) d->show();
    ActivateWindow(*d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(d, 30000));
    dialog = d;
    // A tool window is shown again, not made anew: its count starts afresh.
    QObject::disconnect(counting);
    counting = QObject::connect(Control<QAbstractButton>(d, GetParam().button), &QAbstractButton::clicked, d,
                                [this] { ++clicks; });
    return d;
  }

  bool closed() const { return !dialog || !dialog->isVisible(); }

  // Escape as the window system hands it over: to the window that has the
  // keyboard, through the shortcut map, then to the focused control.
  static void PressEscape() {
    QWindow* keyboard = QGuiApplication::focusWindow();
    ASSERT_NE(keyboard, nullptr);
    QTest::keyClick(keyboard, Qt::Key_Escape);
    Settle();
  }

  // Waits until the popup is shown and has the keyboard.
  static QWidget* WaitForPopup() {
    QWidget* popup = nullptr;
    const bool shown = WaitUntil(
        [&] {
          popup = QApplication::activePopupWidget();
          return popup && popup->isVisible() && QGuiApplication::focusWindow() == popup->windowHandle();
        });
    return shown ? popup : nullptr;
  }

  // Escape with the popup open closes the popup alone.
  void expectEscapeClosesOnly(QWidget* shown, const std::string& what, const QString& typed) {
    SCOPED_TRACE(what);
    ASSERT_NE(shown, nullptr) << "no popup came up";
    // A context menu deletes itself once closed.
    const QPointer<QWidget> popup = shown;
    PressEscape();
    EXPECT_TRUE(!popup || !popup->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(clicks, 0);
    ASSERT_FALSE(closed());
    if (*GetParam().input) {
      EXPECT_EQ(TextOf(Control<QWidget>(dialog, GetParam().input)).toStdString(), typed.toStdString());
    }
    // The keyboard is the dialog's again. (The offscreen platform does not
    // always hand it back when a popup that had it goes; a desktop does.)
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) ActivateWindow(*dialog);
    EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
  }

  Held held;
  FakeFlashHosts hosts;
  QPointer<QWidget> dialog;
  QMetaObject::Connection counting;
  int clicks = 0;
};

// A modal dialog the test holds, shown as modal as ExecModal shows it,
// without entering its loop.
template <class D, class... Args>
QWidget* Hold(Held& held, Args&&... args) {
  held = std::make_unique<D>(std::forward<Args>(args)...);
  held->setWindowModality(Qt::ApplicationModal);
  return held.get();
}

TEST_P(EscapeInDialogs, ClosesAnOpenListOrMenuFirstThenTheDialogThroughItsButton) {
  QWidget* d = open();
  ASSERT_NE(d, nullptr);
  QString typed;
  if (*GetParam().input) {
    QWidget* box = Control<QWidget>(d, GetParam().input);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("72"));
    typed = TextOf(box);
    ASSERT_EQ(typed.toStdString(), "72");
    if (GetParam().completes) {
      expectEscapeClosesOnly(WaitForPopup(), "completer", typed);
      if (HasFatalFailure()) return;
    }
  }
  for (const char* name : GetParam().lists) {
    auto* list = Control<QComboBox>(d, name);
    ASSERT_TRUE(list->isVisible()) << name;
    const int chosen = list->currentIndex();
    list->setFocus();
    list->showPopup();
    expectEscapeClosesOnly(WaitForPopup(), name, typed);
    if (HasFatalFailure()) return;
    EXPECT_EQ(list->currentIndex(), chosen) << name;
    EXPECT_EQ(QApplication::focusWidget(), list) << name;
  }
  if (*GetParam().input) {
    QWidget* box = Control<QWidget>(d, GetParam().input);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(
        qobject_cast<QAbstractScrollArea*>(box) ? static_cast<QAbstractScrollArea*>(box)->viewport() : box, &menu);
    QWidget* popup = WaitForPopup();
    EXPECT_NE(qobject_cast<QMenu*>(popup), nullptr);
    expectEscapeClosesOnly(popup, "context menu", typed);
    if (HasFatalFailure()) return;
  }
  // A disabled button does nothing, nor does Escape.
  auto* button = Control<QAbstractButton>(d, GetParam().button);
  button->setEnabled(false);
  PressEscape();
  EXPECT_FALSE(closed());
  button->setEnabled(true);
  PressEscape();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(closed());
}

TEST_P(EscapeInDialogs, ClicksTheButtonWhicheverControlHasTheFocus) {
  // One control of each kind that takes the focus.
  std::vector<QString> names;
  std::set<QString> kinds;
  QWidget* d = open();
  ASSERT_NE(d, nullptr);
  for (QWidget* w : d->findChildren<QWidget*>()) {
    // The parts Qt makes inside a control (a list's viewport, a spin box's
    // editor) have no name or one of Qt's own.
    const QString name = w->objectName();
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || name.isEmpty() ||
        name.startsWith(QLatin1String("qt_")) ||
        !kinds.insert(QString::fromLatin1(w->metaObject()->className())).second)
      continue;
    names.push_back(name);
  }
  EXPECT_GE(names.size(), 2u);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    if (closed()) d = open();
    ASSERT_NE(d, nullptr);
    auto* control = Control<QWidget>(d, name.toUtf8().constData());
    control->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == control; }));
    PressEscape();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(closed());
    Settle();
  }
}

// Return in a text box inside a frame presses the dialog's default button,
// under GNOME's theme (tests named OnXGnome*), whose keys press buttons as
// GTK's do, as under Qt's own; the event dialog, which has none, gives
// Return no meaning, and the text of a text material takes it as a new
// line. A focused check box keeps the theme's way: GNOME's presses it, Qt's
// leaves Return to the dialog.
class ReturnInDialogs : public EscapeInDialogs {
 protected:
  // The dialog's shown controls of kind W inside a frame, by name.
  template <class W>
  static std::vector<QString> Framed(QWidget* d) {
    std::vector<QString> names;
    for (W* w : d->findChildren<W*>()) {
      bool framed = false;
      for (QWidget* up = w->parentWidget(); up != d && !framed; up = up->parentWidget())
        framed = qobject_cast<QGroupBox*>(up) != nullptr;
      if (framed && w->isVisible() && w->isEnabled() && !w->objectName().startsWith(QLatin1String("qt_")))
        names.push_back(w->objectName());
    }
    return names;
  }

  // Return typed into the control, as the window system hands it over;
  // the buttons it pressed, by name.
  std::string pressReturnIn(const QString& name) {
    if (closed()) open();
    QStringList pressed;
    if (HasFatalFailure()) return {};
    // A window a button opened may have taken the keyboard.
    if (QApplication::activeWindow() != dialog) {
      ActivateWindow(*dialog);
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 30000));
    }
    const QObject listening;  // the connections' lifetime
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      QObject::connect(button, &QAbstractButton::clicked, &listening,
                       [&pressed, button] { pressed << button->objectName(); });
    auto* control = Control<QWidget>(dialog, name.toUtf8().constData());
    control->setFocus();
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == control; })) << name.toStdString();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    Settle();
    return pressed.join(' ').toStdString();
  }
};

TEST_P(ReturnInDialogs, ATextBoxInAFramePressesTheDefaultButton) {
  // The theme the test's name asks for is the one in force.
  const bool gnome =
      std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()).starts_with("OnXGnome/");
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout),
            gnome ? QDialogButtonBox::GnomeLayout : QDialogButtonBox::WinLayout);
  QWidget* d = open();
  ASSERT_NE(d, nullptr);
  std::string defaultButton;
  for (QPushButton* button : d->findChildren<QPushButton*>())
    if (button->isDefault() && button->isEnabled()) defaultButton = button->objectName().toStdString();
  const std::vector<QString> boxes = Framed<QLineEdit>(d), checks = Framed<QCheckBox>(d);
  ASSERT_FALSE(boxes.empty());
  for (const QString& box : boxes) {
    EXPECT_EQ(pressReturnIn(box), defaultButton) << box.toStdString();
    EXPECT_TRUE(!defaultButton.empty() || !closed()) << box.toStdString();
  }
  if (!checks.empty() && !defaultButton.empty()) {
    if (closed()) open();
    auto* check = Control<QCheckBox>(dialog, checks.front().toUtf8().constData());
    const Qt::CheckState before = check->checkState();
    EXPECT_EQ(pressReturnIn(checks.front()), gnome ? "" : defaultButton) << checks.front().toStdString();
    EXPECT_EQ(check->checkState() != before, gnome) << checks.front().toStdString();
  }
  if (closed()) open();
  ASSERT_FALSE(closed());
  if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textEdit"))) {
    EXPECT_EQ(pressReturnIn(text->objectName()), "");
    EXPECT_FALSE(closed());
    EXPECT_TRUE(text->toPlainText().contains(QLatin1Char('\n')));
  }
}

FilterState TransformOn() {
  FilterState s;
  s.colorTransform = -1;
  return s;
}

FilterState EveryFilterOn() {
  FilterState s;
  s.colorTransform = s.dropShadow = s.blur = s.glow = s.bevel = s.colorMatrix = -1;
  return s;
}

// No dialog of the program completes what is typed; the helper they all
// close with must still leave an open completer to close alone.
QWidget* DialogWithACompleter(Held& held) {
  auto d = std::make_unique<QDialog>();
  d->setWindowModality(Qt::ApplicationModal);
  auto* box = new QLineEdit(d.get());
  box->setObjectName(QStringLiteral("nameBox"));
  box->setCompleter(new QCompleter(QStringList{QStringLiteral("720"), QStringLiteral("72px")}, box));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), d.get());
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->move(0, 40);
  QObject::connect(cancel, &QPushButton::clicked, d.get(), &QDialog::reject);
  gui::RouteEscapeTo(d.get(), cancel);
  held = std::move(d);
  return held.get();
}

// The properties of the one material, of kind `key` (with its text), in
// the dialog of file properties.
std::function<QWidget*(gui::MainGUI&, Held&)> StoreDialogFor(const char* key, const char* text = "") {
  return [key, text](gui::MainGUI&, Held& held) -> QWidget* {
    if (GUICore::State().store.empty()) SelectOnlyItem(AddMaterialAtEnd(key, text));
    StoreProperty::Fields f;
    if (!StoreProperty::FillFields(f, {"IPAGothic", "IPAPGothic"})) return nullptr;
    auto* d = static_cast<gui::StoreDialog*>(Hold<gui::StoreDialog>(held));
    d->load(f);
    return d;
  };
}

// The event dialog on the one event, selected alone, that `make` makes
// (with its material).
std::function<QWidget*(gui::MainGUI&, Held&)> EventDialogOn(std::function<EventRecord()> make) {
  return [make](gui::MainGUI& main, Held&) -> QWidget* {
    if (GUICore::State().events.empty()) {
      GUICore::State().events.push_back(make());
      EventListModule::LoadRows();
      EventListModule::Current().rows[0].selected = -1;
      EventListModule::Current().selCount = 1;
      EventListModule::Current().currentRow = 0;
    }
    main.ListEventProperty();
    Settle();
    return gui::EventDialog::instance();
  };
}

// An event of a material of that kind, key and file.
std::function<QWidget*(gui::MainGUI&, Held&)> EventDialogFor(StoreItemKind kind, const char* key, const char* path) {
  return EventDialogOn([kind, key, path] {
    EventRecord e = NewEventFor(kind);
    e.itemId = AddMaterialAtEnd(key, path);
    return e;
  });
}

// A modal dialog of the program, made over the main window, that closes
// with its cancelButton.
template <class D>
DialogCase Modal(const char* name, const char* input, std::vector<const char*> lists = {}) {
  return {name, [](gui::MainGUI& main, Held& held) { return Hold<D>(held, &main); }, "cancelButton", input,
          std::move(lists)};
}

const std::vector<DialogCase>& Dialogs() {
  static const std::vector<DialogCase> cases = {
      {"StoreDialogForAText",
       StoreDialogFor("txt", "abc"),
       "cancelButton",
       "textEdit",
       {"fontList", "alignmentList"}},
      Modal<gui::TextEffectDialog>("TextEffectDialog", "frameCountBoxes_0",
                                   {"orderLists_0", "orderLists_1", "templateLists_0", "templateLists_1"}),
      Modal<gui::ProjectDialog>("ProjectDialog", "stageWidthBox", {"swfVersionList"}),
      Modal<gui::PreviewOptionDialog>("PreviewOptionDialog", "playerProgramBox", {"selectedPlayerList"}),
      {"EventDialog", EventDialogFor(StoreItemKind::Sound, "wav", "/m.wav"), "closeButton", "volumeBoxes_0",
       {"soundModeList"}},
      {"SearchDialog",
       [](gui::MainGUI& main, Held&) -> QWidget* { return gui::SearchDialog::instance(&main); },
       "cancelButton",
       "searchTextBox",
       {}},
      Modal<gui::ImportDialog>("ImportDialog", "spriteNameBox"),
      Modal<gui::OptionDialog>("OptionDialog", "wheelRowsBox"),
      {"FilterDialog",
       [](gui::MainGUI& main, Held& held) { return Hold<gui::FilterDialog>(held, TransformOn(), 8, &main); },
       "cancelButton",
       "offsetBoxes_0",
       {}},
      Modal<gui::ColorDialog>("ColorDialog", "hexBox"),
      Modal<gui::EventColorDialog>("EventColorDialog", ""),
      {"DialogWithACompleter",
       [](gui::MainGUI&, Held& held) { return DialogWithACompleter(held); },
       "cancelButton",
       "nameBox",
       {},
       true},
  };
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; }

// The dialog of the case, brought by `prepare` to show more of its
// controls once it is open.
DialogCase Prepared(DialogCase c, const std::function<void(QWidget*)>& prepare) {
  c.open = [open = c.open, prepare](gui::MainGUI& main, Held& held) {
    QWidget* d = open(main, held);
    if (d) prepare(d);
    return d;
  };
  return c;
}

// A dialog of Dialogs(), then brought by `prepare` to show the text boxes
// in its frames.
DialogCase Prepared(const char* name, const std::function<void(QWidget*)>& prepare = {}) {
  const DialogCase c = *std::find_if(Dialogs().begin(), Dialogs().end(),
                                     [name](const DialogCase& d) { return std::string_view(d.name) == name; });
  return prepare ? Prepared(c, prepare) : c;
}

// The dialogs with text boxes in frames.
std::vector<DialogCase> FramedBoxDialogs() {
  return {
      Prepared("StoreDialogForAText"),
      {"StoreDialogForASprite", StoreDialogFor("sprite"), "cancelButton", "spriteNameBox", {}},
      // A shipped effect that has parameters, with the frames of its
      // parameters shown.
      Prepared("TextEffectDialog",
               [](QWidget* d) {
                 static_cast<gui::TextEffectDialog*>(d)->SetParam("@落下;1;0;0;なし;0;0;0;0");
                 Control<QPushButton>(d, "parametersButton")->click();
               }),
      Prepared("ProjectDialog"),
      Prepared("PreviewOptionDialog",
               [](QWidget* d) { Control<QCheckBox>(d, "playerProgramCheck")->setChecked(true); }),
      Prepared("EventDialog"),
      // A project named, imported as a sprite, each ID raised by a value.
      Prepared("ImportDialog",
               [](QWidget* d) {
                 GUICore::ImportDialogFields f;
                 f.path = "/nonexistent/p.tsm";
                 f.asSprite = 1;
                 f.idMode = 2;
                 static_cast<gui::ImportDialog*>(d)->fill(f);
               }),
      Prepared("FilterDialog"),
  };
}

// Every dialog of the program, those with framed boxes brought to show
// them, and the material and event dialogs also with the push buttons that
// only some kinds show.
std::vector<DialogCase> ButtonDialogs() {
  std::vector<DialogCase> cases = FramedBoxDialogs();
  for (const char* name : {"SearchDialog", "OptionDialog", "ColorDialog", "EventColorDialog"})
    cases.push_back(Prepared(name));
  const auto tick = [](const char* check) {
    return [check](QWidget* d) { Control<QCheckBox>(d, check)->setChecked(true); };
  };
  const auto filters = [](const char* name) -> DialogCase {
    return {name, [](gui::MainGUI& main, Held& held) { return Hold<gui::FilterDialog>(held, EveryFilterOn(), 8, &main); },
            "cancelButton", "", {}};
  };
  const auto page = [](int row) {
    return [row](QWidget* d) { Control<QListWidget>(d, "filterList")->setCurrentRow(row); };
  };
  const auto scriptAction = [] {
    EventRecord e = EventCommands::NewActionEvent();
    e.kind = static_cast<int16_t>(ActionKind::Script);
    return e;
  };
  const std::vector<DialogCase> more = {
      Prepared({"StoreDialogForAnImage", StoreDialogFor("png", "/m.png"), "cancelButton", "", {}},
               tick("keyColourCheck")),
      {"StoreDialogForAVideo", StoreDialogFor("flv", "/m.flv"), "cancelButton", "", {}},
      Prepared(filters("FilterDialogOnTheBevel"), page(4)),
      Prepared(filters("FilterDialogOnTheColourMatrix"), page(5)),
      Prepared({"StoreDialogForAVectorImage", StoreDialogFor("kvg", "/m.kvg"), "cancelButton", "morphTargetBox", {}},
               [](QWidget* d) { Control<QLineEdit>(d, "morphTargetBox")->setText(QStringLiteral("1")); }),
      // A motion, changed (so that it can be applied), with its picture
      // and guide shown.
      Prepared({"EventDialogForAnImage", EventDialogFor(StoreItemKind::RasterImage, "png", "/m.png"), "closeButton",
                "depthBox", {}},
               [](QWidget* d) {
                 Control<QLineEdit>(d, "frameCountBox")->setText(QStringLiteral("10"));
                 if (auto* expand = Control<QCheckBox>(d, "expandPaneCheck"); !expand->isChecked()) expand->click();
                 Control<QCheckBox>(d, "guideCheck")->setChecked(true);
               }),
      {"EventDialogForASprite", EventDialogFor(StoreItemKind::Sprite, "sprite", ""), "closeButton", "depthBox", {}},
      {"EventDialogForAScript", EventDialogOn(scriptAction), "closeButton", "", {}},
      {"VersionInfo", [](gui::MainGUI& main, Held& held) { return Hold<gui::VersionInfo>(held, &main); }, "okButton",
       "", {}},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

// Return on a focused push button presses that button, under GNOME's theme
// and Qt's own, whether or not the dialog has a default button. Return in a
// text box then presses the default button again (none in the event dialog).
class ReturnOnButtons : public ReturnInDialogs {
 protected:
  // While it lives, each window that opens over the dialog closes again: a
  // preview waits in a loop of its own until its window goes.
  class ClosingWhatOpens : public QObject {
   public:
    explicit ClosingWhatOpens(QWidget* dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
    ~ClosingWhatOpens() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* w = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::Show && w && w->isWindow() && w != dialog_ && w->windowType() != Qt::Popup &&
          w != gui::MainGUI::instance())
        QTimer::singleShot(0, w, [w] { w->close(); });
      return false;
    }

   private:
    QWidget* dialog_;
  };
};

TEST_P(ReturnOnButtons, PressesTheFocusedButton) {
  // What a button opens answers at once.
  const gui::ScopedModalRunner nested([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  QWidget* d = open();
  ASSERT_NE(d, nullptr);
  // The default button as the dialog's text box has the focus (Qt makes a
  // focused button the default while it has the focus).
  const bool typedIn = qobject_cast<QLineEdit*>(*GetParam().input ? Control<QWidget>(d, GetParam().input) : nullptr);
  std::string defaultButton;
  if (typedIn) {
    QWidget* box = Control<QWidget>(d, GetParam().input);
    box->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == box; }));
    for (QPushButton* button : d->findChildren<QPushButton*>())
      if (button->isDefault() && button->isEnabled()) defaultButton = button->objectName().toStdString();
  }
  std::vector<QString> buttons;
  for (QPushButton* button : d->findChildren<QPushButton*>())
    if (button->isVisible() && button->isEnabled()) buttons.push_back(button->objectName());
  ASSERT_FALSE(buttons.empty());
  for (const QString& button : buttons) {
    // Each as the dialog opens: a button may hide others.
    if (!closed()) dialog->close();
    open();
    {
      const ClosingWhatOpens closing(dialog);
      EXPECT_EQ(pressReturnIn(button), button.toStdString());
    }
    if (typedIn && !closed()) {
      EXPECT_EQ(pressReturnIn(GetParam().input), defaultButton) << "after " << button.toStdString();
      EXPECT_TRUE(!defaultButton.empty() || !closed());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OnX, EscapeInDialogs, ::testing::ValuesIn(Dialogs()), CaseName);
INSTANTIATE_TEST_SUITE_P(OnX, ReturnInDialogs, ::testing::ValuesIn(FramedBoxDialogs()), CaseName);
INSTANTIATE_TEST_SUITE_P(OnXGnome, ReturnInDialogs, ::testing::ValuesIn(FramedBoxDialogs()), CaseName);
INSTANTIATE_TEST_SUITE_P(OnX, ReturnOnButtons, ::testing::ValuesIn(ButtonDialogs()), CaseName);
INSTANTIATE_TEST_SUITE_P(OnXGnome, ReturnOnButtons, ::testing::ValuesIn(ButtonDialogs()), CaseName);
INSTANTIATE_TEST_SUITE_P(, EscapeInDialogs, ::testing::ValuesIn(Dialogs()), CaseName);

}  // namespace
}  // namespace tesmiro::testing
