#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <random>

namespace walk {

// A row of a table that the walk picks from: as likely as its weight, never
// when the weight is 0.
template <typename T>
struct Weighted
{
    int weight;
    T value;
};

// The walk's chance: one generator, seeded from the walk's seed and the run,
// so that a run replays from the two numbers alone.
class Dice
{
public:
    void seed(quint32 seed, int run);

    // The seed the quiz draws the run's questions from: taken from the same
    // two numbers, apart from the walk's own draws, which it leaves as they are.
    quint32 quizSeed() const { return questions; }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); }
    bool chance(int percent) { return pick(100) < percent; }
    quint32 draw() { return quint32(generator()); }

    // One row of the table by its weight, read by weightOf.
    template <typename Range, typename WeightOf>
    const auto &among(const Range &rows, WeightOf weightOf);

    template <typename T>
    const T &weighted(std::initializer_list<Weighted<T>> table)
    {
        return among(table, [](const Weighted<T> &row) { return row.weight; }).value;
    }

    template <typename T, std::size_t N>
    const T &weighted(const Weighted<T> (&table)[N])
    {
        return among(table, [](const Weighted<T> &row) { return row.weight; }).value;
    }

    // Does one of the actions, by their weights.
    void act(std::initializer_list<Weighted<std::function<void()>>> actions)
    {
        weighted(actions)();
    }

private:
    std::mt19937 generator;
    quint32 questions = 0;
};

template <typename Range, typename WeightOf>
const auto &Dice::among(const Range &rows, WeightOf weightOf)
{
    int total = 0;
    for (const auto &row : rows)
        total += weightOf(row);
    int roll = pick(total);
    const auto *last = &*std::begin(rows);
    for (const auto &row : rows) {
        last = &row;
        if (roll < weightOf(row))
            return row;
        roll -= weightOf(row);
    }
    return *last;
}

} // namespace walk
