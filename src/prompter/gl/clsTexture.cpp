#include "prompter/gl/clsTexture.h"

#include "prompter/gl/PrompterGL.h"

clsTexture::clsTexture() : iTextureId(PrompterGL::createTexture()) {}

// The name is not deleted here: the context that made it may not be current.
clsTexture::~clsTexture() = default;

void clsTexture::Delete()
{
    if (iTextureId == 0)
        return;
    PrompterGL::deleteTexture(iTextureId);
    iTextureId = 0;
}

bool clsTexture::LoadPixelDataRGB(const uint8_t* data, size_t size)
{
    if (iTextureId == 0 || iWidth <= 0 || iHeight <= 0 || !data)
        return false;
    if (size < static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight) * 3)
        return false;
    PrompterGL::uploadRGB(iTextureId, iWidth, iHeight, data);
    return true;
}
