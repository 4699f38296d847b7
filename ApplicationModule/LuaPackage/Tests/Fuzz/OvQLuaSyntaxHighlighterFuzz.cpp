// Colours the input, read as UTF-8 Lua source, in a text document, as the script editor
// does: the text less a piece is set and highlighted, then the piece is typed back in (the
// first byte chooses where it starts, the second its length), which highlights the blocks the
// change reaches again. Every block then ends in a state of 0 or more (in code, or inside a
// block comment or long string of a level), and states and formats are those of the whole text highlighted at once: the incremental work
// gives what a fresh editor shows. Every format lies within its block.

#include "OvNoLayoutFuzz.h"

#include "LuaPackage/OvQLuaSyntaxHighlighter.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include <QGuiApplication>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVector>

#include <cstddef>
#include <cstdint>

using namespace OvApplication;
using OvFuzzing::OvNoLayout;

namespace {

struct OvBlockLook
{
  int mState;
  QVector<QTextLayout::FormatRange> mFormats;
};

QVector<OvBlockLook> looks(const QTextDocument& document)
{
  QVector<OvBlockLook> result;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.userState() < 0)
      __builtin_trap();
    const QVector<QTextLayout::FormatRange> formats = block.layout()->formats();
    for (const QTextLayout::FormatRange& range : formats)
      if (range.start < 0 || range.length < 0 || range.start + range.length > block.length())
        __builtin_trap();
    result.push_back({block.userState(), formats});
  }
  return result;
}

bool operator==(const OvBlockLook& a, const OvBlockLook& b)
{
  return a.mState == b.mState && a.mFormats == b.mFormats;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::startGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size < 2)
    return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), int(size - 2));
  const int start = text.isEmpty() ? 0 : data[0] % (text.size() + 1);
  const int length = qMin(int(data[1]), text.size() - start);

  // One editor and one fresh view for the whole run, as an editor keeps its highlighter.
  static QTextDocument edited;
  static QTextDocument fresh;
  static OvQLuaSyntaxHighlighter* const highlighters[2] = {
      (edited.setDocumentLayout(new OvNoLayout(&edited)), new OvQLuaSyntaxHighlighter(&edited)),
      (fresh.setDocumentLayout(new OvNoLayout(&fresh)), new OvQLuaSyntaxHighlighter(&fresh))};
  (void)highlighters;
  edited.setPlainText(QString(text).remove(start, length));
  QTextCursor cursor(&edited);
  cursor.setPosition(start);
  cursor.insertText(text.mid(start, length));
  fresh.setPlainText(edited.toPlainText());
  if (looks(edited) != looks(fresh))
    __builtin_trap();
  return 0;
}
