#pragma once

#include "ObjectPackage/OvPipeline.h"
#include "ObjectPackage/OvSignal1.h"
#include "ObjectPackage/OvSignal2.h"

namespace OvFoundation {

// An observable pass-through stage: each operation emits its "before" signal, does what the
// plain stage does (hand on to the consumer, or store or clear it), then emits its "after"
// signal. The consumer is read after the "before" signal, so a slot there may re-attach or
// detach it. It never reads, keeps or frees an element. Destroying it emits nothing and does
// not tell the consumer.
template <class T> class OvDebugPipeline : public OvPipeline<T>
{
public:
  typedef OvSignal2<T*, OvDebugPipeline*> OvElementSignal;
  typedef OvSignal1<OvDebugPipeline*> OvPipelineSignal;
  typedef OvSignal2<OvConsumer<T>*, OvDebugPipeline*> OvConsumerSignal;

  OvDebugPipeline() = default;
  // The consumer is copied; each signal is copied as signals copy (without its connections).
  OvDebugPipeline(const OvDebugPipeline& other) = default;
  ~OvDebugPipeline() override = default;

  // Every element of the pipe goes through here: the forward is written out so that it needs
  // no call of its own.
  void push(T* element) override
  {
    mPrePush(element, this);
    if (OvConsumer<T>* consumer = this->mConsumer)
      consumer->push(element);
    mPostPush(element, this);
  }
  void flush() override
  {
    preFlush(this);
    OvPipeline<T>::flush();
    postFlush(this);
  }
  void remove(T* element) override
  {
    preRemove(element, this);
    OvPipeline<T>::remove(element);
    postRemove(element, this);
  }
  void clear() override
  {
    preClear(this);
    OvPipeline<T>::clear();
    postClear(this);
  }
  void attachConsumer(OvConsumer<T>* consumer) override
  {
    preAttachConsumer(consumer, this);
    OvPipeline<T>::attachConsumer(consumer);
    postAttachConsumer(consumer, this);
  }
  void detachConsumer() override
  {
    preDetachConsumer(this);
    OvPipeline<T>::detachConsumer();
    postDetachConsumer(this);
  }

  void prePush(T* element, OvDebugPipeline* pipeline) const { mPrePush(element, pipeline); }
  void postPush(T* element, OvDebugPipeline* pipeline) const { mPostPush(element, pipeline); }
  void preFlush(OvDebugPipeline* pipeline) const { mPreFlush(pipeline); }
  void postFlush(OvDebugPipeline* pipeline) const { mPostFlush(pipeline); }
  void preRemove(T* element, OvDebugPipeline* pipeline) const { mPreRemove(element, pipeline); }
  void postRemove(T* element, OvDebugPipeline* pipeline) const { mPostRemove(element, pipeline); }
  void preClear(OvDebugPipeline* pipeline) const { mPreClear(pipeline); }
  void postClear(OvDebugPipeline* pipeline) const { mPostClear(pipeline); }
  void preAttachConsumer(OvConsumer<T>* consumer, OvDebugPipeline* pipeline) const
  {
    mPreAttachConsumer(consumer, pipeline);
  }
  void postAttachConsumer(OvConsumer<T>* consumer, OvDebugPipeline* pipeline) const
  {
    mPostAttachConsumer(consumer, pipeline);
  }
  void preDetachConsumer(OvDebugPipeline* pipeline) const { mPreDetachConsumer(pipeline); }
  void postDetachConsumer(OvDebugPipeline* pipeline) const { mPostDetachConsumer(pipeline); }

  OvElementSignal& editPrePushSignal() const { return mPrePush; }
  OvElementSignal& editPostPushSignal() const { return mPostPush; }
  OvPipelineSignal& editPreFlushSignal() const { return mPreFlush; }
  OvPipelineSignal& editPostFlushSignal() const { return mPostFlush; }
  OvElementSignal& editPreRemoveSignal() const { return mPreRemove; }
  OvElementSignal& editPostRemoveSignal() const { return mPostRemove; }
  OvPipelineSignal& editPreClearSignal() const { return mPreClear; }
  OvPipelineSignal& editPostClearSignal() const { return mPostClear; }
  OvConsumerSignal& editPreAttachConsumerSignal() const { return mPreAttachConsumer; }
  OvConsumerSignal& editPostAttachConsumerSignal() const { return mPostAttachConsumer; }
  OvPipelineSignal& editPreDetachConsumerSignal() const { return mPreDetachConsumer; }
  OvPipelineSignal& editPostDetachConsumerSignal() const { return mPostDetachConsumer; }

private:
  mutable OvElementSignal mPrePush;
  mutable OvElementSignal mPostPush;
  mutable OvPipelineSignal mPreFlush;
  mutable OvPipelineSignal mPostFlush;
  mutable OvElementSignal mPreRemove;
  mutable OvElementSignal mPostRemove;
  mutable OvPipelineSignal mPreClear;
  mutable OvPipelineSignal mPostClear;
  mutable OvConsumerSignal mPreAttachConsumer;
  mutable OvConsumerSignal mPostAttachConsumer;
  mutable OvPipelineSignal mPreDetachConsumer;
  mutable OvPipelineSignal mPostDetachConsumer;
};

} // namespace OvFoundation
