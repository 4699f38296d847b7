/*
 * Adds a severity level to the exception report and words its message accordingly. create builds a
 * report on the heap and gives it up to deliverException, which offers clones to registered
 * handlers.
 */
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvType.h"

using namespace OvFoundation;

OvError::OvError(const std::string& label, OvLevel level, unsigned id)
  : OvException(label, id)
  , mLevel(level)
{
}

OvError::OvError(const OvError& other)
  : OvException(other)
  , mLevel(other.mLevel)
{
}

OvError::~OvError() = default;

void OvError::create(const std::string& label, OvLevel level)
{
  deliverException(new OvError(label, level));
}

OvException* OvError::clone() const
{
  // Without this override handlers would receive a plain OvException, without the level.
  return new OvError(*this);
}

const char* OvError::getLevelWord(OvLevel level)
{
  switch (level) {
  case eWarning:
    return "warning";
  case eNormal:
    return "normal";
  case eFatal:
    return "fatal";
  }
  return "unknown";
}

std::string OvError::buildMessage() const
{
  // With numbers visible, a fatal error 7 labelled "disk full" reads "Error (fatal)[7] : disk
  // full".
  std::string message = "Error (";
  message += getLevelWord(mLevel);
  message += ")";
  if (msInsertNumber)
    message += "[" + std::to_string(getId()) + "]";
  message += " : ";
  message += getLabel();
  return message;
}

OV_CLASS_DEFINITION(OvError, "OvError", OvException, 0) {}
