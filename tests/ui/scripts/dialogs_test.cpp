// The search, project properties, import and options dialogs, and the menu
// entries that open them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <vector>
#include <filesystem>
#include <fstream>

#include "project/events.h"
#include "project/gui_core.h"
#include "project/list_models.h"
#include "project/model.h"
#include "project/preferences.h"
#include "project/project_file.h"
#include "project/store.h"
#include "support/find_control.h"
#include "support/main_gui_fixture.h"
#include "support/wait_and_files.h"
#include "ui/common/qt_text.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/project_dialog.h"
#include "ui/dialogs/search_dialog.h"

namespace tesmiro::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for the dialog tests; its helpers drive a modal dialog from a timer and build label
// events for the search to match.
class DialogsTest : public MainGuiTest {
 protected:
  // Runs the action; the modal dialog it opens is named and closed.
  QString ModalOpenedBy(QAction* action) {
    // The zero timer fires only once an event loop runs, which is inside the modal dialog's own
    // loop started by the action, so it sees that dialog as the active modal widget, notes its
    // object name and closes it; if the action opens no modal dialog, the name stays empty.
    QString seen;
    QTimer::singleShot(0, [&seen] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        seen = modal->objectName();
        modal->close();
      }
    });
    action->trigger();
    Settle();
    return seen;
  }
  // A label event with no item, whose text1 holds the text that the search matches.
  static EventRecord Labelled(const std::string& text) {
    EventRecord e;
    e.itemId = 0;
    e.kind = static_cast<int16_t>(ActionKind::Label);
    e.text1 = text;
    return e;
  }
};

// The three modal entries each open a dialog with the object name checked here; the search dialog
// is modeless, so it is checked by instance and visibility instead.
TEST_F(DialogsTest, EachWindowOpensFromItsMenuEntry) {
  start();
  EXPECT_EQ(ModalOpenedBy(Control<QAction>(window(), "projectPropertiesAction")), QStringLiteral("ProjectDialog"));
  EXPECT_EQ(ModalOpenedBy(Control<QAction>(window(), "optionsAction")), QStringLiteral("OptionDialog"));
  EXPECT_EQ(ModalOpenedBy(Control<QAction>(window(), "importProjectAction")), QStringLiteral("ImportDialog"));

  // Search-next before any search repeats nothing and makes no dialog.
  Control<QAction>(window(), "findNextAction")->trigger();
  EXPECT_FALSE(gui::SearchDialog::isLoaded());
  Control<QAction>(window(), "findAction")->trigger();
  ASSERT_TRUE(gui::SearchDialog::isLoaded());
  EXPECT_TRUE(gui::SearchDialog::instance()->isVisible());

  EXPECT_FALSE(window().scriptPanelShown());
  // With dockScriptEditor set to 1, the script editor entry makes the main window report its
  // script panel as shown.
  Prefs::Current().dockScriptEditor = 1;
  Control<QAction>(window(), "scriptEditorAction")->trigger();
  EXPECT_TRUE(window().scriptPanelShown());
}

TEST_F(DialogsTest, SearchKeepsItsSettingsForSearchNext) {
  start();
  // Rows 0, 1 and 2 hold intro, loop and intro2, with row 0 current, so a search begins after a
  // match it is already on.
  for (const char* name : {"intro", "loop", "intro2"}) {
    EventRecord e = Labelled(name);
    GUICore::InsertEvent(e, GUICore::EventCount());
  }
  EventListModule::Current().currentRow = 0;
  Control<QAction>(window(), "findAction")->trigger();
  gui::SearchDialog* search = gui::SearchDialog::instance();
  auto* searchButton = Control<QPushButton>(search, "searchButton");

  searchButton->click();  // empty: nothing, the dialog stays
  EXPECT_TRUE(search->isVisible());
  EXPECT_TRUE(ui.messages.empty());

  Control<QRadioButton>(search, "eventListOption")->setChecked(true);
  Control<QLineEdit>(search, "searchTextBox")->setText(QStringLiteral("intro"));
  // A search that finds a row hides the dialog; intro searched from row 0 skips row 0 and lands on
  // intro2 at row 2, and search-next from there wraps back to row 0.
  searchButton->click();
  EXPECT_FALSE(search->isVisible());
  EXPECT_EQ(EventListModule::Current().currentRow, 2);  // after the current row
  Control<QAction>(window(), "findNextAction")->trigger();
  EXPECT_EQ(EventListModule::Current().currentRow, 0);  // wrapped round
  EXPECT_TRUE(ui.messages.empty());
}

// Keys as the X server hands them over, to the window that has the
// keyboard: the search dialog opened again by Ctrl+F after キャンセル had
// the focus gives its text box the keyboard, its text selected, so that
// what is typed replaces it, and Return searches.
class OnXSearchDialog : public DialogsTest {};

TEST_F(OnXSearchDialog, CtrlFGivesTheTextBoxTheKeyboardAfterCancelHadIt) {
  // pressIn waits until the target's native window has the keyboard before it clicks the key on
  // that window, so no key goes to a window still waiting for focus, and it settles afterwards.
  const auto pressIn = [](QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_TRUE(WaitUntil([to] { return QGuiApplication::focusWindow() == to->windowHandle(); }));
    QTest::keyClick(to->windowHandle(), key, mods);
    Settle();
  };
  startActive();
  for (const char* name : {"intro", "loop"}) {
    EventRecord e = Labelled(name);
    GUICore::InsertEvent(e, GUICore::EventCount());
  }
  EventListModule::Current().currentRow = 0;
  pressIn(&window(), Qt::Key_F, Qt::ControlModifier);
  gui::SearchDialog* search = gui::SearchDialog::instance();
  auto* box = Control<QLineEdit>(search, "searchTextBox");
  auto* cancel = Control<QPushButton>(search, "cancelButton");
  box->setText(QStringLiteral("intro"));
  Control<QRadioButton>(search, "eventListOption")->setChecked(true);
  // Tab moves the focus round the dialog at most eight times until the キャンセル button has it; the
  // next line asserts that it was reached.
  for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != cancel; ++tabs) pressIn(search, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), cancel);
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_FALSE(search->isVisible());
  // The main window gets the keyboard back so that the second Ctrl+F reaches it.
  ActivateWindow(window());
  pressIn(&window(), Qt::Key_F, Qt::ControlModifier);
  // The four keys replace the selected intro instead of adding to it, so the box reads loop, and
  // Return moves to row 1.
  for (const Qt::Key key : {Qt::Key_L, Qt::Key_O, Qt::Key_O, Qt::Key_P}) pressIn(search, key);
  EXPECT_EQ(box->text().toStdString(), "loop");
  pressIn(search, Qt::Key_Return);
  EXPECT_EQ(EventListModule::Current().currentRow, 1);
  EXPECT_FALSE(search->isVisible());
}

TEST_F(DialogsTest, ProjectDialogOptionLettersRoundTrip) {
  start();
  Prefs::Current().doubleClickProperty = 0;
  // These letters tick compression, pick SWF7 and tick relative paths; filling the dialog and
  // pressing OK writes the same string back and leaves the project unmodified.
  GUICore::State().settings.options = "C 7RZ";
  GUICore::SetModified(false);

  gui::ProjectDialog dialog(&window());
  dialog.fill(GUICore::ProjectFieldsFrom(GUICore::State().settings));
  EXPECT_TRUE(Control<QCheckBox>(dialog, "compressCheck")->isChecked());
  EXPECT_EQ(Control<QComboBox>(dialog, "swfVersionList")->currentText(), QStringLiteral("SWF7"));
  EXPECT_TRUE(Control<QCheckBox>(dialog, "relativePathsCheck")->isChecked());
  EXPECT_TRUE(Control<QLabel>(dialog, "versionHintLabel")->text().startsWith(QStringLiteral("MX 2004 相当")));
  Control<QPushButton>(dialog, "okButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(GUICore::State().settings.options, "C 7RZ");
  EXPECT_FALSE(GUICore::HasUnsavedChanges());  // nothing changed

  gui::ProjectDialog again(&window());
  again.fill(GUICore::ProjectFieldsFrom(GUICore::State().settings));
  Control<QComboBox>(again, "swfVersionList")->setCurrentIndex(1);  // SWF6 is a blank
  // With the blank SWF6 entry chosen and compression unticked, the C and the 7 become spaces, so C
  // 7RZ turns into three spaces followed by RZ.
  Control<QCheckBox>(again, "compressCheck")->setChecked(false);
  // A slider and its box are kept in step: slider 0 moved to 0 writes 0 into box 0, and OK stores
  // it as backgroundRed 0.
  Control<QScrollBar>(again, "backgroundSliders_0")->setValue(0);
  EXPECT_EQ(Control<QLineEdit>(again, "backgroundBoxes_0")->text(), QStringLiteral("0"));
  Control<QLineEdit>(again, "backgroundBoxes_2")->setText(QStringLiteral("300"));  // outside the bar: ignored
  EXPECT_EQ(Control<QScrollBar>(again, "backgroundSliders_2")->value(), 255);
  Control<QPushButton>(again, "okButton")->click();
  EXPECT_EQ(GUICore::State().settings.options, "   RZ");
  EXPECT_EQ(GUICore::State().settings.backgroundRed, 0);
  EXPECT_TRUE(GUICore::HasUnsavedChanges());
}

// A Stop event inserted at row 0 starts at frame 1; ticking the loading screen in the dialog moves
// it to frame 2.
TEST_F(DialogsTest, ProjectPropertiesFromTheMenuRenumberTheFrames) {
  start();
  EventRecord e;
  e.itemId = 0;
  e.kind = static_cast<int16_t>(ActionKind::Stop);
  GUICore::InsertEvent(e, 0);
  ASSERT_EQ(EventListModule::Current().rows[0].startFrame, 1);
  // The timer runs inside the modal loop of the dialog that the menu entry opens, fills its fields
  // and presses OK there; the assertion fails the test if no ProjectDialog is modal.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<gui::ProjectDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Control<QCheckBox>(dialog, "loadingScreenCheck")->setChecked(true);  // the loading screen takes frame 1
    Control<QLineEdit>(dialog, "frameRateBox")->setText(QStringLiteral("24"));
    Control<QPushButton>(dialog, "okButton")->click();
  });
  Control<QAction>(window(), "projectPropertiesAction")->trigger();
  Settle();
  EXPECT_EQ(GUICore::State().settings.preloader, 1);
  EXPECT_FLOAT_EQ(GUICore::State().settings.frameRate, 24.0f);
  EXPECT_EQ(EventListModule::Current().rows[0].startFrame, 2);
  EXPECT_TRUE(GUICore::HasUnsavedChanges());
}

// A zero stage width is refused with one error titled エラー, leaving the dialog unaccepted and the
// project's width at 320.
TEST_F(DialogsTest, ProjectDialogRefusesAZeroWidthAndStoresDefaultsOnlyWhenWritten) {
  start();
  gui::ProjectDialog dialog(&window());
  dialog.fill(GUICore::ProjectFieldsFrom(GUICore::State().settings));
  auto* stageWidthBox = Control<QLineEdit>(dialog, "stageWidthBox");
  stageWidthBox->setText(QStringLiteral("0"));
  Control<QPushButton>(dialog, "okButton")->click();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "エラー");
  EXPECT_EQ(GUICore::State().settings.width, 320);

  ui.messages.clear();
  stageWidthBox->setText(QStringLiteral("640"));
  // Storing defaults writes _default.tsm into the config folder and reports it in one message, but
  // the 640 typed is not applied to the open project until OK.
  Control<QPushButton>(dialog, "storeDefaultsButton")->click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Tesmiro");
  EXPECT_TRUE(fs::exists(paths.config / "_default.tsm"));
  EXPECT_EQ(GUICore::State().settings.width, 320);  // until OK

  // The swatch opens the colour picker; a cancelled picker changes nothing.
  std::vector<std::array<int, 3>> asked;
  std::optional<std::array<int, 3>> answer = std::array<int, 3>{10, 20, 30};
  // pickColour is replaced so that each click records the colour it is given and returns answer;
  // an empty optional acts as a cancelled picker.
  dialog.pickColour = [&](QWidget*, std::array<int, 3> rgb) {
    asked.push_back(rgb);
    return answer;
  };
  auto* backgroundSwatch = Control<QLabel>(dialog, "backgroundSwatch");
  QTest::mouseClick(backgroundSwatch, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1u);
  // The picker is handed the current background, white at this point, and the chosen 10, 20, 30
  // reaches both the dialog's fields and box 2.
  EXPECT_EQ(asked[0], (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(dialog.fields().background, (std::array<int32_t, 3>{10, 20, 30}));
  EXPECT_EQ(Control<QLineEdit>(dialog, "backgroundBoxes_2")->text(), QStringLiteral("30"));
  // With no answer, the second click leaves the background at 10, 20, 30.
  answer.reset();
  QTest::mouseClick(backgroundSwatch, Qt::LeftButton);
  EXPECT_EQ(dialog.fields().background, (std::array<int32_t, 3>{10, 20, 30}));

  // Ticking pseudo-streaming asks first; Cancel leaves it unticked.
  ui.messages.clear();
  // The queued Cancel answers the confirmation that ticking sound sync raises, so the box ends
  // unticked and one message titled 注意 is recorded.
  ui.answers.push_back(ui::Answer::Cancel);
  auto* soundSyncCheck = Control<QCheckBox>(dialog, "soundSyncCheck");
  soundSyncCheck->click();
  EXPECT_FALSE(soundSyncCheck->isChecked());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "注意");
}

TEST_F(DialogsTest, ImportDialogStaysWithItsEntriesAfterAnError) {
  start();
  const fs::path bad = temp / "bad.tsm";
  std::ofstream(bad, std::ios::binary) << "not a project";

  gui::ImportDialog dialog(&window());
  auto* importButton = Control<QPushButton>(dialog, "importButton");
  auto* spriteNameBox = Control<QLineEdit>(dialog, "spriteNameBox");
  auto* asSpriteCheck = Control<QCheckBox>(dialog, "asSpriteCheck");
  auto* skipEventsCheck = Control<QCheckBox>(dialog, "skipEventsCheck");
  EXPECT_FALSE(importButton->isEnabled());
  // The file dialog answers with bad.tsm; browsing asks with a *.tsm filter first, then enables
  // import and proposes bad_tsm from the file name.
  desktop.fileDialogs.answer(bad.string());
  Control<QPushButton>(dialog, "browseButton")->click();
  ASSERT_EQ(desktop.fileDialogs.calls.size(), 1u);
  EXPECT_EQ(desktop.fileDialogs.calls[0].filters.at(0).patterns.at(0), "*.tsm");
  EXPECT_TRUE(importButton->isEnabled());
  EXPECT_EQ(spriteNameBox->text(), QStringLiteral("bad_tsm"));
  // Importing as a sprite forces skip-events on and locks it; unticking unlocks the box but leaves
  // it ticked.
  asSpriteCheck->setChecked(true);
  EXPECT_TRUE(skipEventsCheck->isChecked());
  EXPECT_FALSE(skipEventsCheck->isEnabled());
  asSpriteCheck->setChecked(false);
  EXPECT_TRUE(skipEventsCheck->isChecked());
  EXPECT_TRUE(skipEventsCheck->isEnabled());
  EXPECT_EQ(Control<QRadioButton>(dialog, "idModeOptions_1")->text(), QStringLiteral("ID：0001 以降に追加"));

  bool shownAfterError = false;
  // The click runs inside exec so the dialog is shown: the failed import reports one file-open
  // error but keeps the dialog open with its file path and sprite name, and reject then ends exec.
  QTimer::singleShot(0, [&] {
    importButton->click();
    shownAfterError = dialog.isVisible();
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(shownAfterError);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "ファイルオープンエラー");
  // rfind from position 0 returning 0 means the message text begins with the file name part.
  EXPECT_EQ(ui.messages[0].text.rfind("ファイル [bad.tsm] ", 0), 0u);
  EXPECT_EQ(Control<QLineEdit>(dialog, "projectFileBox")->text(), gui::ToQ(bad.string()));
  EXPECT_EQ(spriteNameBox->text(), QStringLiteral("bad_tsm"));

  // A project that reads imports its materials and closes the dialog.
  GUICore::NewProject();
  // One store item is added before saving, so a successful import shows as exactly one store item
  // in the new, empty project.
  int32_t row = 1, mode = 0;
  std::string name = "sprite";
  GUICore::AddStoreItem(name, "sprite", row, mode);
  const fs::path good = temp / "good.tsm";
  ASSERT_TRUE(GUICore::SaveProject(good.string()));
  GUICore::NewProject();
  gui::ImportDialog importing(&window());
  Control<QLineEdit>(importing, "projectFileBox")->setText(gui::ToQ(good.string()));
  EXPECT_TRUE(importing.importProject());
  EXPECT_EQ(importing.result(), QDialog::Accepted);
  EXPECT_EQ(GUICore::StoreItemCount(), 1);
}

TEST_F(DialogsTest, OptionsClampTheWheelAndReadTextAsItsLeadingNumber) {
  start();
  Preferences& p = Prefs::Current();
  // 63 has all six low bits set; unticking keepOnTopChecks_1 clears the bit worth 4, giving the 59
  // checked after OK.
  p.windowTopward = 63;
  p.mouseWheelScroll = 3;
  gui::OptionDialog dialog(&window());
  auto* wheelRowsBox = Control<QLineEdit>(dialog, "wheelRowsBox");
  auto* scriptEditorTopCheck = Control<QCheckBox>(dialog, "keepOnTopChecks_1");
  auto* alwaysShownCheck = Control<QCheckBox>(dialog, "eventPropertyAlwaysShownCheck");
  auto* positionCheck = Control<QCheckBox>(dialog, "eventDialogPositionCheck");
  auto* htmlGroup = Control<QGroupBox>(dialog, "htmlGroup");
  EXPECT_EQ(wheelRowsBox->text(), QStringLiteral("3"));
  EXPECT_TRUE(scriptEditorTopCheck->isChecked());

  alwaysShownCheck->setChecked(true);  // always shown: the position is kept
  EXPECT_TRUE(positionCheck->isChecked());
  EXPECT_FALSE(positionCheck->isEnabled());
  alwaysShownCheck->setChecked(false);
  EXPECT_TRUE(positionCheck->isEnabled());
  EXPECT_FALSE(htmlGroup->isEnabled());
  Control<QCheckBox>(dialog, "saveHtmlCheck")->setChecked(true);
  EXPECT_TRUE(htmlGroup->isEnabled());

  Control<QPushButton>(dialog, "editHtmlButton")->click();  // the template is made when missing, then opened
  const fs::path html = paths.config / "template.txt";
  EXPECT_TRUE(fs::exists(html));
  ASSERT_EQ(desktop.opener.calls.size(), 1u);
  EXPECT_EQ(desktop.opener.calls[0], "file " + gui::ToQ(html.string()));

  // On OK the wheel value 99 is clamped to 16, and the undo depth text lots has no leading number,
  // so it reads as 0, the value checked in filelistHistoryMax of both the preferences and the
  // project state.
  wheelRowsBox->setText(QStringLiteral("99"));
  Control<QLineEdit>(dialog, "undoDepthBox")->setText(QStringLiteral("lots"));
  scriptEditorTopCheck->setChecked(false);
  Control<QPushButton>(dialog, "okButton")->click();
  EXPECT_EQ(p.mouseWheelScroll, 16);
  EXPECT_EQ(p.filelistHistoryMax, 0);
  EXPECT_EQ(GUICore::State().filelistHistoryMax, 0);
  EXPECT_EQ(p.windowTopward, 59);
  EXPECT_EQ(p.saveHTML, 1);

  gui::OptionDialog second(&window());
  // 0 is raised to the minimum of 1.
  Control<QLineEdit>(second, "wheelRowsBox")->setText(QStringLiteral("0"));
  Control<QPushButton>(second, "okButton")->click();
  EXPECT_EQ(p.mouseWheelScroll, 1);

  // Cancel discards the typed 8, leaving 1.
  gui::OptionDialog cancelled(&window());
  Control<QLineEdit>(cancelled, "wheelRowsBox")->setText(QStringLiteral("8"));
  Control<QPushButton>(cancelled, "cancelButton")->click();
  EXPECT_EQ(p.mouseWheelScroll, 1);
}

}  // namespace
}  // namespace tesmiro::testing
