/*
 * Fills a skinned toolbar with the six main commands, pairing each command id with a caption and
 * an index into the 48-pixel image strips.
 */
#include "ui/MainToolbar.h"

#include <QAction>

#include "ui/CommandIds.h"
#include "ui/controls/CSkinToolBar.h"

namespace zanbo {

void FillMainToolbar(CSkinToolBar& toolBar, int normalBitmap, int hotBitmap) {
  const struct {
    int command;
    const char* caption;
    int image;
  } buttons[] = {{cmd::kStart, "开始", 0},
                 {cmd::kStop, "停止", 4},
                 {cmd::kBatchDownload, "批量下载", 2},
                 {cmd::kTimedDownload, "定时下载", 5},
                 {cmd::kBrowseOnline, "在线浏览", 3},
                 {cmd::kViewResults, "查看结果", 1}};
  // Without its images the bar still offers its commands, by caption.
  toolBar.SetImageLists(48, normalBitmap, hotBitmap, hotBitmap);
  // Buttons follow table order while image indices follow the strips' own order, so Stop shows
  // image 4.
  for (const auto& b : buttons) {
    toolBar.AddButton(b.command, QString::fromUtf8(b.caption), b.image)
        ->setObjectName(QString::number(b.command));
  }
  toolBar.SetSizes(QSize(69, 69), QSize(48, 48));
}

}  // namespace zanbo
