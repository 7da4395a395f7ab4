#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <random>

// The tip of the day: 23 tips shown in a shuffled order that is kept across runs in the profile
// value "FrameWnd"/"Tip" (100 bytes, little-endian: count 23, index, then the 23 tip numbers).
struct TipState {
    static constexpr int Count = 23;
    static constexpr int Bytes = 4 * (2 + Count);

    int index = 0;
    std::array<int, Count> order{};

    // Accepts only a value of exactly 100 bytes with count 23, an index 0-22 and an order that is
    // a true permutation of 0-22; anything else gives std::nullopt-like false.
    static bool Parse(const QByteArray& bytes, TipState* out);
    QByteArray Serialize() const;

    // A new order: numbers drawn as rng() % 23, skipping those already drawn; index 0.
    static TipState Shuffled(std::mt19937& rng);
    // The stored state when valid, else a new shuffled one (seeded with the time).
    static TipState FromProfileValue(const QByteArray& bytes);

    int CurrentTip() const { return order[size_t(index)]; }
    void Advance() { index = (index + 1) % Count; }

    static QString Text(int tipNumber);
};
