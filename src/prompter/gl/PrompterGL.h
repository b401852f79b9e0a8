#pragma once
// The prompter's one door to OpenGL: the fixed-function OpenGL 2.1 functions
// of the current context, and the operations worth counting (texture names
// made and deleted, texture uploads, mirror scales), which tests and
// benchmarks read.

#include <cstdint>

class QOpenGLFunctions_2_1;

namespace PrompterGL {

struct Counters {
    int64_t texturesCreated = 0;
    int64_t texturesDeleted = 0;
    int64_t uploads = 0;
    int64_t uploadedBytes = 0;
    int64_t scales = 0;
};

Counters& counters();

// The functions of the current context; null without a current context or
// when it offers no compatibility profile.
QOpenGLFunctions_2_1* functions();

// A new texture name; 0 without a usable context.
uint32_t createTexture();
void deleteTexture(uint32_t name);
// Uploads width x height RGB bytes (rows from the top) into the texture,
// sampled linearly and clamped to its edges.
void uploadRGB(uint32_t name, int32_t width, int32_t height, const uint8_t* data);
// glScalef on the current matrix.
void scale(float x, float y);

// The model-view matrix pushed for as long as it lives, and popped again
// however its scope ends: a drawing step that fails halfway leaves the
// matrix stack as it found it, and the next frame draws where it should.
class PushedModelView {
public:
    PushedModelView();
    ~PushedModelView();
    PushedModelView(const PushedModelView&) = delete;
    PushedModelView& operator=(const PushedModelView&) = delete;

private:
    QOpenGLFunctions_2_1* m_functions;
};

} // namespace PrompterGL
