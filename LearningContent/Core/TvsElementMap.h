#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>

namespace Talvessa {

// Elements by identifier, in identifier order, owned by the map: an element lives until it
// is taken out, removed or the map is destroyed. Reading it looks like reading a
// QMap<QString, T*>: iteration gives the elements (key() and value() on an iterator), value
// gives null for an identifier that is not there.
template <class T> class TvsElementMap
{
  using Storage = std::map<QString, std::unique_ptr<T>>;

public:
  class const_iterator
  {
  public:
    const_iterator() = default;
    explicit const_iterator(typename Storage::const_iterator it)
      : mIt(it)
    {
    }

    const QString& key() const { return mIt->first; }
    T* value() const { return mIt->second.get(); }
    T* operator*() const { return value(); }
    const_iterator& operator++()
    {
      ++mIt;
      return *this;
    }
    const_iterator operator++(int)
    {
      const_iterator previous = *this;
      ++mIt;
      return previous;
    }
    bool operator==(const const_iterator& other) const { return mIt == other.mIt; }
    bool operator!=(const const_iterator& other) const { return mIt != other.mIt; }

  private:
    typename Storage::const_iterator mIt;
  };

  TvsElementMap() = default;
  TvsElementMap(const TvsElementMap&) = delete;
  TvsElementMap& operator=(const TvsElementMap&) = delete;

  bool contains(const QString& id) const { return mElements.find(id) != mElements.end(); }
  T* value(const QString& id, T* fallback = nullptr) const
  {
    const auto it = mElements.find(id);
    return it == mElements.end() ? fallback : it->second.get();
  }
  int size() const { return int(mElements.size()); }
  bool isEmpty() const { return mElements.empty(); }
  QStringList keys() const
  {
    QStringList ids;
    for (const auto& entry : mElements)
      ids.append(entry.first);
    return ids;
  }
  QList<T*> values() const
  {
    QList<T*> elements;
    for (const auto& entry : mElements)
      elements.append(entry.second.get());
    return elements;
  }

  // Replaces (and destroys) an element already held under the identifier.
  T* insert(const QString& id, std::unique_ptr<T> element)
  {
    T* held = element.get();
    mElements[id] = std::move(element);
    return held;
  }
  // Null when the identifier is not there.
  std::unique_ptr<T> take(const QString& id)
  {
    const auto it = mElements.find(id);
    if (it == mElements.end())
      return nullptr;
    std::unique_ptr<T> element = std::move(it->second);
    mElements.erase(it);
    return element;
  }
  void remove(const QString& id) { mElements.erase(id); }
  void clear() { mElements.clear(); }

  const_iterator begin() const { return const_iterator(mElements.cbegin()); }
  const_iterator end() const { return const_iterator(mElements.cend()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

private:
  Storage mElements;
};

} // namespace Talvessa
