/*
 * Seeds the generator from seed and run; the quiz's seed comes from a separate sequence.
 */
#include "dice.h"

namespace walk {

void Dice::seed(quint32 seed, int run)
{
    std::seed_seq sequence{seed, quint32(run)};
    generator.seed(sequence);
    std::seed_seq quiz{seed, quint32(run), 1u};
    quiz.generate(&questions, &questions + 1);
}

} // namespace walk
