#include "platform/random.h"

namespace {
constexpr std::uint32_t kStatoIniziale = 0x50000u;
constexpr std::uint32_t kMoltiplicatore = 1140671485u;
constexpr std::uint32_t kIncremento = 12820163u;
constexpr std::uint32_t kModulo = 1u << 24; // 24-bit state: every value is an exact float
}

void GeneratoreCasuale::reset() { m_stato = kStatoIniziale; }

void GeneratoreCasuale::seed(std::int32_t valore)
{
    // Fold the seed's 32 bits into the 24-bit state.
    const std::uint32_t v = static_cast<std::uint32_t>(valore);
    const std::uint32_t misto = (v & 0xFFFFFFu) ^ (v >> 8) ^ (v >> 24);
    m_stato = (m_stato ^ misto) & (kModulo - 1);
}

float GeneratoreCasuale::next()
{
    m_stato = (m_stato * kMoltiplicatore + kIncremento) & (kModulo - 1);
    return static_cast<float>(m_stato) / static_cast<float>(kModulo);
}
