#include "dice.h"

namespace walk {

void Dice::seed(quint32 seed, int run)
{
    std::seed_seq sequence{seed, quint32(run)};
    generator.seed(sequence);
}

} // namespace walk
