#include "ui/main/popup_key_forwarder.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tesmiro::gui {
namespace {

bool IsWindowNow(quintptr id) {
  const QWindowList windows = QGuiApplication::allWindows();
  return std::any_of(windows.begin(), windows.end(), [id](const QWindow* w) { return w->handle() && w->winId() == id; });
}

}  // namespace

PopupKeyForwarder::PopupKeyForwarder(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
  qApp->installNativeEventFilter(this);
}

PopupKeyForwarder::~PopupKeyForwarder() {
  qApp->removeNativeEventFilter(this);
  qApp->removeEventFilter(this);
}

bool PopupKeyForwarder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(watched);
  // Each showing of a popup has a window of its own.
  if (widget->windowType() == Qt::Popup && widget->internalWinId() != 0) {
    popups_[next_] = widget->internalWinId();
    next_ = (next_ + 1) % popups_.size();
  }
  return false;
}

bool PopupKeyForwarder::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  const int kind = event->response_type & ~0x80;
  if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
  // A release is laid out as a press is.
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
  if (std::find(popups_.begin(), popups_.end(), key->event) == popups_.end() || IsWindowNow(key->event)) return false;
  // The window that had the keyboard before the menu opened has it again.
  if (const QWidget* active = QApplication::activeWindow(); active && active->internalWinId() != 0)
    key->event = static_cast<xcb_window_t>(active->internalWinId());
  return false;
}

}  // namespace tesmiro::gui
