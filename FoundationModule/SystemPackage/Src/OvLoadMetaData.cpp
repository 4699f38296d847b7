#include "SystemPackage/OvLoadMetaData.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <streambuf>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

const char* const cTrailingJunk = " \t\"\n\r";
const char* const cLeadingJunk = " \t\"";

void trimTrailing(std::string& text)
{
  const std::size_t last = text.find_last_not_of(cTrailingJunk);
  text.erase(last == std::string::npos ? 0 : last + 1);
}

// The metadata text of a line: what follows the word, without the quotes and blanks
// around it.
std::string lineText(const std::string& line, std::size_t wordLength)
{
  std::string text = wordLength < line.size() ? line.substr(wordLength) : std::string();
  text.erase(0, std::min(text.size(), text.find_first_not_of(cLeadingJunk)));
  trimTrailing(text);
  return text;
}

// The most a metadata file may hold. The files are short texts written by hand (a few
// kilobytes); anything past this is not one, and is not read into memory.
const std::size_t cMaxFileBytes = 16 * 1024 * 1024;

// Reads the buffer to its end, or to one byte past the bound; false when the bound is passed.
bool readAll(std::streambuf& buffer, std::string& text)
{
  char block[512];
  for (;;) {
    const std::streamsize count = buffer.sgetn(block, sizeof(block));
    if (count <= 0)
      break;
    text.append(block, static_cast<std::size_t>(count));
    if (text.size() > cMaxFileBytes)
      return false;
  }
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return true;
}

void applyLine(const std::string& line, OvType*& currentType)
{
  if (line.empty() || line[0] == '#')
    return;
  // Only spaces separate words: a tab belongs to the word.
  const std::size_t wordEnd = std::min(line.size(), line.find(' '));
  std::string word = line.substr(0, wordEnd);
  trimTrailing(word);

  if (word == "Type") {
    const std::size_t nameBegin = std::min(line.size(), line.find_first_not_of(' ', wordEnd));
    const std::size_t nameEnd = std::min(line.size(), line.find(' ', nameBegin));
    std::string name = line.substr(nameBegin, nameEnd - nameBegin);
    trimTrailing(name);
    // A line with the keyword alone names no type: the lines up to the next type line
    // are skipped as for any unknown name.
    currentType = name.empty() ? nullptr : OvType::getType(name);
    if (currentType == nullptr)
      OvError::create("loadMetaData(): Unknown type " + name, OvError::eWarning);
    return;
  }
  if (currentType == nullptr || word.empty())
    return;
  if (word == "TypeMetaData") {
    currentType->setMetaData(lineText(line, word.size()));
    return;
  }

  // Only the attributes the type declares itself take metadata from the file.
  OvType::OvNamedAttributeVector attributes;
  currentType->getAllAttributes(attributes, false);
  const bool declared = std::any_of(attributes.begin(), attributes.end(),
                                    [&word](const OvType::OvNamedAttribute& entry) { return entry.first == word; });
  OvAttributeInterface* attribute = declared ? currentType->editAttribute(word) : nullptr;
  if (attribute == nullptr) {
    OvError::create("loadMetaData() : Unknown attribute " + word + " for type " + currentType->getName(),
                    OvError::eWarning);
    return;
  }
  // Parsed with the duplicate check when the attribute's metadata object exists.
  attribute->setMetaData(lineText(line, word.size()));
}

} // namespace

void OvFoundation::loadMetaData(const OvURL& url)
{
  // A missing local file is skipped without a word, which the file scheme would not do.
  if (OvResource::checkSchemeType(url, OvURL::eFile) &&
      (!OvResource::existFile(url) || OvResource::existDirectory(url)))
    return;

  OvResource resource(url);
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
  if (buffer == nullptr)
    return;
  std::string text;
  if (!readAll(*buffer, text)) {
    resource.closeStreamBuffer();
    OvError::create("loadMetaData(): The metadata file " + url.toString() + " holds more than " +
                        std::to_string(cMaxFileBytes) + " bytes; nothing of it is applied.",
                    OvError::eNormal);
    return;
  }

  OvType* currentType = nullptr;
  std::size_t lineBegin = 0;
  while (lineBegin <= text.size()) {
    const std::size_t lineEnd = std::min(text.size(), text.find('\n', lineBegin));
    applyLine(text.substr(lineBegin, lineEnd - lineBegin), currentType);
    lineBegin = lineEnd + 1;
  }
  resource.closeStreamBuffer();
}
