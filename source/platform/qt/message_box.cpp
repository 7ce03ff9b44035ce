/*
 * Shows message boxes with Qt's QMessageBox, mapping the caption, text, buttons and icon to Qt's
 * and turning the person's click into a MessageAnswer. QtMessageBoxes hands out one function-local
 * instance for the window layer to install.
 */
#include "platform/message_box.h"

#include <QMessageBox>
#include <QWidget>
#include <QString>

#include "platform/qt/qt_host.h"
#include "platform/qt/qt_message_box.h"

namespace {

QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  // MessageIcon::None, and any value the switch does not name, gets no icon at all.
  return QMessageBox::NoIcon;
}

// Unattended mode never reaches here: the platform answers before asking.
class QtMessageBoxUi final : public MessageBoxUi {
 public:
  MessageAnswer Ask(WindowRef owner, std::string_view caption, std::string_view text, MessageButtons buttons,
                    MessageIcon icon) override {
    // When no Qt application can be used on this thread, no box is shown: a YesNo question answers
    // No and an Ok box answers Ok.
    const MessageAnswer safe_answer = buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    if (!EnsureQtApplication()) return safe_answer;
    QWidget* parent = TrustedWidget(owner);
    QString title = FromUtf8(caption);
    // A box without a caption of its own carries its window's name, not the
    // host program's.
    if (title.isEmpty() && parent != nullptr) title = parent->window()->windowTitle();
    QMessageBox box(ToQtIcon(icon), title, FromUtf8(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    if (buttons == MessageButtons::YesNo) box.setDefaultButton(QMessageBox::No);
    int result = box.exec();
    // An Ok box has one answer however it was closed; a YesNo box counts any result other than Yes
    // as No.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
};

}  // namespace

MessageBoxUi* QtMessageBoxes() {
  static QtMessageBoxUi boxes;
  return &boxes;
}
