// Resources that several effects share, made once at start-up and alive until
// exit whether their effects are on or not.
#pragma once

namespace gfx {

// Storage made before the display exists (glyph table, bob list).
void InitRendererStorage();
// Everything that needs the OpenGL context (display lists, tables, tile
// field, letter list). Called right after OpenDisplay.
void InitSharedResources();

}  // namespace gfx
