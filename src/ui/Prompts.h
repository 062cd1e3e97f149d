// The main window's message boxes, behind an interface so that tests answer them.
// Called on the window's thread only.
#pragma once

class QString;
class QWidget;

namespace zanbo {

class Prompts {
 public:
  virtual ~Prompts() = default;
  // A modal box with the program's title and an OK button.
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // A modal Yes/No question; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
};

class MessageBoxPrompts : public Prompts {
 public:
  void Message(QWidget* parent, const QString& text) override;
  bool AskYesNo(QWidget* parent, const QString& text) override;
};

}  // namespace zanbo
