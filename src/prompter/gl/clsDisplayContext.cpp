/*
 * Keeps one surface's texture slots and passes projection requests on to that surface, which may
 * be null. Tile numbers, versions and textures sit in three vectors that share one index and are
 * resized together. Destroying a texture object does not free its name, so Delete has to come
 * first, with the owning context current.
 */
#include "prompter/gl/clsDisplayContext.h"

#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/gl/clsTexture.h"

clsDisplayContext::clsDisplayContext(clsPrompterSurface* surface) : m_oGLSurface(surface) {}

clsDisplayContext::~clsDisplayContext() = default;

void clsDisplayContext::Destroy()
{
    if (oTimer)
        oTimer->Delete();
    for (auto& t : aroTileTexture)
        if (t)
            t->Delete();
    for (auto& t : aroToolbarTile)
        if (t)
            t->Delete();
    --iToolbarVersion;
}

bool clsDisplayContext::MirrorVertical() const { return m_oGLSurface && m_oGLSurface->VerticalMirror; }

void clsDisplayContext::ResetTileCount(int32_t count)
{
    if (count < 0)
        count = 0;
    aroTileNo.resize(count);
    aroTileVersion.resize(count);
    aroTileTexture.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        aroTileNo[i] = -1;
        aroTileVersion[i] = 0;
        // Deletes the old name before its object is replaced, or the name would be lost.
        if (aroTileTexture[i])
            aroTileTexture[i]->Delete();
        aroTileTexture[i] = std::make_unique<clsTexture>();
    }
}

void clsDisplayContext::SetupNonMirroredProjection()
{
    if (!m_oGLSurface)
        return;
    const bool h = m_oGLSurface->HorizontalMirror;
    const bool v = m_oGLSurface->VerticalMirror;
    // The surface builds its projection from these flags, so they are cleared for one call and
    // then put back.
    m_oGLSurface->HorizontalMirror = false;
    m_oGLSurface->VerticalMirror = false;
    m_oGLSurface->SetupProjection();
    m_oGLSurface->HorizontalMirror = h;
    m_oGLSurface->VerticalMirror = v;
}

void clsDisplayContext::SetupProjection()
{
    if (m_oGLSurface)
        m_oGLSurface->SetupProjection();
}

int32_t clsDisplayContext::SourceTileNo(int32_t slot) const
{
    return slot >= 0 && slot < TileCount() ? aroTileNo[slot] : -1;
}
