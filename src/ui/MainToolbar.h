// The six big buttons of the main window's toolbar, shared by the main window and the
// floating window's command panel.
#pragma once

namespace zanbo {

class CSkinToolBar;

// Loads the image strips (resource ids; the hot strip also serves the disabled look) and adds
// the six buttons, 69 x 69 with 48 x 48 images, each named by its command id. When the
// images cannot be loaded the buttons show their captions only.
void FillMainToolbar(CSkinToolBar& toolBar, int normalBitmap, int hotBitmap);

}  // namespace zanbo
