#pragma once

#include "OvSceneExport.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {

// The process-wide registry of GLSL sources by name, and the resolver of their
// `#include "name"` directives. One instance between initializeClass and finalizeClass; used
// on the thread that builds programs.
class OV_SCENE_API OvProgramSourceManager
{
public:
  // Valid only between initializeClass and finalizeClass.
  static OvProgramSourceManager& get() { return *msInstance; }

  // Every change of a text has the label states resolve first the texts they have not read
  // yet that may include it.
  // Stores the text under the name; with replace false an existing text is kept.
  void add(const std::string& name, const std::string& text, bool replace);
  // The same as add(name, text, true) for a text that lasts as long as the process (text
  // built into a library): the registry refers to it instead of copying it, and makes a
  // string of it only when getSource is asked for that name.
  void addLasting(const std::string& name, const char* text, std::size_t size);
  bool contains(const std::string& name) const;
  // The stored text, or a shared empty text for a name that is not registered.
  const std::string& getSource(const std::string& name) const;
  // The stored text without making a string of it (empty for a name that is not
  // registered); valid until the name's text changes or the registry ends.
  std::string_view getSourceView(const std::string& name) const;
  void remove(const std::string& name);
  void removeAll();

  // Replaces each include directive of `source` by the named text: a file in the folder of
  // `base` (a local URL), else the registered source of that name, else the comment
  // "/* INCLUDE ERROR: cannot open file 'name' */". Names that are absolute or climb with
  // ".." get the comment and open nothing; with an empty base no file is opened. Inserted
  // texts are not searched again. With `once`, a name met again is replaced by nothing.
  void resolveInclude(std::string& source, const OvFoundation::OvURL& base, bool once) const;

  OvProgramSourceManager(const OvProgramSourceManager& other) = default;
  // The label states resolve the texts they have not read yet first.
  OvProgramSourceManager& operator=(const OvProgramSourceManager& other);

  static void initializeClass() { initializeSingleton(); }
  static void finalizeClass() { finalizeSingleton(); }

  static OvProgramSourceManager* msInstance;

protected:
  OvProgramSourceManager() = default;
  virtual ~OvProgramSourceManager();

private:
  static void initializeSingleton();
  static void finalizeSingleton();

  // A copied text, or one that lasts as long as the process; for the latter `copy` is made
  // on the first getSource, under a lock, since readers on several threads may ask at once.
  struct OvStoredText
  {
    OvStoredText() = default;
    explicit OvStoredText(const std::string& text);
    OvStoredText(const char* text, std::size_t size);
    OvStoredText(const OvStoredText& other);
    OvStoredText& operator=(const OvStoredText& other);

    std::string_view view() const;
    const std::string& string() const;

    const char* lasting = nullptr;
    std::size_t lastingSize = 0;
    mutable std::string copy;
    mutable std::atomic<bool> copied{true};
  };

  std::map<std::string, OvStoredText> mSources;
};

} // namespace OvGraphics
