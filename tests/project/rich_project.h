#pragma once
// A project with every material kind, a folder, a sprite with its own
// timeline, a script, filters, anchors and Japanese texts, built through
// the records into the model, its material files made in a folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "project/model.h"
#include "project/records.h"

namespace tesmiro::testing {

// An empty file at the path, with the folders to it.
inline std::filesystem::path Touch(const std::filesystem::path& p) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << "data";
  return p;
}

inline void BuildRichProject(const std::filesystem::path& dir) {
  auto& m = GUICore::State();
  m.settings.options = "C 8R";
  m.settings.frameRate = 29.97f;
  m.settings.backgroundRed = 10;
  auto add = [&](StoreItemKind kind, int32_t id, std::string name) {
    StoreItem it = NewStoreItem(kind);
    it.id = id;
    it.name = std::move(name);
    m.store.push_back(it);
    return m.store.count();
  };
  add(StoreItemKind::RasterImage, 1, Touch(dir / "表" / "ソフト.jpg").string());
  m.store.at(1).option = "export_表";
  m.store.at(1).flags = 9;
  add(StoreItemKind::Folder, -1, "素材フォルダ");
  m.store.at(2).param = 2;
  add(StoreItemKind::Sound, 2, Touch(dir / "snd" / "bgm.mp3").string());
  add(StoreItemKind::VectorImage, 3, Touch(dir / "v.kvg").string());
  add(StoreItemKind::Text, 4, "ソフト表示\r\n二行目");
  m.store.at(5).flags = 8192 | 1;
  m.store.at(5).option = "@in=fade;out=slide";
  add(StoreItemKind::Sprite, 5, "スプライト");
  m.store.at(6).param = 1;
  add(StoreItemKind::Video, 6, "/nowhere/else/movie.flv");  // missing: stays absolute
  add(StoreItemKind::Clone, 7, "複製");

  EventRecord image = NewEventFor(StoreItemKind::RasterImage);
  image.itemId = 1;
  image.startFilters.inUse = -1;
  image.startFilters.glow = -1;
  image.startFilters.glowParams.color1 = static_cast<int32_t>(0x80FF00FF);
  image.startFilters.matrix[4] = 0.5f;
  image.endFilters.multiply = {0.5f, 1, 1, 0.25f};
  image.guideMode = 2;
  image.anchors = {{0, 0}, {200, -40}, {400, 400}};
  image.buttonFlag = 1;
  image.downItemId = 3;
  image.blendMode = 14;
  EventRecord script;
  script.itemId = 0;
  script.kind = static_cast<int16_t>(ActionKind::Script);
  script.text2 = "trace(\"表示\");\r\nstop();";
  EventRecord label;
  label.itemId = 0;
  label.kind = static_cast<int16_t>(ActionKind::Label);
  label.text1 = "ソ";
  m.events.push_back(image);
  m.events.push_back(script);
  m.events.push_back(label);

  Timeline sprite;
  sprite.owner = 5;
  EventRecord inner = NewEventFor(StoreItemKind::Sound);
  inner.itemId = 2;
  sprite.events.push_back(inner);
  m.timelines.push_back(sprite);
}

}  // namespace tesmiro::testing
