#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvException.h"

#include <cstdint>

namespace OvFoundation {

// A report with a severity level. Its message never carries a timestamp.
class OV_FOUNDATION_API OvError : public OvException
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  // Values outside these three are kept and print as "unknown".
  enum OvLevel : int32_t
  {
    eWarning = 0,
    eNormal = 1,
    eFatal = 2
  };

  OvError(const OvError& other);

  static void create(const std::string& label, OvLevel level);

  OvLevel getLevel() const { return mLevel; }

  OvException* clone() const override;
  std::string buildMessage() const override;

protected:
  explicit OvError(const std::string& label = std::string(), OvLevel level = eNormal, unsigned id = 0);
  ~OvError() override;

  // The word that buildMessage() shows for a level.
  static const char* getLevelWord(OvLevel level);

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvError, OvException)

private:
  OvError& operator=(const OvError&) = delete;

  OvLevel mLevel;
};

} // namespace OvFoundation
