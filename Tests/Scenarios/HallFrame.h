// Reading what a frame of the hall's scenarios showed, for where things stand and what they look like. The
// frame itself is FeedbackTrace.h's: parsed once, each draw with its kind, name, texture (a path under the
// game folder), alpha and rectangle, the first and the last draw of a mesh found by name. Here: the scene's
// units on the device's pixels from the back "fon", a picture of the game with its alpha, and the centre of
// a zone of a back's zone file.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "FeedbackTrace.h"

namespace hall {

// Scene units to the device's pixels, from the rectangle the back "fon" is drawn in: the whole 1024 x 768
// picture, x -512 to 512 and z -384 to 384 (y down on the screen).
struct SView {
  feedback::SRect mFon;
  double X(double x) const { return mFon.left + (x + 512) / 1024 * mFon.Width(); }
  double Y(double z) const { return mFon.top + (384 - z) / 768 * mFon.Height(); }
  double Scale() const { return mFon.Width() / 1024; }  // pixels a scene unit
};
// The view from the frame's first draw of "fon"; an empty one (every place 0) when the frame draws none.
SView ViewOf(const feedback::SFrame& frame);

// The texture of the first draw of a mesh, as a path under the game folder; "" when the frame does not draw it.
std::string TextureOf(const feedback::SFrame& frame, const std::string& mesh);

// A picture of the game with its alpha, rows from the top.
struct SPicture {
  int mWidth = 0, mHeight = 0;
  std::vector<unsigned char> mRgba;
  // Reads the picture at a path under the game folder; false when it is missing or not a picture.
  bool Load(const std::string& gamePath);
  const unsigned char* At(int x, int y) const { return &mRgba[(static_cast<size_t>(y) * mWidth + x) * 4]; }
  // The mean difference of the colours (weighted by alpha) of two equal boxes, 0 to 255.
  double Difference(const SPicture& other, int ax, int ay, int bx, int by, int w, int h) const;
};

// The centre (x, z) of a zone of a back's zone file (Data/Level/<back>.qivt), as the demo's generator placed
// it; a test failure and (0, 0) when the file has no such zone.
std::pair<double, double> ZoneCentre(const std::string& back, const std::string& zone);

// Back 10's board game: each of its eight pieces (light "Bel_01".."Bel_04", dark "Cern_01".."Cern_04" in the
// scene's order) drawn standing, its look for the point's side, inside the home ring of the point `points`
// gives it (a home "S_B10Home_NN" is drawn round each point a piece is fixed on).
void ExpectBoardPiecesHome(const feedback::SFrame& frame, const std::vector<int>& points);

}  // namespace hall
