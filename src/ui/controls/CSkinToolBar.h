// Toolbar of big image buttons. Its images come from one bitmap strip per look (normal, hot,
// disabled); the strip's first stored pixel gives the colour that shows as transparent.
// Every button sends its numeric command id through CommandIssued, like a menu item.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QToolBar>
#include <optional>
#include <vector>

class QByteArray;

namespace zanbo {

// Cuts a bitmap file (as stored: BMP or any format Qt reads) into images `imageWidth` wide,
// as many as fit, with every pixel of the first stored pixel's colour made transparent; a
// bottom-up BMP stores its bottom-left pixel first. Empty on an unreadable file or a strip
// narrower than one image.
std::optional<QList<QPixmap>> ImageListFromBitmap(const QByteArray& file, int imageWidth);

class CSkinToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CSkinToolBar(QWidget* parent = nullptr);

  // Adds a button showing image `image` of the lists, with its caption under it.
  QAction* AddButton(int commandId, const QString& caption, int image);

  // Button and image sizes in pixels, for every button present and to come.
  void SetSizes(QSize button, QSize image);

  // Builds the lists from resource bitmaps (ids as in ResourceBitmapPath; 0: no such list)
  // in the order normal, hot, disabled, and stops at the first that fails: the lists made
  // before it stay in use. The normal list is required. False on failure; callers go on
  // without images.
  bool SetImageLists(int imageWidth, int normalId, int hotId, int disabledId);

  // QIcon::Normal, QIcon::Active (hot) or QIcon::Disabled.
  const QList<QPixmap>& ImageList(QIcon::Mode mode) const;

 signals:
  void CommandIssued(int commandId);

 private:
  struct Button {
    QAction* action;
    int image;
  };

  void ApplyImages(const Button& button);
  void ApplySize(const Button& button);

  std::vector<Button> m_buttons;
  QList<QPixmap> m_normal;
  QList<QPixmap> m_hot;
  QList<QPixmap> m_disabled;
  QSize m_buttonSize;
};

}  // namespace zanbo
