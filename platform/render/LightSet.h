// The lights one draw of merged static geometry carries. Pieces of a batch share a draw when
// the lights they need fit in the quality's cap together: a piece gets every light that reaches
// it (or, when more do, its nearest up to the cap), and a light in the shared set that does not
// reach a piece adds exactly nothing there (its falloff ends at its range), so each piece keeps
// the picture it has when drawn alone.
#pragma once

#include <array>

namespace lk {

struct LightSet {
  static constexpr int kMax = 8;
  std::array<int, kMax> lights{};  // indices into the frame's lights, ascending
  int count = 0;

  // A piece's lights, in any order; more than kMax are cut to the first kMax.
  static LightSet of(const std::array<int, kMax>& chosen, int n);
  // Takes in `other`'s lights if the two together hold at most `cap`; false leaves this as it was.
  bool join(const LightSet& other, int cap);
};

}  // namespace lk
