#pragma once
// Keys typed ahead through a menu on X. An open menu (any popup) holds the
// keyboard, so the X server addresses what is typed meanwhile to the
// menu's own window. The toolkit destroys that window as the menu closes,
// and then drops the keys addressed to it that it had not read yet: on a
// busy machine, those typed just after the key that closed the menu
// (Alt+F M Alt+F M opened the menu once). They go instead to the active
// window, where they would have gone with no menu open.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <array>
#include <cstddef>

namespace tesmiro::gui {

class PopupKeyForwarder : public QObject, public QAbstractNativeEventFilter {
 public:
  // Watches the application's popups and key events for its lifetime.
  explicit PopupKeyForwarder(QObject* parent = nullptr);
  ~PopupKeyForwarder() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The windows of the popups shown last: keys can be on their way only to
  // the last few.
  std::array<quintptr, 8> popups_{};
  std::size_t next_ = 0;
};

}  // namespace tesmiro::gui
