// The coloured chips of back 10: the graph, its scramble, the slides into the free node and the column test.
#include "Levels/Level_10_MG.h"

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a sliding puzzle of coloured chips on a graph of nodes, a four by four grid plus one extra
// node beside it. BuildBoard ties the scene's sprites and zones to chips, links the nodes and
// scrambles the chips; it must run before the board is updated. UpdateBoard then turns clicks into
// slides through Move and tests the columns, and OnUpdate reports the win once. A chip's logical
// node and its sprite's position are separate: the node changes when a slide begins, the position
// follows over several frames.
constexpr const wchar_t* kColours[] = {L"red", L"Blue", L"Green", L"Yelow"};
// Pairs of node numbers joined by a path: the 24 edges between grid neighbours, and {7, 16}, the
// sole way into the extra node.
constexpr int kPaths[][2] = {{0, 1},   {0, 4},   {1, 2},   {1, 5},   {2, 3},   {2, 6},   {3, 7},   {4, 5},  {4, 8},
                             {5, 6},   {5, 9},   {6, 7},   {6, 10},  {7, 11},  {8, 9},   {8, 12},  {9, 10}, {9, 13},
                             {10, 11}, {10, 14}, {11, 15}, {12, 13}, {13, 14}, {14, 15}, {7, 16}};
// Pairs of chip indices to swap, in order. Order matters because chip 6 appears twice: {3, 6}
// sends it to node 3, then {6, 11} sends it on to node 11 and chip 11 to node 3. Chip 7 is in no
// pair and stays put.
constexpr int kScramble[][2] = {{2, 15}, {5, 13}, {3, 6}, {6, 11}, {10, 12}, {0, 1}, {9, 8}, {4, 14}};

// Squared, which is enough to tell the nearer of two points and saves the root.
float Distance2(const qivmath::Vec3& a, const qivmath::Vec3& b) {
  const qivmath::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

CLevel_10_MG::CLevel_10_MG() : CBaseLevel(gGameCore) {}

CLevel_10_MG::~CLevel_10_MG() { CBaseLevel::Release(0); }

// Grid nodes are numbered row by row, 120 units apart. Node 7 is column 3, row 1: x = -177 + 360 =
// 183, z = 176 - 120 = 56. Node 16 lies outside the formula, to the right of node 7.
qivmath::Vec3 CLevel_10_MG::NodePoint(int node) const {
  if (node == 16) return {311, 0, 58};
  return {-177.0f + 120.0f * static_cast<float>(node % 4), 0, 176.0f - 120.0f * static_cast<float>(node / 4)};
}

// Gives -1 for an empty node. A sliding chip is already found on the node it is heading for.
int CLevel_10_MG::ChipOn(int node) const {
  for (size_t i = 0; i < mBoard.mChips.size(); ++i) {
    if (mBoard.mChips[i].mNode == node) return static_cast<int>(i);
  }
  return -1;
}

// A chip index out of range throws, because of at().
qivmath::Vec3 CLevel_10_MG::ChipPoint(int chip) const { return mBoard.mChips.at(static_cast<size_t>(chip)).Position(); }

bool CLevel_10_MG::IsSliding() const {
  for (const SBoardChip& c : mBoard.mChips) {
    if (c.mMoving) return true;
  }
  return false;
}

// Sprite and zone move together so that a chip is picked where it is drawn.
void CLevel_10_MG::SBoardChip::Place(const qivmath::Vec3& p) const {
  if (mSprite) mSprite->SetPosition3D(p);
  if (mZone) mZone->SetPosition3D(p);
}

qivmath::Vec3 CLevel_10_MG::SBoardChip::Position() const { return mSprite ? mSprite->GetPosition3D() : qivmath::Vec3{}; }

void CLevel_10_MG::BuildBoard() {
  mBoard = SChipBoard{};
  mBoard.mNodes.resize(kNodes);
  for (int i = 0; i < kChips; ++i) {
    SBoardChip chip;
    // Four colours per number: i = 6 gives kColours[2] and 6 / 4 + 1 = 2, so "Green_02".
    const std::wstring number = (i / 4 + 1 < 10 ? L"0" : L"") + std::to_wstring(i / 4 + 1);
    const std::wstring name = std::wstring(kColours[i % 4]) + L"_" + number;
    chip.mSprite = GetStaticObject(L"S_" + name);
    chip.mZone = GetTriangleObject(L"T_" + name);
    // Read before the scramble below, as the skip sends chips back here.
    chip.mHome = chip.Position();
    chip.mNode = i;
    chip.mColour = i;
    mBoard.mNodes[static_cast<size_t>(i)].mFree = 0;
    mBoard.mChips.push_back(chip);
  }
  for (const auto& p : kPaths) {
    SBoardPath path{p[0], p[1], NodePoint(p[0]), NodePoint(p[1])};
    const int index = static_cast<int>(mBoard.mPaths.size());
    mBoard.mPaths.push_back(path);
    // Paths and neighbours are pushed in pairs, so one index in a node's two lists names the same
    // edge; Move relies on it.
    mBoard.mNodes[static_cast<size_t>(p[0])].mPaths.push_back(index);
    mBoard.mNodes[static_cast<size_t>(p[0])].mNeighbours.push_back(p[1]);
    mBoard.mNodes[static_cast<size_t>(p[1])].mPaths.push_back(index);
    mBoard.mNodes[static_cast<size_t>(p[1])].mNeighbours.push_back(p[0]);
  }
  for (const auto& s : kScramble) {
    SBoardChip& a = mBoard.mChips[static_cast<size_t>(s[0])];
    SBoardChip& b = mBoard.mChips[static_cast<size_t>(s[1])];
    std::swap(a.mNode, b.mNode);
    // Both positions are read before either chip is placed, or the second would be read after the
    // first had moved onto it.
    const qivmath::Vec3 pa = a.Position(), pb = b.Position();
    a.Place(pb);
    b.Place(pa);
  }
}

int CLevel_10_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    SetObjectFlag(L"WS_Back", 1);
    for (int i = 0; i < kChips; ++i) {
      const std::wstring number = (i / 4 + 1 < 10 ? L"0" : L"") + std::to_wstring(i / 4 + 1);
      SetObjectFlag(L"S_" + std::wstring(kColours[i % 4]) + L"_" + number, 1);  // drawn with "WS_Back"
    }
    BuildBoard();
    mStopped = 0;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B10_MG");
    for (const SBoardChip& c : mBoard.mChips) c.Place(c.mHome);
    // Stops UpdateBoard, so no slide can pull a chip away from its home again.
    mStopped = 1;
  } else if (concrete::Is(name, L"b10_mg_start")) {
    mBoard.mState = 2;
    mBoard.mNotified = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

// Takes the first free neighbour; with none, the click does nothing and makes no sound.
void CLevel_10_MG::Move(SBoardChip& chip) {
  const SBoardNode& node = mBoard.mNodes[static_cast<size_t>(chip.mNode)];
  for (size_t i = 0; i < node.mPaths.size(); ++i) {
    const int next = node.mNeighbours[i];
    if (!mBoard.mNodes[static_cast<size_t>(next)].mFree) continue;
    const SBoardPath& path = mBoard.mPaths[static_cast<size_t>(node.mPaths[i])];
    concrete::PlaySceneSound(L"10_Klikaem_po_fishke");
    chip.mMoving = 1;
    chip.mT = 0;
    const qivmath::Vec3 at = chip.Position();
    // A path is stored in one direction but used in both: the end nearer to the chip becomes the
    // start.
    if (Distance2(path.mPointB, at) < Distance2(path.mPointA, at)) {
      chip.mFrom = path.mPointB;
      chip.mTo = path.mPointA;
    } else {
      chip.mFrom = path.mPointA;
      chip.mTo = path.mPointB;
    }
    // The nodes change hands at once, so no second chip can pick the same target during the slide.
    // mNode is set last, as the old node must be freed first.
    mBoard.mNodes[static_cast<size_t>(next)].mFree = 0;
    mBoard.mNodes[static_cast<size_t>(chip.mNode)].mFree = 1;
    chip.mNode = next;
    return;
  }
}

void CLevel_10_MG::UpdateBoard(float dt, qivgame::CMouseCursor* cursor) {
  if (!cursor || mBoard.mState != 2) return;
  const bool pressed = concrete::LeftButton(qivcore::CInputSystem::kWentDown);
  for (SBoardChip& chip : mBoard.mChips) {
    if (!chip.mMoving && concrete::Picks(chip.mZone, cursor)) {
      cursor->SetCursor(2, 0);
      chip.mGlow = 0.5f;
      if (pressed) Move(chip);
    }
    chip.mGlow = std::max(0.0f, chip.mGlow - 3 * dt);
    if (chip.mMoving) {
      // A slide lasts a sixth of a second.
      chip.mT += 6 * dt;
      if (chip.mT > 1) {
        chip.mT = 1;
        chip.mMoving = 0;
      }
      if (chip.mSprite && chip.mZone) chip.Place(chip.mTo * chip.mT + chip.mFrom * (1 - chip.mT));
    }
  }
  // A chip fits when its node and its colour agree modulo 4: chip 6 on node 14 passes, as both
  // give 2. A chip still sliding holds the win back.
  for (const SBoardChip& chip : mBoard.mChips) {
    if (chip.mMoving || chip.mNode % 4 != chip.mColour % 4) return;
  }
  // Leaves the playing state, so the early return above ends input from the next frame on.
  mBoard.mState = 1;
}

void CLevel_10_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mStopped) {
    UpdateBoard(dt, cursor);
    if (mBoard.mState == 1 && !mBoard.mNotified) {
      mBoard.mNotified = 1;
      concrete::MarkFinished(L"B10_MG");
      concrete::PlaySceneSound(L"10_Vse_vystavleno_pravilno_1");
      RunAction(L"a_Back_10_MG_complete", 0, nullptr, -1);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_10_MG::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"WS_Back")) {
    CBaseLevel::RenderObject(record);
    // The chips go on right after the back, so they lie over it; their own records are skipped
    // below, or they would be drawn twice.
    for (const SBoardChip& chip : mBoard.mChips) {
      if (!chip.mSprite) continue;
      chip.mSprite->Render();
      chip.mSprite->RenderAsOverlay(chip.mGlow);
    }
    return;
  }
  if (record.mCustomRender) {
    for (const SBoardChip& chip : mBoard.mChips) {
      if (chip.mSprite && record.mObject == chip.mSprite) return;  // drawn with "WS_Back"
    }
  }
  CBaseLevel::RenderObject(record);
}
