#pragma once

#include <cstdint>

// The program's own pseudo-random generator: the same sequence everywhere.
// reset() goes back to the fixed starting state, seed() mixes in a 32-bit
// value, next() gives a fraction in [0, 1).
class GeneratoreCasuale
{
public:
    GeneratoreCasuale() { reset(); }

    void reset();
    void seed(std::int32_t valore);
    float next();

private:
    std::uint32_t m_stato = 0;
};
