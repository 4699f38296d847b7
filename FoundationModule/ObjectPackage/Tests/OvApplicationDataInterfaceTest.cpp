/*
 * Drives the public calls of OvApplicationDataInterface through a small subclass whose hooks only
 * compare, keep and count object pointers. A set call must ask the accept hook first and reach the
 * store hook only when the object is accepted, so the store counter tells whether a refused object
 * got through. The second test follows the emitter and receiver flags through copy construction
 * and assignment.
 */
#include "ObjectPackage/OvApplicationDataInterface.h"

#include <gtest/gtest.h>

namespace OvFoundation {
namespace {

// Accepts only the objects it was told to; remembers what was stored and started.
class OvDataLink : public OvApplicationDataInterface
{
public:
  OvDataLink(bool emitter, bool receiver)
  {
    setIsEmitter(emitter);
    setIsReceiver(receiver);
  }

  OvObject* mAccepted = nullptr;
  OvObject* mReceiver = nullptr;
  OvObject* mEmitter = nullptr;
  int mNbStores = 0;
  int mNbStarts = 0;

protected:
  bool acceptReceiverObject(OvObject* object) override { return object == mAccepted; }
  bool acceptEmitterObject(OvObject* object) override { return object == mAccepted; }
  void storeReceiverObject(OvObject* object) override
  {
    mReceiver = object;
    ++mNbStores;
  }
  void storeEmitterObject(OvObject* object) override
  {
    mEmitter = object;
    ++mNbStores;
  }
  const OvObject* readReceiverObject() const override { return mReceiver; }
  OvObject* modifyReceiverObject() override { return mReceiver; }
  const OvObject* readEmitterObject() const override { return mEmitter; }
  OvObject* modifyEmitterObject() override { return mEmitter; }
  // True from the first call on, while startEmitter gives false, so the test can tell that each
  // activate call passes on the result of its own hook.
  bool startReceiver() override { return ++mNbStarts > 0; }
  bool startEmitter() override { return false; }
};

class OvBareLink : public OvDataLink
{
public:
  OvBareLink()
    : OvDataLink(false, false)
  {
  }
};

TEST(OvApplicationDataInterfaceTest, ARefusedObjectIsNeverStored)
{
  OvDataLink link(true, true);
  // OvDataLink only compares and keeps these pointers, so two distinct addresses are enough and no
  // real object is built.
  OvObject* accepted = reinterpret_cast<OvObject*>(&link);
  OvObject* other = reinterpret_cast<OvObject*>(&link.mNbStores);
  link.mAccepted = accepted;
  EXPECT_FALSE(link.setReceiverObject(other));
  EXPECT_FALSE(link.setEmitterObject(other));
  EXPECT_EQ(link.mNbStores, 0);
  EXPECT_TRUE(link.setReceiverObject(accepted));
  EXPECT_TRUE(link.setEmitterObject(accepted));
  EXPECT_EQ(link.mNbStores, 2);
  EXPECT_EQ(link.getReceiverObject(), accepted);
  EXPECT_EQ(link.editEmitterObject(), accepted);
  EXPECT_TRUE(link.activateReceiver());
  EXPECT_FALSE(link.activateEmitter());
}

TEST(OvApplicationDataInterfaceTest, CapabilitiesAreOffUntilSetAndCopyWithTheObject)
{
  OvBareLink bare;
  EXPECT_FALSE(bare.canEmit());
  EXPECT_FALSE(bare.canReceive());
  OvDataLink emitter(true, false);
  OvDataLink copy(emitter);
  EXPECT_TRUE(copy.canEmit());
  EXPECT_FALSE(copy.canReceive());
  OvDataLink receiver(false, true);
  // Both flags are replaced, not merged: the target goes from (false, true) to (true, false).
  receiver = emitter;
  EXPECT_TRUE(receiver.canEmit());
  EXPECT_FALSE(receiver.canReceive());
}

} // namespace
} // namespace OvFoundation
