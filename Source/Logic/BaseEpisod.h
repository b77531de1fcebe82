// The running story chapter as its scenes call it: the scenes it binds, found by name, the forwarding of
// object operations and queries to them, the task-state queries the script conditions ask, and the story
// operations that scene steps hand on (tasks, items, counters, cut-scenes, global sounds). The chapter's own
// interpreter, modes and loading build on this class; here each operation has the least behaviour the scenes
// need: forwarding and queries work on the bound scenes and the profile's story state, the rest is neutral.
#pragma once
#include <string>
#include <vector>

#include "Logic/Action.h"

class CBaseBack;
namespace qivgame {
class CBaseObject;
}

class CBaseEpisod {
 public:
  virtual ~CBaseEpisod() = default;

  virtual const std::wstring& GetName() const { return mName; }
  void SetName(const std::wstring& name) { mName = name; }

  // The bound scene of that name (case-insensitive); null when none.
  virtual CBaseBack* FindBack(const std::wstring& name) const;
  // Scenes bound to the episode, in the order of its scene list; entries may be null. Not owned.
  std::vector<CBaseBack*> mBacks;

  // Actions. The base runs a scene's action through the scene; the episode table comes with the chapter.
  virtual int RunAction(const std::wstring& name, int call, const SActionStep* step, int mask);
  virtual int RunSceneAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                             int call, const SActionStep* step, int mask);
  virtual int RunSceneBackAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int call, const SActionStep* step, int mask);

  // Queries on another scene's objects; false for a scene that is not bound.
  virtual bool IsTriangleVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name);
  virtual bool IsObjectVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name);
  virtual bool IsObjectUpdateIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name);

  // Setters on another scene's objects; nothing for a scene that is not bound.
  virtual void SetTriangleVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                    int value);
  virtual void SetObjectVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                  int value, const std::wstring& effect, int reloadTransform);
  virtual void SetObjectUpdateIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int value);
  virtual void SetRender2DIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                             int value);
  virtual void SetTopRenderIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                              int value);

  // Task states of the story state in the current profile (1 open, 2 listed, 3 done).
  virtual bool IsSadanieVisible(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexVisible(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsSadanieOpen(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexOpen(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsSadanieDeleted(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexDeleted(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexKuskiLeft(const std::wstring& group, const std::wstring& name, int count) const;

  // Story operations handed on by scene steps; neutral here.
  virtual void AddSimpleObject(const std::wstring& /*group*/, const std::wstring& /*name*/,
                               const std::wstring& /*keyTips*/, const std::wstring& /*effect*/, int /*pick*/) {}
  virtual void AddComplexObject(const std::wstring& /*group*/, const std::wstring& /*name*/,
                                const std::wstring& /*keyTips*/, const std::wstring& /*effect*/, int /*pick*/) {}
  virtual void DeleteSimpleObject(const std::wstring& /*group*/, const std::wstring& /*name*/) {}
  virtual void DeleteComplexObject(const std::wstring& /*group*/, const std::wstring& /*name*/) {}
  virtual void FindPredmet(const std::wstring& /*name*/) {}
  // A scene reports a task object done (found, used, clicked); the base marks the task done (3).
  virtual void SetTaskDone(const std::wstring& group, const std::wstring& name, qivgame::CBaseObject* object);
  // A scene offers a found piece of a complex task; true when the episode takes it (the base: when the
  // task still waits for that piece, which is then marked found).
  virtual bool TakePredmet(const std::wstring& group, const std::wstring& name, int piece,
                           qivgame::CBaseObject* object);
  // The scene's state changed (objects added or deleted).
  virtual void SetDirty() {}
  // Rebuilds the hidden-object list entries of that task.
  virtual void BuildHogList(const std::wstring& /*task*/) {}
  // A step of the running click has just sent the player to another scene or to a mini-game.
  virtual bool IsMiniGamePending() const { return false; }
  virtual void OpenMap() {}
  virtual void OpenPredmetMenu(const std::wstring& /*name*/, const std::wstring& /*source*/) {}
  virtual void SetSadanieText(const std::wstring& /*group*/, const std::wstring& /*name*/,
                              const std::wstring& /*key*/) {}
  virtual void SetComplexText(const std::wstring& /*group*/, const std::wstring& /*name*/,
                              const std::wstring& /*key*/) {}
  virtual void SetKusokText(const std::wstring& /*group*/, const std::wstring& /*name*/, int /*piece*/,
                            const std::wstring& /*key*/) {}
  // Counters of the story state: the scene's own when the region is empty.
  virtual void DecRegionEnd(const std::wstring& scene, const std::wstring& region);
  virtual void ClearRegionBeg(const std::wstring& scene, const std::wstring& region);
  virtual void PlayRolik(const std::wstring& /*name*/, int /*leave*/, int /*keep*/) {}
  virtual void StartGlobalAmbient(const std::wstring& /*name*/) {}
  virtual void StopGlobalAmbient(float /*fade*/, int /*flag*/) {}
  virtual void SetGlobalAmbientVolume(float /*volume*/, float /*seconds*/) {}
  virtual void SetBackFloat(const std::wstring& name, float value, const std::wstring& scene);
  virtual void RemoveBackFloat(const std::wstring& name, const std::wstring& scene);

 protected:
  std::wstring mName;
};
