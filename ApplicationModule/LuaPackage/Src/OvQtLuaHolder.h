#pragma once

// How Qt objects live in Lua. Every source that registers or pushes Qt objects through
// luabind includes this first: pointers to QObject classes then cross into Lua through a
// guarded instance record instead of luabind's plain pointer record.

#include "LuaPackage/OvLuaCompat.h"
#include "LuaPackage/Src/OvLuaIntegers.h"
#include "OvApplicationExport.h"

#include <QObject>
#include <QPointer>
#include <QTreeWidget>

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/instance_holder.hpp>
#include <luabind/detail/make_instance.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/luabind.hpp>

#include <memory>
#include <type_traits>
#include <utility>

namespace OvApplication {
namespace OvQtLua {

// The instance record of a Qt object: a guarded pointer, so a destroyed object is never
// reached (every conversion of the Lua value is refused and luabind raises its no-match
// error). An owned record deletes its object when the collector ends it, but only when the
// object still exists and has no Qt parent (the parent deletes it otherwise).
class OvQtObjectHolder : public luabind::detail::instance_holder
{
public:
  OvQtObjectHolder(QObject* object, void* naked, luabind::detail::class_id staticId,
                   std::pair<luabind::detail::class_id, void*> dynamic, bool owned)
    : luabind::detail::instance_holder(false)
    , mGuard(object)
    , mNaked(naked)
    , mStaticId(staticId)
    , mDynamic(dynamic)
    , mOwned(owned)
  {
  }
  ~OvQtObjectHolder() override
  {
    if (mOwned && !mGuard.isNull() && mGuard->parent() == nullptr)
      delete mGuard.data();
  }
  std::pair<void*, int> get(const luabind::detail::cast_graph& casts, luabind::detail::class_id target) const override
  {
    if (mGuard.isNull())
      return std::pair<void*, int>(nullptr, -1);
    return casts.cast(mNaked, mStaticId, target, mDynamic.first, mDynamic.second);
  }
  void release() override { mOwned = false; }

private:
  QPointer<QObject> mGuard;
  void* mNaked;
  luabind::detail::class_id mStaticId;
  std::pair<luabind::detail::class_id, void*> mDynamic;
  bool mOwned;
};

// The class luabind registered for T in the state; null when none is.
template <class T> luabind::detail::class_rep* findQtClass(lua_State* L)
{
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  return registry != nullptr ? registry->find_class(typeid(T)) : nullptr;
}

// Gives the record `instance` the object.
template <class T> void setQtInstance(lua_State* L, luabind::detail::object_rep* instance, T* object, bool owned)
{
  void* storage = instance->allocate(sizeof(OvQtObjectHolder));
  instance->set_instance(new (storage) OvQtObjectHolder(object, static_cast<void*>(object),
                                                        luabind::detail::registered_class<T>::id,
                                                        luabind::detail::get_dynamic_class(L, object), owned));
}

// Pushes the object as the Lua class of T (its declared class, never its dynamic one); nil
// for null or when T is not registered in the state. One value in every case.
template <class T> void pushQtObject(lua_State* L, T* object, bool owned)
{
  luabind::detail::class_rep* cls = object != nullptr ? findQtClass<T>(L) : nullptr;
  if (cls == nullptr) {
    lua_pushnil(L);
    return;
  }
  setQtInstance(L, luabind::detail::push_new_instance(L, cls), object, owned);
}

// A constructor of a Qt class for scripts ("__init"): the new object built from the
// arguments, owned by Lua when `Owned` (see OvQtObjectHolder).
template <class T, bool Owned, class... A> void constructQtObject(const luabind::argument& self, A... arguments)
{
  luabind::detail::object_rep* instance = luabind::touserdata<luabind::detail::object_rep>(self);
  setQtInstance(self.interpreter(), instance, new T(arguments...), Owned);
}

// The tree item a script makes (its class's constructor): it marks its end, so that its records
// refuse it from then on whoever deletes it (its tree, a parent item, or its last record). GUI
// thread only.
class OvQtLuaTreeItem : public QTreeWidgetItem
{
public:
  explicit OvQtLuaTreeItem(QTreeWidget* tree)
    : QTreeWidgetItem(tree)
  {
  }
  ~OvQtLuaTreeItem() override { *mAlive = false; }

  const std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

// What every record of one tree item shares, in every state. A tree item of Qt's (one the program
// or Qt made) cannot tell its end, so it counts as existing while it can be found: in a tree
// scripts reached, or under an item scripts hold that has neither tree nor parent item. GUI
// thread only.
struct OvQtTreeItemTrack
{
  QTreeWidgetItem* mItem = nullptr;
  // A script's item: false once it is destroyed. Null for an item of Qt's.
  std::shared_ptr<bool> mAlive;
  // An item of Qt's a script took out of its parent or tree (removeChild) and has not put back:
  // nothing but its records holds it then, and the last of them deletes it.
  bool mTaken = false;
  int mRecords = 0;
};

// The track of the item, shared with its other records; made on its first record.
OV_APPLICATION_API std::shared_ptr<OvQtTreeItemTrack> trackTreeItem(QTreeWidgetItem* item);
// True while the item exists (never reads an item that may be gone).
OV_APPLICATION_API bool treeItemExists(const OvQtTreeItemTrack& track);
// One record fewer: the last deletes the item when a script made it or took it out and it then
// has neither a tree nor a parent item (nothing else would).
OV_APPLICATION_API void endTreeItemRecord(OvQtTreeItemTrack& track);
// A script took `child` out of its parent (or tree) or put it under one.
OV_APPLICATION_API void treeItemTakenOut(QTreeWidgetItem* child);
OV_APPLICATION_API void treeItemPutIn(QTreeWidgetItem* child);

// The instance record of a tree item: refused once the item is gone (see OvQtTreeItemTrack).
class OvQtTreeItemHolder : public luabind::detail::instance_holder
{
public:
  explicit OvQtTreeItemHolder(QTreeWidgetItem* item)
    : luabind::detail::instance_holder(false)
    , mTrack(trackTreeItem(item))
  {
    ++mTrack->mRecords;
  }
  ~OvQtTreeItemHolder() override { endTreeItemRecord(*mTrack); }
  std::pair<void*, int> get(const luabind::detail::cast_graph& casts, luabind::detail::class_id target) const override
  {
    if (!treeItemExists(*mTrack))
      return std::pair<void*, int>(nullptr, -1);
    const luabind::detail::class_id id = luabind::detail::registered_class<QTreeWidgetItem>::id;
    return casts.cast(mTrack->mItem, id, target, id, mTrack->mItem);
  }
  void release() override {}

private:
  std::shared_ptr<OvQtTreeItemTrack> mTrack;
};

// Gives the record `instance` the item.
inline void setTreeItemInstance(luabind::detail::object_rep* instance, QTreeWidgetItem* item)
{
  void* storage = instance->allocate(sizeof(OvQtTreeItemHolder));
  instance->set_instance(new (storage) OvQtTreeItemHolder(item));
}

} // namespace OvQtLua
} // namespace OvApplication

namespace luabind {

// Tree items: pushed as records that are refused once the item is gone; nil for null.
template <> struct default_converter<QTreeWidgetItem*> : detail::pointer_converter
{
  typedef default_converter type;
  using detail::pointer_converter::apply;
  void apply(lua_State* L, QTreeWidgetItem* item)
  {
    luabind::detail::class_rep* cls =
        item != nullptr ? OvApplication::OvQtLua::findQtClass<QTreeWidgetItem>(L) : nullptr;
    if (cls == nullptr) {
      lua_pushnil(L);
      return;
    }
    OvApplication::OvQtLua::setTreeItemInstance(luabind::detail::push_new_instance(L, cls), item);
  }
};

// Pointers to Qt objects: read as luabind reads pointers (through the record, which refuses
// a destroyed object), pushed as guarded records of the declared class, not owned.
template <class T>
struct default_converter<T*, typename std::enable_if<std::is_base_of<QObject, T>::value>::type>
  : detail::pointer_converter
{
  typedef default_converter type;
  using detail::pointer_converter::apply;
  void apply(lua_State* L, T* object) { OvApplication::OvQtLua::pushQtObject<T>(L, object, false); }
};

} // namespace luabind
