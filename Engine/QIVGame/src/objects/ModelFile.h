// Model files (*.qivm models, *.qivt click zones, *.QIVP point sets) are glTF 2.0 under our own names. A
// model is a node found by name; its world matrix is the placement; its primitives are the parts, each with
// its positions (in the node's space), indices, texture and render setting. Files are parsed once and
// shared through the core's cache.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivmath/Math.h"

namespace qivgame {

struct SModelPart {
  int mMode = 4;                        // glTF primitive mode: 0 points, 4 triangles
  std::vector<qivmath::Vec3> mPositions;
  std::vector<uint32_t> mIndices;       // empty: the positions in order
  std::wstring mTexture;                // base-colour texture's file name, empty when none
  std::wstring mRenderSetting;          // extras.renderSetting, empty when none
};

struct SModelNode {
  std::wstring mName;
  qivmath::Mat4 mWorld;                 // the node's world matrix in the file
  std::vector<SModelPart> mParts;
  qivmath::AABBox mBox;                 // of every position, in the node's space
  bool mHasBox = false;
};

struct SModelFileData {
  std::wstring mPath;
  std::vector<SModelNode> mNodes;       // file order
  std::map<std::wstring, size_t> mByName;
  // The node of that name (exact), or null.
  const SModelNode* Find(const std::wstring& name) const;
};

class CModelFileCache {
public:
  // The parsed file, or null with the reason in `error` when it is missing or broken. Keeps the last few
  // files so that a scene loading many models from one file parses it once.
  std::shared_ptr<const SModelFileData> Get(const std::wstring& path, std::wstring& error);
  void Clear() { mFiles.clear(); }

private:
  struct SEntry {
    std::wstring mKey;
    std::shared_ptr<const SModelFileData> mData;
  };
  std::vector<SEntry> mFiles;  // most recent last
};

// Parses one glTF text (tests and the cache). Null with the reason in `error` on failure.
std::shared_ptr<SModelFileData> ParseModelFile(const std::string& text, const std::wstring& path,
                                               std::wstring& error);

}  // namespace qivgame
