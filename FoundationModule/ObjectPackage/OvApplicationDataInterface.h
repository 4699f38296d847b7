#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

class OvObject;

// A mix-in for classes that pass application data from an emitter object to a receiver
// object. It fixes how the two are set, read and started; what the data is belongs to the
// implementing class. Neither object is owned here.
class OV_FOUNDATION_API OvApplicationDataInterface
{
public:
  OvApplicationDataInterface(const OvApplicationDataInterface& other) = default;
  OvApplicationDataInterface& operator=(const OvApplicationDataInterface& other) = default;
  virtual ~OvApplicationDataInterface();

  // False, storing nothing, when the implementation refuses the object.
  bool setReceiverObject(OvObject* object);
  bool setEmitterObject(OvObject* object);

  const OvObject* getReceiverObject() const { return readReceiverObject(); }
  OvObject* editReceiverObject() { return modifyReceiverObject(); }
  const OvObject* getEmitterObject() const { return readEmitterObject(); }
  OvObject* editEmitterObject() { return modifyEmitterObject(); }

  bool activateReceiver() { return startReceiver(); }
  bool activateEmitter() { return startEmitter(); }

  bool canEmit() const { return mIsEmitter; }
  bool canReceive() const { return mIsReceiver; }

protected:
  // Neither emitter nor receiver.
  OvApplicationDataInterface();

  void setIsEmitter(bool isEmitter) { mIsEmitter = isEmitter; }
  void setIsReceiver(bool isReceiver) { mIsReceiver = isReceiver; }

  virtual bool acceptReceiverObject(OvObject* object) = 0;
  virtual bool acceptEmitterObject(OvObject* object) = 0;
  virtual void storeReceiverObject(OvObject* object) = 0;
  virtual void storeEmitterObject(OvObject* object) = 0;
  virtual const OvObject* readReceiverObject() const = 0;
  virtual OvObject* modifyReceiverObject() = 0;
  virtual const OvObject* readEmitterObject() const = 0;
  virtual OvObject* modifyEmitterObject() = 0;
  virtual bool startReceiver() = 0;
  virtual bool startEmitter() = 0;

private:
  bool mIsEmitter : 1;
  bool mIsReceiver : 1;
};

} // namespace OvFoundation
