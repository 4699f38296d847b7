#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvText.h"
#include "FontPackage/OvTextBatcher.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

// 10,000 labels of five glyphs in the text batcher against the reference of the same glyph
// quads written straight into one primitive of the font's vertex format (and drawn with the
// font's own shader): registering and unregistering all labels against appending and clearing
// their quads; moving every label each frame and drawing against rewriting every quad's
// position and drawing the one primitive.
namespace OvTextBatcherBenchmarkCases {

using namespace OvGraphics;

const unsigned cNbLabels = 10000;
const unsigned cWidth = 256;
const unsigned cHeight = 256;

struct Scene
{
  Scene()
  {
    Testing::startBenchmarkLibrary();
    device =
        std::make_unique<Testing::OvOffScreenDevice>(Testing::OvPlatform::eEGL, Testing::makeFormat(cWidth, cHeight));
    view = std::make_unique<Testing::OvClipSpaceView>(*device->get(), cWidth, cHeight);
    OvFont::OvFontParameter parameter;
    parameter.mTextureSize = 512;
    font = OvFont::create(*OvFontFormat::create("Arial", -12, OvFontFormat::eTextured, false, false), parameter);
    font->addReference();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-0.9, 0.9);
    for (unsigned i = 0; i < cNbLabels; ++i) {
      OvText* text = OvText::create();
      text->addReference();
      text->setFont(font, 0);
      text->setText("L" + std::to_string(10000 + i).substr(1));
      OvFoundation::OvMat4<double> frame;
      frame.setTranslation(OvFoundation::OvVec3<double>(place(random), place(random), 0.0));
      text->setFrame(frame);
      // Measured once here, as a label shown before is: every round then finds its size.
      text->getSize();
      texts.push_back(text);
    }
    order.resize(cNbLabels);
    for (unsigned i = 0; i < cNbLabels; ++i)
      order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
  }
  ~Scene()
  {
    for (OvText* text : texts) {
      text->removeReference();
      text->destroy(true);
    }
    font->removeReference();
    font->destroy(true);
  }

  // The quads of a text's glyphs in font units around (0, 0): x, y, u, v per vertex.
  void appendQuads(const OvText& text, std::vector<float>& vertices) const
  {
    const OvVertexBuffer* source = font->getVertexBuffer();
    const OvAttributeArray* positions = source->getAttributeArray(0);
    const OvAttributeArray* texCoords = source->getAttributeArray(1);
    float pen = 0.0f;
    for (char c : text.getText()) {
      const uint32_t code = uint32_t(static_cast<unsigned char>(c));
      if (const OvPolygonBuffer* glyph = font->getPolygonBuffer(code, 0)) {
        const uint32_t first = font->getIndexBuffer()->getIndex(glyph->getPolygonIndexRange(0).getStartIndex());
        for (uint32_t corner = 0; corner < 4; ++corner) {
          float xy[2];
          float uv[2];
          std::memcpy(xy, (*positions)[first + corner], 8);
          std::memcpy(uv, (*texCoords)[first + corner], 8);
          vertices.insert(vertices.end(), {xy[0] + pen, xy[1], uv[0], uv[1]});
        }
      }
      pen += text.getGlyphHorizontalAdvance(code);
    }
  }

  std::unique_ptr<Testing::OvOffScreenDevice> device;
  std::unique_ptr<Testing::OvClipSpaceView> view;
  OvFont* font = nullptr;
  std::vector<OvText*> texts;
  std::vector<unsigned> order;
};

Scene& scene()
{
  static Scene instance;
  return instance;
}

// The reference primitive: one vertex buffer of the font's format, one index buffer, drawn
// whole.
struct DirectQuads
{
  DirectQuads()
  {
    primitive = OvPrimitive::create();
    primitive->addReference();
    primitive->setVertexBuffer(OvVertexBuffer::create(OvVertexFormat::create("P2fT02f"), 0, false));
    primitive->setIndexBuffer(OvIndexBuffer::create(OvFoundation::UInt, 0, false));
    OvPolygonBuffer* polygons = OvPolygonBuffer::create();
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 0), 0xFFFFFFFFu);
    primitive->setPolygonBuffer(polygons);
    primitive->setCullMode(OvPrimitive::eDisabled);
  }
  ~DirectQuads()
  {
    primitive->removeReference();
    primitive->destroy(true);
  }
  // The quads of every text at its anchor, in pixels, gathered and then stored in one call per
  // buffer.
  void build(Scene& s)
  {
    std::vector<float> all;
    std::vector<float> quads;
    std::vector<uint32_t> order;
    for (const OvText* text : s.texts) {
      quads.clear();
      s.appendQuads(*text, quads);
      const uint32_t base = uint32_t(all.size() / 4);
      const OvFoundation::OvVec3<double> anchor = text->getFrame().getTranslation();
      for (size_t k = 0; k < quads.size(); k += 4) {
        quads[k] = float(anchor[0] + quads[k] * 2.0 / cWidth);
        quads[k + 1] = float(anchor[1] + quads[k + 1] * 2.0 / cHeight);
      }
      all.insert(all.end(), quads.begin(), quads.end());
      for (uint32_t q = 0; q < quads.size() / 16; ++q)
        for (uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
          order.push_back(base + 4 * q + offset);
    }
    primitive->editVertexBuffer(0)->addVertices(all.data(), uint32_t(all.size() / 4));
    primitive->editIndexBuffer()->addIndices(order.data(), uint32_t(order.size()));
    primitive->editPolygonBuffer()->setPolygonIndexRange(
        OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, uint32_t(order.size())), 0);
  }
  void clear()
  {
    primitive->editVertexBuffer(0)->setNbVertices(0, false);
    primitive->editIndexBuffer()->setNbIndices(0);
  }
  OvPrimitive* primitive;
};

void BM_AddRemove10000Labels_Batcher(benchmark::State& state)
{
  Scene& s = scene();
  OvTextBatcher::TextStyle style;
  style.mBackgroundEnabled = true;
  for (auto _ : state) {
    OvTextBatcher* batcher = new OvTextBatcher(0.0f, OvTextBatcher::eAutomaticTextureUpdate);
    batcher->addReference();
    for (const OvText* text : s.texts)
      benchmark::DoNotOptimize(batcher->addText(text, style));
    for (unsigned i : s.order)
      batcher->removeText(s.texts[i]);
    batcher->removeReference();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbLabels);
}
BENCHMARK(BM_AddRemove10000Labels_Batcher)->Unit(benchmark::kMillisecond);

// The same with one batcher kept from round to round, as a view keeps its own while labels
// come and go, and as the reference keeps its primitive: the room of the labels removed in
// one round is taken back by the next. One round before the timing grows the batcher, so that
// every timed round is one of a batcher that has been through the same labels before.
void BM_AddRemove10000Labels_KeptBatcher(benchmark::State& state)
{
  Scene& s = scene();
  OvTextBatcher::TextStyle style;
  style.mBackgroundEnabled = true;
  OvTextBatcher* batcher = new OvTextBatcher(0.0f, OvTextBatcher::eAutomaticTextureUpdate);
  batcher->addReference();
  for (const OvText* text : s.texts)
    batcher->addText(text, style);
  for (unsigned i : s.order)
    batcher->removeText(s.texts[i]);
  for (auto _ : state) {
    for (const OvText* text : s.texts)
      benchmark::DoNotOptimize(batcher->addText(text, style));
    for (unsigned i : s.order)
      batcher->removeText(s.texts[i]);
  }
  batcher->removeReference();
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbLabels);
}
BENCHMARK(BM_AddRemove10000Labels_KeptBatcher)->Unit(benchmark::kMillisecond);

// Reference: the same glyph quads appended into one primitive, then cleared.
void BM_AddRemove10000Labels_DirectQuads(benchmark::State& state)
{
  Scene& s = scene();
  DirectQuads direct;
  for (auto _ : state) {
    direct.build(s);
    direct.clear();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbLabels);
}
BENCHMARK(BM_AddRemove10000Labels_DirectQuads)->Unit(benchmark::kMillisecond);

void BM_Move10000LabelsPerFrame_Batcher(benchmark::State& state)
{
  Scene& s = scene();
  OvTextBatcher batcher(0.0f, OvTextBatcher::eAutomaticTextureUpdate);
  batcher.addReference();
  std::vector<const OvTextBatcher::Info*> infos;
  for (const OvText* text : s.texts)
    infos.push_back(batcher.addText(text, OvTextBatcher::TextStyle()));
  OvTextBatcher::RenderUniform uniform;
  s.device->makeCurrent();
  float step = 0.0f;
  for (auto _ : state) {
    step += 0.001f;
    for (unsigned i = 0; i < cNbLabels; ++i) {
      const OvFoundation::OvVec3<double> anchor = s.texts[i]->getFrame().getTranslation();
      infos[i]->setPosition(OvFoundation::OvVec3<float>(float(anchor[0]) + step, float(anchor[1]), 0.0f));
    }
    batcher.render(uniform, nullptr, *s.device->get());
    glFinish();
  }
  state.counters["textures"] = batcher.usesTextures() ? 1 : 0;
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbLabels);
  for (const OvText* text : s.texts)
    batcher.removeText(text);
}
BENCHMARK(BM_Move10000LabelsPerFrame_Batcher)->Unit(benchmark::kMillisecond);

// Reference: every quad of the one primitive moved on the processor, then the primitive drawn
// with the font's shader.
void BM_Move10000LabelsPerFrame_DirectQuads(benchmark::State& state)
{
  Scene& s = scene();
  DirectQuads direct;
  direct.build(s);
  OvVertexBuffer* vertices = direct.primitive->editVertexBuffer(0);
  s.device->makeCurrent();
  const OvShader* shader = s.font->getShader(0);
  const float delta = 0.001f;
  for (auto _ : state) {
    OvAttributeArray* positions = vertices->editAttributeArray(0);
    for (uint32_t v = 0; v < vertices->getNbVertices(); ++v) {
      float x = 0.0f;
      std::memcpy(&x, (*positions)[v], 4);
      x += delta;
      std::memcpy((*positions)[v], &x, 4);
    }
    vertices->setDataModified();
    s.device->get()->setTransform(OvTransform::getIdentity());
    shader->render(*s.device->get());
    s.device->get()->setPrimitive(*direct.primitive);
    s.device->get()->drawPrimitive();
    glFinish();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbLabels);
}
BENCHMARK(BM_Move10000LabelsPerFrame_DirectQuads)->Unit(benchmark::kMillisecond);

} // namespace OvTextBatcherBenchmarkCases
