// The trace window: lines, clearing, the bound on its text, F8 and the menu,
// its place on a screen smaller than the one it was stored on, and its owner
// as the window manager sees it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "project/preferences.h"
#include "support/find_control.h"
#include "support/main_gui_fixture.h"
#include "ui/dialogs/trace_window.h"

namespace tesmiro::testing {
namespace {

using gui::TraceWindow;

// Each test ends by unloading the trace window and running the deferred deletions it posts, so the
// next test starts with no instance and no stored text.
class TraceWindowTest : public MainGuiTest {
 protected:
  ~TraceWindowTest() override {
    TraceWindow::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Each appended line ends with CR LF, and the clear button empties the text so the next line is
// written from the start: after one, two and a clear, appending three gives only three with its CR
// LF.
TEST_F(TraceWindowTest, LinesEndWithCrLfAndClearStartsAtTheTop) {
  TraceWindow* w = TraceWindow::load();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("トレース"));
  w->appendTrace(QStringLiteral("one"));
  w->appendTrace(QStringLiteral("two"));
  EXPECT_EQ(w->text(), QStringLiteral("one\r\ntwo\r\n"));
  auto* traceEdit = Control<QPlainTextEdit>(w, "traceEdit");
  EXPECT_EQ(traceEdit->textCursor().position(), traceEdit->toPlainText().size()) << "the caret after the last line";
  QTest::mouseClick(Control<QPushButton>(w, "clearButton"), Qt::LeftButton);
  EXPECT_EQ(w->text(), QString());
  w->appendTrace(QStringLiteral("three"));
  EXPECT_EQ(w->text(), QStringLiteral("three\r\n"));
}

TEST_F(TraceWindowTest, ALoopingTraceKeepsTheTextBounded) {
  TraceWindow* w = TraceWindow::load();
  for (int i = 0; i < TraceWindow::kMaxLines + 200; ++i) w->appendTrace(QStringLiteral("line %1").arg(i));
  auto* traceEdit = Control<QPlainTextEdit>(w, "traceEdit");
  const QStringList lines = traceEdit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), TraceWindow::kMaxLines);
  EXPECT_EQ(lines.last(), QStringLiteral("line %1").arg(TraceWindow::kMaxLines + 199)) << "the newest lines stay";
  w->appendTrace(QString(TraceWindow::kMaxLineChars * 3, QLatin1Char('x')));
  const QStringList after = traceEdit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(after.last().size(), TraceWindow::kMaxLineChars);
}

// Stored places are in units of 15 per pixel: twLeft 4500, twTop 3000, twWidth 6000 and twHeight
// 3750 open the frame at 300, 200 with a size of 400 by 250.
TEST_F(TraceWindowTest, TheMenuShowsTheCollectedLinesAndF8UnloadsTheWindow) {
  gui::MainGUI& main = start();
  TraceWindow::load()->appendTrace(QStringLiteral("before"));
  Prefs::Current().twLeft = 300 * 15;
  Prefs::Current().twTop = 200 * 15;
  Prefs::Current().twWidth = 400 * 15;
  Prefs::Current().twHeight = 250 * 15;
  QAction* traceItem = Control<QAction>(main, "traceWindowAction");
  traceItem->trigger();
  ASSERT_TRUE(TraceWindow::isShownNow());
  EXPECT_TRUE(traceItem->isChecked());
  TraceWindow* w = TraceWindow::instance();
  EXPECT_EQ(w->text(), QStringLiteral("before\r\n"));
  EXPECT_EQ(w->frameGeometry(), QRect(300, 200, 400, 250));
  auto* traceEdit = Control<QPlainTextEdit>(w, "traceEdit");
  EXPECT_EQ(traceEdit->geometry().bottom(), w->height() - 1) << "the text fills the window";

  // After the move to 310, F8 unloads the window, unticks the menu entry and stores the new left
  // edge as 310 * 15 = 4650.
  w->move(310, 210);
  QTest::keyClick(traceEdit, Qt::Key_F8);
  EXPECT_FALSE(TraceWindow::isLoaded());
  EXPECT_FALSE(traceItem->isChecked());
  EXPECT_EQ(Prefs::Current().twLeft, 310 * 15);

  // The entry toggles: the first trigger loads a fresh instance, whose text is empty because the
  // earlier one was unloaded with its text, and the second unloads it.
  traceItem->trigger();
  EXPECT_EQ(TraceWindow::instance()->text(), QString()) << "the text went with the instance";
  traceItem->trigger();
  EXPECT_FALSE(TraceWindow::isLoaded());

  // A place stored on a larger screen comes wholly onto this one.
  desktop.placement.area = QRect(0, 0, 1024, 768);
  // On a 1024 by 768 area, the stored 1500, 750 with the earlier width of 400 and a height of 300
  // would lie off screen, so the frame is pulled back to 1024 - 400 = 624 and 768 - 300 = 468.
  Prefs::Current().twLeft = 1500 * 15;
  Prefs::Current().twTop = 750 * 15;
  Prefs::Current().twHeight = 300 * 15;
  traceItem->trigger();
  EXPECT_EQ(TraceWindow::instance()->frameGeometry(), QRect(624, 468, 400, 300));
}

// Closing while minimised leaves twLeft at the 1500 stored before, not 500 * 15 from the move made
// while the window was shown.
TEST_F(TraceWindowTest, ClosingAMinimisedWindowKeepsTheStoredPosition) {
  gui::MainGUI& main = start();
  Prefs::Current().twLeft = 1500;
  QAction* traceItem = Control<QAction>(main, "traceWindowAction");
  traceItem->trigger();
  TraceWindow* w = TraceWindow::instance();
  w->move(500, 400);
  w->showMinimized();
  w->close();
  EXPECT_FALSE(TraceWindow::isLoaded());
  EXPECT_FALSE(traceItem->isChecked());
  EXPECT_EQ(Prefs::Current().twLeft, 1500);
}

// The window manager keeps a window above the one its WM_TRANSIENT_FOR
// names, and minimises it with that one.
class OnXTraceWindow : public TraceWindowTest {
 protected:
  // The property as the X server holds it: what the window manager reads.
  static WId TransientFor(QWidget& w) {
    // Reads WM_TRANSIENT_FOR of the widget's native window straight from the X server, asking for
    // one 32-bit item of type WINDOW without deleting the property.
    xcb_connection_t* x = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, w.winId(), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    WId named = 0;
    // Only a value exactly one window id long is taken; no reply, or a value of any other length,
    // gives 0, and the reply that xcb allocated is released with free.
    if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
      named = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
  }
};

TEST_F(OnXTraceWindow, TheMainWindowOwnsIt) {
  gui::MainGUI& main = startActive();
  Control<QAction>(main, "traceWindowAction")->trigger();
  EXPECT_EQ(TransientFor(*TraceWindow::instance()), main.winId());
}

}  // namespace
}  // namespace tesmiro::testing
