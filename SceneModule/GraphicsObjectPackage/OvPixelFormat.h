#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {

// How one pixel lies in memory, made from a name such as "R8G8B8A8", "RGB16F", "C1R8G8B8" or
// "P8": the components in memory order (each component least significant bit first, pixel n
// starting at bit n x block size), an optional S3TC compression and, for palette-index
// formats, a colour table. Formats are shared: create returns the one registered format of a
// name and colour table, so formats compare by pointer. The fields never change after create.
// create and the look-ups may be called from any thread.
class OV_SCENE_API OvPixelFormat : public OvGraphicsObject
{
public:
  enum OvComponentType : int32_t
  {
    eRed = 0,
    eGreen = 1,
    eBlue = 2,
    eAlpha = 3,
    eLuminance = 4,
    ePalette = 5,
    eSpare = 6,
    eDepth = 7
  };

  enum OvCompressedFormat : int32_t
  {
    eNotCompressed = 0,
    eS3TC_DXT1 = 1,
    eS3TC_DXT3 = 2,
    eS3TC_DXT5 = 3
  };

  // A position in gDevicePixelFormatNames; values from cNbTransferDevicePixelFormats on are
  // held by the device but moved through another format.
  enum OvDevicePixelFormat : int32_t
  {
    eNoDevicePixelFormat = -1
  };
  static const int32_t cNbDevicePixelFormats = 94;
  static const int32_t cNbTransferDevicePixelFormats = 74;

  struct OvComponent
  {
    OvComponentType type;
    uint8_t size;
  };

  // The registered format of that name and colour table, created when missing; null (with a
  // report) for an invalid name or a palette format without a usable colour table. Two
  // threads asking for the same name get the same format.
  static OvPixelFormat* create(const std::string& name, OvGraphicsObject* colorTable = nullptr);
  static OvPixelFormat* findByName(const std::string& name);
  static OvPixelFormat* findByNameAndColorTable(const std::string& name, const OvGraphicsObject* colorTable);
  // True when the whole name matches "([RGBALPCD]+[0-9]+)+[F]*".
  static bool isNameValid(const std::string& name);
  static OvPixelFormat* cast(OvFoundation::OvObject* object);
  static const OvPixelFormat* cast(const OvFoundation::OvObject* object);
  // The registered format (no colour table) in which pixels of that device format move; null
  // for palette formats and values out of range.
  static OvPixelFormat* getTransferPixelFormat(int32_t devicePixelFormat);

  const std::string& getFormatName() const { return mFormatName; }
  unsigned getNbComponents() const { return static_cast<unsigned>(mComponents.size()); }
  OvComponentType getComponentType(unsigned i) const { return mComponents[i].type; }
  uint8_t getComponentSize(unsigned i) const { return mComponents[i].size; }
  bool hasComponentType(OvComponentType type) const;
  uint32_t getBlockSize() const { return mBlockSize; }
  OvCompressedFormat getCompressedFormat() const { return mCompressedFormat; }
  bool isCompressed() const { return mCompressedFormat != eNotCompressed; }
  bool isPaletted() const { return mColorTable != nullptr; }
  const OvGraphicsObject* getColorTable() const { return mColorTable.get(); }
  bool isInterleaved() const { return mInterleaved; }
  int32_t getResidentDevicePixelFormat() const { return mResidentDevicePixelFormat; }
  int32_t getTransferDevicePixelFormat() const { return mTransferDevicePixelFormat; }

  // Leaves the registry; with true the colour table is destroyed.
  void finalize(bool flag) override;
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION(OvPixelFormat)
  // Public: the reflected methods read the run-time type of their class.
  // The registry; finalizeStaticMembers destroys the formats still registered.
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  OvPixelFormat();
  ~OvPixelFormat() override;

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void createFormat(const std::string& name);
  bool setupColorTable(OvGraphicsObject* image);

private:
  void evaluateBlockSize();
  void setupDevicePixelFormat(const std::string& name);
  void leaveRegistry();
  void releaseColorTable(bool destroyIt);

  std::string mFormatName;
  std::vector<OvComponent> mComponents;
  OvGraphicsObjectPointer<OvGraphicsObject> mColorTable;
  uint32_t mBlockSize;
  OvCompressedFormat mCompressedFormat;
  int32_t mResidentDevicePixelFormat;
  int32_t mTransferDevicePixelFormat;
  bool mInterleaved;
  bool mRegistered;
};

OV_SCENE_API extern const char* gDevicePixelFormatNames[OvPixelFormat::cNbDevicePixelFormats];
OV_SCENE_API extern const char* gCompressedFormatNames[4];

} // namespace OvGraphics
