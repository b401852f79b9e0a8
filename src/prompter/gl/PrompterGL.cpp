/*
 * Wraps the OpenGL 2.1 calls that create, fill and delete textures and that scale or save the
 * model-view matrix. The calls fetch their functions from the context current on the calling
 * thread and do nothing without a usable one, so a context must be made current first. Created and
 * deleted textures, uploads and scales are tallied in one set of counters shared by the whole
 * program.
 */
#include "prompter/gl/PrompterGL.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

namespace PrompterGL {

Counters& counters()
{
    static Counters c;
    return c;
}

QOpenGLFunctions_2_1* functions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || context->isOpenGLES())
        return nullptr;
    auto* f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    if (f && !f->initializeOpenGLFunctions())
        return nullptr;
    return f;
}

uint32_t createTexture()
{
    QOpenGLFunctions_2_1* f = functions();
    if (!f)
        return 0;
    GLuint name = 0;
    f->glGenTextures(1, &name);
    if (name)
        ++counters().texturesCreated;
    return name;
}

void deleteTexture(uint32_t name)
{
    QOpenGLFunctions_2_1* f = functions();
    if (!f || !name)
        return;
    const GLuint n = name;
    f->glDeleteTextures(1, &n);
    ++counters().texturesDeleted;
}

void uploadRGB(uint32_t name, int32_t width, int32_t height, const uint8_t* data)
{
    QOpenGLFunctions_2_1* f = functions();
    if (!f || !name || width <= 0 || height <= 0 || !data)
        return;
    f->glBindTexture(GL_TEXTURE_2D, name);
    // The rows are packed without padding. OpenGL's default alignment of 4 would misread a width
    // of 5, whose rows take 15 bytes.
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, data);
    ++counters().uploads;
    counters().uploadedBytes += int64_t(width) * height * 3;
}

void scale(float x, float y)
{
    QOpenGLFunctions_2_1* f = functions();
    if (!f)
        return;
    f->glScalef(x, y, 1);
    ++counters().scales;
}

// Keeps the functions it found, so the destructor pops only what was pushed; the same context must
// still be current then.
PushedModelView::PushedModelView() : m_functions(functions())
{
    if (!m_functions)
        return;
    m_functions->glMatrixMode(GL_MODELVIEW);
    m_functions->glPushMatrix();
}

PushedModelView::~PushedModelView()
{
    if (!m_functions)
        return;
    m_functions->glMatrixMode(GL_MODELVIEW);
    m_functions->glPopMatrix();
}

} // namespace PrompterGL
