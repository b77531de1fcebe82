// The particles that every particle pool alive in the process holds together: the emitters of the particle
// library's effects and the engine's own particle systems alike take their pools from one budget and give them
// back when they go. However many effects and systems the data makes, and however large it asks them to be,
// their particles never take more memory than the budget's; the game's own effects use a few thousand.
#pragma once
#include <cstddef>

namespace qivgame {

// Some 140 MB of particles of effects at the most (a pool takes about 560 bytes a particle).
inline constexpr std::size_t kDefaultParticleBudget = 250000;

// Takes `count` particles of the budget; false (nothing taken) when they do not fit in what is left.
[[nodiscard]] bool TakeParticles(std::size_t count);
// Gives back particles taken before.
void ReturnParticles(std::size_t count);
// The budget, the particles of it taken now, and those left.
std::size_t GetParticleBudget();
std::size_t ParticlesTaken();
std::size_t ParticlesLeft();
// Sets the budget (tools, benchmarks and tests that measure larger or smaller pools); what is taken stays.
void SetParticleBudget(std::size_t particles);

}  // namespace qivgame
