/*
 * Makes a one-colour picture by filling its whole area through the picture's own graphics.
 */
#include "editor/util/mScriptEditorUtil.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"

namespace mScriptEditorUtil {

std::shared_ptr<Picture> ColorIcon(Color color, int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    auto picture = std::make_shared<Picture>(width, height);
    // A valid size can still yield a null picture, so this is checked before drawing.
    if (picture->isNull())
        return nullptr;
    Graphics& g = picture->graphics();
    g.setForeColor(color);
    g.fillRect(0, 0, width, height);
    return picture;
}

} // namespace mScriptEditorUtil
