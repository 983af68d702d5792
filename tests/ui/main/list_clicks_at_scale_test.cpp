// A click selects the row drawn under the pointer, down to the row's first
// and last screen line. CTest runs this again at 150 % and 200 %, where the
// X platform hands a screen pixel over as a fraction of a logical one.
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <cstdlib>

#include "project/event_colors.h"
#include "project/event_list_view.h"
#include "project/events.h"
#include "project/list_models.h"
#include "support/main_gui_fixture.h"
#include "ui/common/qt_text.h"

namespace tesmiro::testing {
namespace {

using ListClicksAtScale = MainGuiTest;

TEST_F(ListClicksAtScale, SelectTheRowDrawnUnderThePointer) {
  const char* wanted = std::getenv("TESMIRO_TEST_SCALE_FACTOR");
  const double scale = wanted ? std::atof(wanted) : 1.0;
  ASSERT_DOUBLE_EQ(QApplication::primaryScreen()->devicePixelRatio(), scale);
  gui::MainGUI& w = start();
  for (EventRecord e; GUICore::EventCount() < 4; GUICore::InsertEvent(e, 0)) e.itemId = AddMaterialAtEnd("txt", "t");
  EventListModule::LoadRows();
  ASSERT_EQ(EventListModule::GetRowHeight(), 16);  // as the file list's rows
  for (const bool files : {true, false}) {
    const char* name = files ? "PictFileList" : "PictEventList";
    QWidget* list = Control<QWidget>(w, name);
    const QPoint corner = list->mapTo(&w, QPoint(0, 0));
    const int x = static_cast<int>((corner.x() + list->width() - 40) * scale);  // beside the texts
    // Pressed and released on a screen line of the window, as on X; the
    // list's current row after it, from the top one.
    const auto click = [&](int line) {
      const QPointF at = QPointF(x, line) / scale - QPointF(corner);
      for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, list->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &e);
      }
      return files ? FileListModule::Current().cursorRow - 1 : EventListModule::Current().currentRow;
    };
    for (int row = 0; row < 4; ++row) {
      click(static_cast<int>((corner.y() + row * 16 + 8) * scale));
      // The window's picture, not the list's own: at 150 % a list at an odd
      // place starts halfway through a screen line.
      const QImage drawn = w.grab().toImage();
      std::vector<int> lines;
      for (int y = 0; y < drawn.height(); ++y)
        if (drawn.pixelColor(x, y) == gui::ToQColor(kSysHighlight)) lines.push_back(y);
      ASSERT_FALSE(lines.empty());
      for (const int line : {lines.front(), lines.back()}) EXPECT_EQ(click(line), row) << name << " " << line;
    }
  }
}

}  // namespace
}  // namespace tesmiro::testing
