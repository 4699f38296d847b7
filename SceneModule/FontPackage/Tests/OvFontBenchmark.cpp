#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFileLookup.h"
#include "FontPackage/OvFontFormat.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// Loading whole fonts (codes 0 to 255, 12 points) against FreeType alone loading and rendering
// the same glyphs at the same size, the work every textured load starts with.
namespace OvFontBenchmarkCases {

void start()
{
  static bool started = false;
  if (!started) {
    OvFoundation::Engine::initialize();
    started = true;
  }
}

void loadFont(benchmark::State& state, OvGraphics::OvFontFormat::OvFontRenderingMode mode)
{
  start();
  OvGraphics::OvFontFormat* format = OvGraphics::OvFontFormat::create("Arial", 12, mode, false, false);
  format->addReference();
  const OvGraphics::OvFont::OvFontParameter parameter;
  for (auto _ : state) {
    // The only font of its format: its render data goes with it, so every pass loads.
    OvGraphics::OvFont* font = OvGraphics::OvFont::create(*format, parameter);
    if (font == nullptr) {
      state.SkipWithError("the font did not load");
      break;
    }
    benchmark::DoNotOptimize(font->getGlyphWidth('A'));
    font->destroy(true);
  }
  format->removeReference();
}

void BM_LoadTexturedFont(benchmark::State& state)
{
  loadFont(state, OvGraphics::OvFontFormat::eTextured);
}

void BM_LoadOutlinedFilledFont(benchmark::State& state)
{
  loadFont(state, OvGraphics::OvFontFormat::eOutlinedFilled);
}

void BM_FreeTypeRendersTheSameGlyphs(benchmark::State& state)
{
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", false, false);
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  for (auto _ : state) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      state.SkipWithError("no face");
      break;
    }
    FT_Set_Char_Size(face, 12 * 64, 12 * 64, 300, 300);
    for (FT_ULong code = 0; code < 256; ++code) {
      FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_RENDER);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

BENCHMARK(BM_FreeTypeRendersTheSameGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTexturedFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOutlinedFilledFont)->Unit(benchmark::kMillisecond);

} // namespace OvFontBenchmarkCases
