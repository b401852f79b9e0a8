#pragma once
// One OpenGL texture name with the size of the image it takes. The name
// belongs to the context current when it was made.

#include <cstddef>
#include <cstdint>

class clsTexture {
public:
    // Makes a texture name in the current context (0 without one).
    clsTexture();
    virtual ~clsTexture();
    clsTexture(const clsTexture&) = delete;
    clsTexture& operator=(const clsTexture&) = delete;

    // Deletes the name; a second call does nothing.
    virtual void Delete();
    // Uploads iWidth x iHeight RGB pixels, three bytes each, rows from the
    // top. Without a name, or with fewer bytes than that, uploads nothing
    // and answers false.
    virtual bool LoadPixelDataRGB(const uint8_t* data, size_t size);

    int32_t iHeight = 0;
    uint32_t iTextureId = 0;
    int32_t iWidth = 0;
};
