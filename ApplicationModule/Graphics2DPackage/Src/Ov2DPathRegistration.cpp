#include "Graphics2DPackage/Ov2DPath.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvClassRegistration.h"

#include <string>
#include <vector>

namespace OvGraphics {

namespace {

// "getCommandString" as scripts and the "Command" attribute call it: an index at or beyond
// the count fails the call, and the result field keeps what it held, where the member itself
// answers an empty text.
class OvCommandStringGetter : public OvFoundation::OvMethod
{
public:
  typedef OvFoundation::OvMethodSignature<std::string, unsigned> OvSignature;

  OvCommandStringGetter()
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvCommandStringGetter::invoker)
  {
  }

private:
  static bool invoker(const OvMethod* /*method*/, OvFoundation::OvObject* object, OvFoundation::OvField& result,
                      const std::vector<OvFoundation::OvField>& arguments)
  {
    const Ov2DPath* path = object != nullptr ? dynamic_cast<const Ov2DPath*>(object) : nullptr;
    if (path == nullptr)
      return false;
    bool inRange = false;
    OvFoundation::OvField text;
    const bool converted = OvSignature::call(
        [path, &inRange](unsigned index) -> std::string {
          inRange = index < path->getNbCommands();
          return inRange ? path->getCommandString(index) : std::string();
        },
        text, arguments, OvFoundation::OvVoidResult::eKeepsResult);
    if (!converted || !inRange)
      return false;
    result = text;
    return true;
  }
};

} // namespace

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DPath)

void Ov2DPath::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DPath> reg(msType, "Ov2DPath", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DPath::factory);

  auto* getNbCommands = reg.method("getNbCommands", &Ov2DPath::getNbCommands);
  auto* getCommandString = new OvCommandStringGetter;
  reg.getType().pushMethod("getCommandString", getCommandString);

  // Read-only: the commands are read one by one and never saved through the attribute.
  reg.container("Command", getCommandString, nullptr, nullptr, getNbCommands, nullptr, nullptr);
}

} // namespace OvGraphics
