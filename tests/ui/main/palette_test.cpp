// Texts the program draws where it pairs a colour of its own with one of the
// palette's: the event list's rows of every kind, its heads and tabs, the
// information panel, the display settings' preview and swatches and the
// version window's link; and the pictures drawn on the palette's colours.
// Under a dark colour scheme each must read (4.5:1, pictures 3:1); under the
// light palette each keeps the colours it always had, the user's included.
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <map>
#include <optional>
#include <set>

#include "project/display_settings.h"
#include "project/event_colors.h"
#include "project/event_list_tabs.h"
#include "project/event_list_view.h"
#include "project/events.h"
#include "project/gui_core.h"
#include "project/info_panel.h"
#include "project/list_models.h"
#include "project/model.h"
#include "project/preferences.h"
#include "project/timelines.h"
#include "support/fake_flash_host.h"
#include "support/main_gui_fixture.h"
#include "ui/common/icon_strip.h"
#include "ui/common/qt_text.h"
#include "ui/dialogs/event_list_display_dialog.h"
#include "ui/dialogs/preview_window.h"
#include "ui/dialogs/version_dialog.h"

namespace tesmiro::testing {
namespace {

namespace elm = EventListModule;

double Contrast(const QColor& a, const QColor& b) {
  return elm::ContrastRatio(gui::FromQColor(a), gui::FromQColor(b));
}

// qt6ct's colour scheme "darker", role by role as the scheme lists them.
QPalette DarkerScheme() {
  const char* colours[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
                           "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
                           "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};
  QPalette p;
  for (int role = 0; role < 21; ++role) {
    if (role != QPalette::NoRole) p.setColor(static_cast<QPalette::ColorRole>(role), QColor(colours[role]));
  }
  return p;
}

// A text as painted: its back, the commonest colour of its area, and its
// ink, the colour farthest from the back.
struct Seen {
  QColor back;
  QColor ink;
};

Seen SeenIn(const QImage& picture, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
  Seen seen;
  int most = 0;
  for (const auto& [rgb, n] : counts) {
    if (n > most) seen.back = QColor(rgb);
    most = std::max(most, n);
  }
  seen.ink = seen.back;
  for (const auto& [rgb, n] : counts) {
    if (Contrast(QColor(rgb), seen.back) > Contrast(seen.ink, seen.back)) seen.ink = QColor(rgb);
  }
  return seen;
}

// Within anti-aliasing of each other.
bool Near(const QColor& a, const QColor& b) {
  const auto near = [](int x, int y) { return std::abs(x - y) < 16; };
  return near(a.red(), b.red()) && near(a.green(), b.green()) && near(a.blue(), b.blue());
}

// The colour a picture is drawn in within `area`: its commonest opaque one.
QColor InkOf(const QImage& picture, const QRect& area) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qAlpha(argb.pixel(x, y)) == 255) ++counts[argb.pixel(x, y)];
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == counts.end() ? QColor() : QColor(most->first);
}

enum class Scheme { Light, Dark };

class PaletteTest : public MainGuiTest, public ::testing::WithParamInterface<Scheme> {
 protected:
  PaletteTest() : saved_(QApplication::palette()) {
    // Qt's own light palette, which the window tests run with.
    QApplication::setPalette(GetParam() == Scheme::Dark ? DarkerScheme() : QApplication::style()->standardPalette());
  }
  ~PaletteTest() override { QApplication::setPalette(saved_); }

  // The area's text reads under the dark palette; under the light one it
  // is drawn as it always was.
  void Expect(const std::string& name, const QImage& picture, const QRect& area, const QColor& lightInk,
              const QColor& lightBack) {
    const Seen seen = SeenIn(picture, area);
    const std::string colours = seen.ink.name().toStdString() + " on " + seen.back.name().toStdString();
    if (GetParam() == Scheme::Dark) {
      EXPECT_GE(Contrast(seen.ink, seen.back), 4.5) << name << ": " << colours;
      return;
    }
    EXPECT_EQ(seen.back, lightBack) << name << ": " << colours;
    // Anti-aliased, no pixel of a small text need be all pen.
    EXPECT_TRUE(Near(seen.ink, lightInk)) << name << ": " << colours << ", not " << lightInk.name().toStdString();
  }

 private:
  QPalette saved_;
};

// The rows of one event of every kind and a selected one, with the default
// colours but for two of the user's, each for one side; the main and the
// sprite head with their tabs; the panel of a text; the display settings'
// preview and its swatches; the version window's link; the icons and the
// preview's play button.
TEST_P(PaletteTest, TextsOnTheProgramsOwnColoursRead) {
  gui::MainGUI& w = start();
  elm::EventColors()[kColorSound] = {0x0000FF, kSysWindowBackground, 1};  // red on the palette's back
  elm::EventColors()[kColorText] = {kSysWindowText, 0xFF0000, 0};         // the palette's text on blue
  Prefs::Current().eventListIcon = 0;
  Prefs::Current().dispSpriteTab = 1;
  w.resize(1000, 1000);
  w.SizeControlsCall();
  const int32_t image = AddMaterialAtEnd("png", "/a.png");
  const int32_t sprite = AddMaterialAtEnd("sprite");
  std::vector<EventRecord> events(15);
  for (int16_t kind = 0; kind < 15; ++kind) {
    events[static_cast<size_t>(kind)].kind = kind;
    events[static_cast<size_t>(kind)].text1 = "a";
  }
  for (const char* key : {"png", "wav", "txt", "sprite", "kvg", "flv"})
    events.emplace_back().itemId = AddMaterialAtEnd(key, std::string("/b.") + key);
  events.emplace_back().itemId = 9999;  // a material that is not there
  events.emplace_back().itemId = image;
  events.back().buttonFlag = 1;
  events.emplace_back().itemId = sprite;
  events.back().text2 = "stop();";
  events.emplace_back().itemId = image;
  events.back().maskFlag = 1;
  events.emplace_back().itemId = image;  // selected
  for (EventRecord& e : events) GUICore::InsertEvent(e, GUICore::EventCount());
  elm::LoadRows();
  const int32_t selected = static_cast<int32_t>(events.size()) - 1;
  elm::Current().rows.at(static_cast<size_t>(selected)).selected = -1;

  QWidget* list = Control<QWidget>(w, "PictEventList");
  list->repaint();
  const QImage rows = list->grab().toImage();
  const int rh = elm::GetRowHeight();
  ASSERT_GE(rows.height(), rh * static_cast<int>(events.size()));
  std::set<int> categories;
  for (int32_t i = 0; i <= selected; ++i) {
    const int16_t category = elm::RowText(i).category;
    categories.insert(category);
    const EventColorSet& set = elm::EventColors().at(static_cast<size_t>(category));
    const bool chosen = i == selected;
    Expect("row " + std::to_string(i) + " of category " + std::to_string(category), rows,
           QRect(0, i * rh, rows.width(), rh), gui::ToQColor(chosen ? kSysHighlightText : set.textColor),
           gui::ToQColor(chosen ? kSysHighlight : set.backColor));
  }
  EXPECT_EQ(categories.size(), static_cast<size_t>(kEventColorCount));

  // Two tabs, the sprite's active.
  GUICore::ShowTimeline(sprite, true);
  QWidget* head = Control<QWidget>(w, "ListEventHead");
  for (const bool spriteShown : {true, false}) {
    if (!spriteShown) GUICore::ShowTimeline(0, false);
    w.eventList().drawTabsAndHeader();
    head->repaint();
    const QImage picture = head->grab().toImage();
    const std::string which = spriteShown ? "sprite" : "main";
    const QRect heads(0, elm::kTabStripHeight, picture.width(), picture.height() - elm::kTabStripHeight);
    Expect(which + " head", picture, heads, gui::ToQColor(kSysWindowText),
           gui::ToQColor(GUICore::TimelineHeaderColor()));
    const auto& tabs = GUICore::State().tabs;
    ASSERT_EQ(tabs.size(), 2u);
    for (size_t t = 0; t < tabs.size(); ++t) {
      const bool active = GUICore::State().shownTimeline == (t == 0 ? 0 : GUICore::FindTimelineOfSprite(sprite));
      const int d = active ? 1 : 0;
      // The caption right of the number box, inside the tab's edges.
      const QRect caption(QPoint(tabs[t].left + 16 + d, elm::kTabTop + 2),
                          QPoint(tabs[t].right - 3, elm::kTabBottom - 2));
      const uint32_t face = active ? elm::MeanColor(gui::SystemColor(20), gui::SystemColor(15)) : gui::SystemColor(15);
      Expect(which + (active ? " active tab" : " tab"), picture, caption, Qt::black, gui::ToQColor(face));
    }
  }

  const int32_t text = AddMaterialAtEnd("txt", "abc");
  GUICore::ShowItemInfo(text);
  auto* panel = Control<gui::PrintCanvas>(w, "infoPanel");
  ASSERT_GE(panel->printedLines().size(), 2);
  const QImage info = panel->image();
  const int band = InfoPanel::kBandHeight;
  Expect("panel title", info, QRect(0, 0, panel->width(), band), Qt::black, Qt::white);
  Expect("panel lines", info, QRect(0, band + 1, panel->width(), panel->height() - band - 1), Qt::black,
         QApplication::palette().color(QPalette::Window));

  {
    gui::EventColorDialog settings;
    auto* preview = Control<QWidget>(settings, "categoryPreview");
    const QImage picture = preview->grab().toImage();
    for (int32_t i = 0; i < kEventColorCount; ++i) {
      const EventColorSet& set = elm::EventColors().at(static_cast<size_t>(i));
      // Inside the selection box.
      const QRect row(1, GUICore::kCategoryRowHeight * i + 1, picture.width() - 2, GUICore::kCategoryRowHeight - 2);
      Expect("preview row " + std::to_string(i), picture, row, gui::ToQColor(set.textColor),
             gui::ToQColor(set.backColor));
    }
    // The swatches show the colours a row is drawn in; the picker starts
    // from them, and one taken as it was leaves the choice as it was.
    for (const int32_t category : {int32_t{kColorLabel}, int32_t{kColorSound}}) {
      const int top = GUICore::kCategoryRowHeight * category;
      QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(100, top + 8));
      const Seen row = SeenIn(picture, QRect(1, top + 1, picture.width() - 2, GUICore::kCategoryRowHeight - 2));
      const EventColorSet chosen = elm::EventColors().at(static_cast<size_t>(category));
      for (const int k : {0, 1}) {
        auto* swatch = Control<QLabel>(settings, ("colourSwatches_" + std::to_string(k)).c_str());
        const std::string which = "category " + std::to_string(category) + " swatch " + std::to_string(k);
        const QColor shown = swatch->palette().color(QPalette::Window);
        EXPECT_TRUE(k == 0 ? Near(shown, row.ink) : shown == row.back) << which << ": " << shown.name().toStdString();
        std::optional<QColor> started;
        settings.pickColour = [&started](QWidget*, std::array<int, 3> rgb, QPoint) {
          started = QColor(rgb[0], rgb[1], rgb[2]);
          return std::optional(rgb);
        };
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(started, shown) << which;
        const EventColorSet& kept = settings.editor().selectedSet();
        EXPECT_EQ(k == 0 ? kept.textColor : kept.backColor, k == 0 ? chosen.textColor : chosen.backColor) << which;
      }
    }
  }
  {
    gui::VersionInfo version;
    auto* link = Control<QLabel>(version, "aboutLinkLabel");
    link->adjustSize();
    const QImage picture = link->grab().toImage();
    Expect("version link", picture, picture.rect(), QColor(0, 0, 255), QApplication::palette().color(QPalette::Window));
  }
  // Pictures drawn straight on the palette's colours: made out (3:1) in the
  // dark, in the colours they always had in the light.
  const auto expectPicture = [this](const std::string& name, const QColor& ink, const QColor& ground,
                                    const QColor& lightInk) {
    if (GetParam() == Scheme::Dark) {
      EXPECT_GE(Contrast(ink, ground), 3.0) << name << ": " << ink.name().toStdString();
    } else {
      EXPECT_EQ(ink, lightInk) << name << ": " << ink.name().toStdString();
    }
  };
  const QPalette palette = QApplication::palette();
  for (const QColor& ground : {palette.color(QPalette::Base), palette.color(QPalette::Highlight)}) {
    const QImage strip = gui::IconStrip(ground).toImage();
    const std::string on = " on " + ground.name().toStdString();
    expectPicture("the note" + on, InkOf(strip, gui::IconCell(2)), ground, QColor(40, 40, 40));
    expectPicture("the curve" + on, InkOf(strip, gui::IconCell(5).adjusted(4, 0, -4, 0)), ground,
                  QColor(30, 80, 200));
    expectPicture("the film's edge" + on, InkOf(strip, gui::IconCell(6).adjusted(0, 2, 0, 2 - 15)), ground,
                  QColor(60, 60, 60));
  }
  {
    FakeFlashHosts hosts;
    auto* play = Control<QToolButton>(*gui::PreviewWindow::load(), "playButton");
    const QImage glyph = play->icon().pixmap(16, 16).toImage();
    expectPicture("the play button's glyph", InkOf(glyph, glyph.rect()), palette.color(QPalette::Button),
                  QColor(40, 40, 40));
    gui::PreviewWindow::unload();
  }
  if (HasFailure()) SaveGrab(&w, GetParam() == Scheme::Dark ? "palette-dark" : "palette-light");
}

INSTANTIATE_TEST_SUITE_P(Schemes, PaletteTest, ::testing::Values(Scheme::Light, Scheme::Dark),
                         [](const auto& scheme) { return scheme.param == Scheme::Dark ? "Dark" : "Light"; });

}  // namespace
}  // namespace tesmiro::testing
