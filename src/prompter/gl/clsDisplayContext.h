#pragma once
// Everything the prompter draws with in one OpenGL surface: the texture
// slots of the text tiles with the tile each holds, the strip's textures
// and the time box's texture. Texture names belong to the surface's
// context; Destroy deletes them while that context is current.

#include <cstdint>
#include <memory>
#include <vector>

class clsPrompterSurface;
class clsTexture;

class clsDisplayContext {
public:
    explicit clsDisplayContext(clsPrompterSurface* surface);
    virtual ~clsDisplayContext();
    clsDisplayContext(const clsDisplayContext&) = delete;
    clsDisplayContext& operator=(const clsDisplayContext&) = delete;

    // Deletes every texture name and lowers iToolbarVersion, so the strip is
    // uploaded again into whatever comes next.
    virtual void Destroy();
    virtual bool MirrorVertical() const;
    // count slots, each empty (-1) with a new texture name.
    virtual void ResetTileCount(int32_t count);
    virtual void SetupNonMirroredProjection();
    virtual void SetupProjection();
    virtual int32_t SourceTileNo(int32_t slot) const;
    virtual int32_t TileCount() const { return static_cast<int32_t>(aroTileNo.size()); }

    std::vector<int32_t> aroTileNo;
    // The load of the tile (its iVersion) each slot holds.
    std::vector<int64_t> aroTileVersion;
    std::vector<std::unique_ptr<clsTexture>> aroTileTexture;
    std::vector<std::unique_ptr<clsTexture>> aroToolbarTile;
    bool bHasToolbar = false;
    int32_t iTimeSec = 0;
    int32_t iToolbarVersion = 0;
    std::unique_ptr<clsTexture> oTimer;

    clsPrompterSurface* Surface() const { return m_oGLSurface; }

private:
    clsPrompterSurface* m_oGLSurface;
};
