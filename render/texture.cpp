// MakeTexture: colour key, column-by-column texel order, filters, clamping.
#include "render/texture.h"

#include <vector>

#include "platform/image.h"
#include "render/gl.h"

#if defined(GFX_WEB_GL)
extern "C" void glGenerateMipmap(GLenum target);   // WebGL 2, not in the 1.1 header
#endif

namespace gfx {

namespace {

// Mipmaps of the w x h RGBA texels with three colour components. The web
// page has no GLU builder: there the level-0 texels lose their alpha in
// place and the browser makes the smaller levels from them (averages of
// the full-size picture, where GLU first scales a size that is not a power
// of two to one that is).
void BuildMipmaps(int32_t w, int32_t h, std::vector<uint8_t>& texels) {
#if defined(GFX_WEB_GL)
    const size_t count = size_t(w) * size_t(h);
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c) texels[3 * i + c] = texels[4 * i + c];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
#else
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
#endif
}

}  // namespace

uint32_t MakeTexture(int32_t keyColour, int32_t orientation, int32_t filter, int32_t clamp) {
    if (filter < 0 || filter > 2) return 0;

    const int32_t w = plat::ImageWidth(kTextureSlot);
    const int32_t h = plat::ImageHeight(kTextureSlot);
    // Four bytes per texel (red, green, blue, alpha); freed on return.
    std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4, 0);

    if (orientation >= 0 && orientation <= 3) {
        const bool xDown = orientation & 1;
        const bool yDown = orientation & 2;
        uint8_t* out = texels.data();
        plat::OpenImageForReading(kTextureSlot);
        for (int32_t i = 0; i < w; ++i) {
            const int32_t x = xDown ? w - 1 - i : i;
            for (int32_t j = 0; j < h; ++j) {
                const int32_t y = yDown ? h - 1 - j : j;
                const uint32_t v = plat::ReadPixel(x, y);
                *out++ = uint8_t(v & 255);
                *out++ = uint8_t((v >> 8) & 255);
                *out++ = uint8_t((v >> 16) & 255);
                *out++ = v == uint32_t(keyColour) ? 0 : 255;
            }
        }
        plat::CloseImageForReading();
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (clamp != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
#if defined(GFX_WEB_GL)
    // An empty picture: OpenGL draws its 0 x 0 texture as no texture (the
    // plain colour), WebGL as opaque black; one white texel draws the plain
    // colour there too.
    if (w == 0 || h == 0) {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        return name;
    }
#endif
    // The buffer is uploaded as w texels per row: with orientation 0 texel n
    // is pixel (n / h, n % h), the picture transposed for square images.
    switch (filter) {
    case 0:
    case 1: {
        const GLint mode = filter == 0 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        break;
    }
    default:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        BuildMipmaps(w, h, texels);
        break;
    }
    return name;
}

uint32_t MakeTextureAside(int32_t keyColour, int32_t orientation, int32_t filter, int32_t clamp) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const uint32_t texture = MakeTexture(keyColour, orientation, filter, clamp);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return texture;
}

void FreeTexture(uint32_t texture) {
    if (texture == 0) return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

uint32_t TextureFromBitmap(const uint8_t* bitmap, uint32_t size, int32_t clamp) {
    plat::LoadImageFromMemory(kTextureSlot, bitmap, size);
    return MakeTexture(0, 0, 1, clamp);
}

}  // namespace gfx
