#pragma once

#include "ObjectPackage/OvPipeline.h"

#include <vector>

namespace OvFoundation {

// A stage made of a chain of stages (not owned): each stage hands on to the next, the last one
// to the composite's own consumer. Operations enter the chain at its first stage, or go
// straight to the consumer when the chain is empty.
template <class T> class OvCompositePipeline : public OvPipeline<T>
{
public:
  void push(T* element) override
  {
    if (!mPipelines.empty())
      mPipelines.front()->push(element);
    else
      OvPipeline<T>::push(element);
  }
  void flush() override
  {
    if (!mPipelines.empty())
      mPipelines.front()->flush();
    else
      OvPipeline<T>::flush();
  }
  void remove(T* element) override
  {
    if (!mPipelines.empty())
      mPipelines.front()->remove(element);
    else
      OvPipeline<T>::remove(element);
  }
  void clear() override
  {
    if (!mPipelines.empty())
      mPipelines.front()->clear();
    else
      OvPipeline<T>::clear();
  }

  void attachConsumer(OvConsumer<T>* consumer) override
  {
    OvPipeline<T>::attachConsumer(consumer);
    if (!mPipelines.empty())
      mPipelines.back()->attachConsumer(consumer);
  }
  // The last stage keeps handing on to the former consumer.
  void detachConsumer() override { OvPipeline<T>::detachConsumer(); }

  // Before the stage at index; all ones, or any index at or past the end, appends. A stage
  // already at index stays as it is, links included. A stage elsewhere in the chain is taken
  // out first (its neighbours closing the gap) and the index then applies to the shortened
  // chain. A null stage is ignored.
  void insertPipeline(OvPipeline<T>* pipeline, unsigned index = ~0u)
  {
    if (pipeline == nullptr)
      return;
    const int current = getPipelineIndex(*pipeline);
    if (current >= 0 && unsigned(current) == index)
      return;
    if (current >= 0)
      removePipeline(unsigned(current));
    if (index >= mPipelines.size()) {
      mPipelines.push_back(pipeline);
      pipeline->attachConsumer(this->mConsumer);
      if (mPipelines.size() > 1)
        mPipelines[mPipelines.size() - 2]->attachConsumer(pipeline);
      return;
    }
    mPipelines.insert(mPipelines.begin() + index, pipeline);
    pipeline->attachConsumer(mPipelines[index + 1]);
    if (index > 0)
      mPipelines[index - 1]->attachConsumer(pipeline);
  }

  // The removed stage, attached to nothing; null for an index past the end. The caller keeps
  // the stage.
  OvPipeline<T>* removePipeline(unsigned index)
  {
    if (index >= mPipelines.size())
      return nullptr;
    OvPipeline<T>* pipeline = mPipelines[index];
    mPipelines.erase(mPipelines.begin() + index);
    if (index > 0)
      mPipelines[index - 1]->attachConsumer(pipeline->getConsumer());
    pipeline->attachConsumer(nullptr);
    return pipeline;
  }

  OvPipeline<T>* getPipeline(unsigned index) const { return index < mPipelines.size() ? mPipelines[index] : nullptr; }
  int getNbPipelines() const { return int(mPipelines.size()); }
  int getPipelineIndex(const OvPipeline<T>& pipeline) const
  {
    for (std::size_t i = 0; i < mPipelines.size(); ++i)
      if (mPipelines[i] == &pipeline)
        return int(i);
    return -1;
  }

protected:
  std::vector<OvPipeline<T>*> mPipelines;
};

} // namespace OvFoundation
