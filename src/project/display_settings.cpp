/*
 * Holds the logic of the event-list display dialog apart from its window. Free functions place the
 * preview rows, map a click's y to a category, step the selection with the arrow keys and check a
 * chosen icon strip by its content. DisplaySettingsEditor copies the live colour table and two
 * preferences when it is built, and every edit changes only that copy and its selected index.
 * commit writes them back, so a dialog that never calls it leaves the live state untouched.
 */
#include "project/display_settings.h"

#include "media/image/get_image.h"
#include "platform/ui.h"
#include "project/preferences.h"
#include "project/sorting.h"

namespace tesmiro::GUICore {

const std::array<std::string, kEventColorCount>& EventCategoryNames() {
  static const std::array<std::string, kEventColorCount> names{
      "アクション：ラベル設定",
      "アクション: ラベルへジャンプ",
      "アクション: URLを取得",
      "アクション: 再生",
      "アクション: 停止",
      "アクション: 次のフレームへ",
      "アクション: 前のフレームへ",
      "アクション: フレームへジャンプ",
      "アクション: サウンド停止",
      "アクション: 画像を消去",
      "アクション: 音楽同期を開始",
      "アクション: 音楽同期を中止",
      "アクション: 何もしない",
      "アクション： ＜スクリプト＞",
      "アクション： ＜ロールバック＞",
      "種別: ラスタ画像",
      "種別: サウンド",
      "種別: テキスト",
      "種別: スプライト",
      "種別: ベクタ画像",
      "種別: ビデオ",
      "種別：????",
      "スプライト (スクリプト有)",
      "ボタン",
      "マスク",
  };
  return names;
}

// Rows stack 16 pixels apart, with the text one pixel below the row top. For category 16 with
// icons on, top is 256, textY is 257, iconCell is 2 and iconY is 255, so the icon starts one pixel
// above its row.
CategoryRow CategoryRowAt(int32_t category, bool showIcons) {
  CategoryRow row;
  row.top = kCategoryRowHeight * category;
  row.textX = kCategoryTextX;
  row.textY = row.top + 1;
  if (showIcons && category >= kColorRasterImage && category <= kColorVideo) {
    // Rows 15 to 20 are the material kinds 1 to 6, the strip's cells 1 to 6.
    row.iconCell = category - kColorRasterImage + 1;
    row.iconX = kCategoryIconX;
    row.iconY = row.top - 1;
  }
  return row;
}

int32_t CategoryAt(int32_t y) {
  if (y < 0) return -1;
  // Integer division maps y to a row: y = 40 gives 2, while y = 400 gives 25, which is past the
  // last category and so returns -1.
  const int32_t category = y / kCategoryRowHeight;
  return category < kEventColorCount ? category : -1;
}

bool StepCategory(int32_t keyCode, int32_t& selected) {
  if (keyCode == 38 && selected > 0) {
    --selected;
    return true;
  }
  if (keyCode == 40 && selected < kEventColorCount - 1) {
    ++selected;
    return true;
  }
  return false;
}

IconStripCheck CheckIconStrip(const std::string& path) {
  const GetImage::ImageInfo info = GetImage::GetImageInfo(path, GetImage::kByContent);
  const bool bitmapOrJpeg = info.kind == GetImage::kBMP || info.kind == GetImage::kJPEG;
  return bitmapOrJpeg && info.width == kIconStripWidth && info.height == kIconStripHeight ? IconStripCheck::Usable
                                                                                          : IconStripCheck::WrongImage;
}

DisplaySettingsEditor::DisplaySettingsEditor()
    : colors_(EventListModule::EventColors()),
      iconPath_(Prefs::Current().iconFilePath),
      showIcons_(Prefs::Current().eventListIcon) {}

void DisplaySettingsEditor::select(int32_t category) {
  // Out-of-range indices are ignored, so selected_ stays a valid index for the array accesses in
  // the setters below.
  if (category >= 0 && category < kEventColorCount) selected_ = category;
}

void DisplaySettingsEditor::setColor(int32_t which, uint32_t colour) {
  EventColorSet& set = colors_[static_cast<size_t>(selected_)];
  (which == 0 ? set.textColor : set.backColor) = colour & 0xFFFFFFu;
}

uint32_t DisplaySettingsEditor::shownColor(int32_t which, const EventListModule::SystemColorFunction& palette) const {
  const EventColorSet& set = selectedSet();
  const EventListModule::DrawnColors drawn = EventListModule::ColorsToDraw(set.textColor, set.backColor, palette);
  return which == 0 ? drawn.text : drawn.back;
}

// Any value other than 1 stores 0.
void DisplaySettingsEditor::setBold(int32_t bold) { colors_[static_cast<size_t>(selected_)].bold = bold == 1 ? 1 : 0; }

void DisplaySettingsEditor::resetSelected() {
  // The set goes back to the system window colours, not to the category's default, so label and
  // script rows lose their tint and bold too.
  colors_[static_cast<size_t>(selected_)] = EventColorSet{kSysWindowText, kSysWindowBackground, 0};
}

bool DisplaySettingsEditor::resetAll() {
  // Only a Cancel answer keeps the copy; the icon switch is left as it was in either case.
  if (ui::Current().messages->message("Tesmiro", kResetAllQuestion, ui::Icon::None, ui::Buttons::OkCancel) ==
      ui::Answer::Cancel)
    return false;
  colors_ = EventListModule::DefaultDisplayColors();
  iconPath_.clear();
  return true;
}

bool DisplaySettingsEditor::loadIconStrip(const std::string& path) {
  // An empty path returns false without showing a message.
  if (path.empty()) return false;
  if (CheckIconStrip(path) != IconStripCheck::Usable) {
    ui::Current().messages->message("Tesmiro", kIconSizeMessage, ui::Icon::Exclamation);
    return false;
  }
  iconPath_ = path;
  return true;
}

void DisplaySettingsEditor::commit() const {
  // The table and both preferences are all set before ApplyListColors runs.
  EventListModule::EventColors() = colors_;
  Prefs::Current().iconFilePath = iconPath_;
  Prefs::Current().eventListIcon = showIcons_;
  ApplyListColors();
}

}  // namespace tesmiro::GUICore
