// Text view: the drag source. A drag of the selection or of the picture in
// resize mode starts here; until it is built neither starts a drag, and the
// mouse goes on selecting.

#include "textengine/view/FormattedText.h"

bool FormattedText::handleContentDrag(int32_t, int32_t, bool) { return false; }

void FormattedText::handlePictureDrag(int32_t, int32_t) {}
