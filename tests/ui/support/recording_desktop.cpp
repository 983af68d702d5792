/*
 * Recorders of the desktop services: each records the calls it gets in its public lists and
 * answers from what a test set beforehand. The file dialogs and popups take the front of their
 * queues and drop it, and an empty queue answers as a cancel. The opener and the sound keep the
 * callbacks of what they started, and failLater calls them afterwards, as a service that fails
 * after it returned. The constructor passes each recorder to scope_.
 */
#include "support/recording_desktop.h"

#include <QWidget>
#include <utility>

namespace tesmiro::testing {

std::optional<std::vector<std::string>> RecordingFileDialogs::openFile(
    const std::string& title, const std::vector<DialogModule::FilterEntry>& filters, const std::string& initialDir,
    const std::string& suggested, bool multiSelect) {
  // The call is recorded before the answer is chosen, so a cancelled dialog still shows in calls;
  // false marks an open, as true marks a save.
  calls.push_back({false, title, filters, initialDir, suggested, multiSelect});
  if (answers.empty()) return std::nullopt;
  auto a = answers.front();
  answers.pop_front();
  // A null or empty answer cancels too, and still uses up its place in the queue.
  if (!a || a->empty()) return std::nullopt;
  return a;
}

std::optional<std::string> RecordingFileDialogs::saveFile(const std::string& title,
                                                          const std::vector<DialogModule::FilterEntry>& filters,
                                                          const std::string& initialDir, const std::string& suggested) {
  calls.push_back({true, title, filters, initialDir, suggested, false});
  if (answers.empty()) return std::nullopt;
  auto a = answers.front();
  answers.pop_front();
  if (!a || a->empty()) return std::nullopt;
  // A save takes only the first path of its answer: {"a", "b"} gives "a".
  return a->front();
}

QAction* RecordingPopups::exec(QMenu* menu, const QPoint& globalPos, QAction* defaultAction) {
  opened.push_back(menu->objectName());
  defaults.push_back(defaultAction ? defaultAction->objectName() : QString());
  places.push_back(globalPos);
  if (choices.empty()) return nullptr;
  const QString want = choices.front();
  choices.pop_front();
  for (QAction* a : menu->actions()) {
    // An empty choice, or one that neither an action's object name nor its text matches, ends with
    // nullptr and triggers nothing.
    if (want.isEmpty() || (a->objectName() != want && a->text() != want)) continue;
    // As a real menu does: the chosen entry runs (when enabled) before exec returns.
    a->trigger();
    return a;
  }
  return nullptr;
}

void RecordingPlacement::setKeepOnTop(QWidget* window, bool onTop) {
  keepOnTop.emplace_back(window->objectName(), onTop);
}

bool RecordingOpener::openUrl(const QUrl& url) {
  calls.push_back("url " + url.toString());
  return result;
}
bool RecordingOpener::openFile(const QString& path, Failed failedLater) {
  calls.push_back("file " + path);
  // Only a start that succeeded can fail later; with result false, failLater has nothing to call
  // for it.
  if (result) started_.push_back(std::move(failedLater));
  return result;
}
bool RecordingOpener::openPage(const QString& path, const QString& section, Failed failedLater) {
  calls.push_back("file " + path + (section.isEmpty() ? QString() : '#' + section));
  if (result) started_.push_back(std::move(failedLater));
  return result;
}
bool RecordingOpener::showInFolder(const QString& path, Failed failedLater) {
  calls.push_back("folder " + path);
  if (result) started_.push_back(std::move(failedLater));
  return result;
}
bool RecordingOpener::runProgram(const QString& program, const QStringList& arguments) {
  calls.push_back("run " + program + " " + arguments.join(' '));
  return result;
}

void RecordingOpener::failLater() {
  // The list is emptied before the callbacks run, so one that opens again adds to a fresh list and
  // is not called in this round.
  for (const Failed& failed : std::exchange(started_, {}))
    if (failed) failed();
}

bool RecordingSound::play(const QString& path, Failed failedLater) {
  calls.push_back("play " + path);
  playing = playable;
  // An unplayable file keeps no callback, and each play replaces the one before: one sound at a
  // time.
  failed_ = playable ? std::move(failedLater) : nullptr;
  return playable;
}

void RecordingSound::stop() {
  calls.push_back("stop");
  playing = false;
  failed_ = nullptr;
}

void RecordingSound::failLater() {
  playing = false;
  // Taken out before the call, so a callback that plays again keeps its new callback.
  if (Failed failed = std::exchange(failed_, nullptr)) failed();
}

RecordingDesktop::RecordingDesktop()
    : scope_({&fileDialogs, &popups, &placement, &clock, &opener, &clipboard, &sound}) {}

}  // namespace tesmiro::testing
