// The shared particle budget: one counter for the whole process.
#include "qivgame/ParticleBudget.h"

#include <atomic>

namespace qivgame {

namespace {
std::atomic<std::size_t> gBudget{kDefaultParticleBudget};
std::atomic<std::size_t> gTaken{0};
}  // namespace

bool TakeParticles(std::size_t count) {
  std::size_t taken = gTaken.load();
  do {
    const std::size_t budget = gBudget.load();
    // Subtracting instead of adding avoids overflow for a huge count. The first test guards that
    // subtraction when SetParticleBudget has gone below what is taken. A failed exchange reloads
    // `taken`, so the check repeats.
    if (taken > budget || count > budget - taken) return false;
  } while (!gTaken.compare_exchange_weak(taken, taken + count));
  return true;
}

// Must match an earlier take, or the unsigned counter wraps.
void ReturnParticles(std::size_t count) { gTaken -= count; }

std::size_t GetParticleBudget() { return gBudget.load(); }
std::size_t ParticlesTaken() { return gTaken.load(); }
std::size_t ParticlesLeft() {
  const std::size_t budget = gBudget.load(), taken = gTaken.load();
  return taken < budget ? budget - taken : 0;
}

void SetParticleBudget(std::size_t particles) { gBudget = particles; }

}  // namespace qivgame
