#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace halvex
{
// The antiderivative of a curve that has no closed form, tabulated in double precision: at
// evenly spaced nodes it keeps the integral, the curve and the curve's slope, and between them
// it interpolates with the quintic that matches all three at both ends. The integral at each
// node comes from Gauss-Legendre quadrature cell by cell, so it is as accurate as the curve's
// double-precision evaluation. A corner of the curve inside a cell (where a limit sets in) would
// cost the quintic most of its accuracy, so a cell with one is split there into two quintics.
// Beyond the tabulated range the curve is taken to hold its end values, so the integral goes on
// in a straight line.
class AntiderivativeTable
{
public:
    // What a table was built from; a table asked for the same curve again keeps what it has.
    struct Key
    {
        int family = -1, type = -1;
        float amount = 0.0f, trim = 0.0f;

        bool operator== (const Key& other) const noexcept
        {
            return family == other.family && type == other.type
                   && std::memcmp (&amount, &other.amount, sizeof amount) == 0
                   && std::memcmp (&trim, &other.trim, sizeof trim) == 0;
        }
    };

    // Enough cells for every curve tabulated here at its full density: Harmonic Clip's widest
    // range (-17.5..17.5 at 128 a unit) is the most. A warp stage needs WarpAdaa's cellCount.
    static constexpr int largestCellCount = 4608;

    // Corners found beyond this many are left to the quintics.
    static constexpr int maxCorners = 64;

    // Not on the audio thread: sizes the storage, after which tabulate never allocates.
    void prepare (int maxCells = largestCellCount)
    {
        const auto size = static_cast<size_t> (std::max (1, maxCells));
        polynomials.assign (size, Polynomial {});
        cornerOfCell.assign (size, -1);
        corners.assign (maxCorners, Split {});
        key = {};
        cells = 0;
        complete = false;
    }

    // Tabulates the integral of f (a function of a double) over lo..hi at the given number of
    // cells per unit, limited to the storage prepare made. Does nothing when the key is the one
    // built last. The integral is 0 at x = 0 when 0 lies inside the range. A jump of the curve is
    // integrated exactly when it falls on a node (each cell reads the curve from its inside); a
    // corner anywhere is, when `edge` (a function of a double) changes sign there.
    //
    // With a build share below 1 (setBuildShare) a call builds only that share of the cells and
    // the next calls with the same key go on from there, so a table can be spread over many
    // audio blocks; it is usable once isComplete(). The cells do not depend on how the build
    // was cut.
    template <typename Fn, typename Edge>
    void tabulate (const Key& newKey, Fn&& f, double lo, double hi, double cellsPerUnit, Edge&& edge) noexcept
    {
        if (newKey == key && cells > 0)
        {
            if (complete)
                return;
        }
        else if (! begin (newKey, f, lo, hi, cellsPerUnit))
        {
            return;
        }

        const auto target = buildShare >= 1.0 ? cells
                                              : std::clamp (static_cast<int> (std::ceil (buildShare * cells)), 0, cells);

        for (; nextCell <= target; ++nextCell)
        {
            const auto j = nextCell;
            Node next;
            next.at = nodeAt (j);
            readSides (f, next.at, next);

            const auto cell = static_cast<size_t> (j - 1);
            const auto corner = findCorner (edge, building.at, next.at);
            cornerOfCell[cell] = -1;

            if (corner == corner && usedCorners < maxCorners)
            {
                Node middle;
                middle.at = corner;
                readSides (f, corner, middle);
                middle.integral = building.integral + cellIntegral (f, building.at, corner);
                next.integral = middle.integral + cellIntegral (f, corner, next.at);

                auto& split = corners[(size_t) usedCorners];
                split.start = building.at;
                split.at = corner;
                split.inverseBefore = 1.0 / (corner - building.at);
                split.inverseAfter = 1.0 / (next.at - corner);
                split.before = Polynomial::between (building, middle);
                split.after = Polynomial::between (middle, next);
                cornerOfCell[cell] = usedCorners++;
            }
            else
            {
                next.integral = building.integral + cellIntegral (f, building.at, next.at);
            }

            polynomials[cell] = Polynomial::between (building, next);
            building = next;
        }

        if (nextCell > cells)
            finish();
    }

    // The same, for a curve without corners between nodes.
    template <typename Fn>
    void tabulate (const Key& newKey, Fn&& f, double lo, double hi, double cellsPerUnit) noexcept
    {
        tabulate (newKey, std::forward<Fn> (f), lo, hi, cellsPerUnit, [] (double) noexcept { return 1.0; });
    }

    // The share 0..1 of a table's cells the next tabulate may have built (1, the default: all).
    void setBuildShare (double share) noexcept { buildShare = share; }

    // Whether the table holds the whole curve it was last asked for; only then may it be read.
    bool isComplete() const noexcept { return complete; }
    int cellsBuilt() const noexcept { return cells > 0 ? nextCell - 1 : 0; }

    // The integral from the table's origin to x.
    double operator() (double x) const noexcept
    {
        // Most lookups land in a cell without a corner, inside the range: the short way.
        if (usedCorners == 0 && x > low && x < high)
        {
            const auto position = (x - low) * inverseStep;
            const auto j = static_cast<int> (position);

            if (j < cells)
                return polynomials[(size_t) j](position - j);
        }

        if (cells <= 0)
            return 0.0;

        if (! (x > low))
            return integralLow + slopeBelow * (x - low);

        if (! (x < high))
            return integralHigh + slopeAbove * (x - high);

        const auto position = (x - low) * inverseStep;
        const auto j = std::min (static_cast<int> (position), cells - 1);

        if (const auto c = cornerOfCell[(size_t) j]; c >= 0)
        {
            const auto& split = corners[(size_t) c];

            if (x < split.at)
                return split.before ((x - split.start) * split.inverseBefore);

            return split.after ((x - split.at) * split.inverseAfter);
        }

        return polynomials[(size_t) j](position - j);
    }

    // The curve's value beyond each end of the table, which it holds there.
    double lowestSlope() const noexcept { return cells > 0 ? slopeBelow : 0.0; }
    double highestSlope() const noexcept { return cells > 0 ? slopeAbove : 0.0; }
    int cellCount() const noexcept { return cells; }
    int cornerCount() const noexcept { return usedCorners; }

private:
    // The integral at a point and the curve's value and slope on either side of it.
    struct Node
    {
        double at = 0.0, integral = 0.0;
        double slopeBefore = 0.0, bendBefore = 0.0, slopeAfter = 0.0, bendAfter = 0.0;
    };

    // The quintic in t (0 at a cell's start, 1 at its end) that matches the integral, the curve
    // and its slope at both ends, kept in powers of t: the lookup is one Horner evaluation. The
    // value at the start is the constant term, so only the small within-cell part is rounded
    // relative to itself.
    struct Polynomial
    {
        double c[6] {};

        double operator() (double t) const noexcept
        {
            return c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * (c[4] + t * c[5]))));
        }

        static Polynomial between (const Node& start, const Node& end) noexcept
        {
            const auto width = end.at - start.at;
            const auto d = end.integral - start.integral;
            const auto s0 = start.slopeAfter * width, s1 = end.slopeBefore * width;
            const auto b0 = start.bendAfter * width * width, b1 = end.bendBefore * width * width;

            Polynomial p;
            p.c[0] = start.integral;
            p.c[1] = s0;
            p.c[2] = 0.5 * b0;
            p.c[3] = 10.0 * d - 6.0 * s0 - 1.5 * b0 - 4.0 * s1 + 0.5 * b1;
            p.c[4] = -15.0 * d + 8.0 * s0 + 1.5 * b0 + 7.0 * s1 - b1;
            p.c[5] = 6.0 * d - 3.0 * s0 - 0.5 * b0 - 3.0 * s1 + 0.5 * b1;
            return p;
        }
    };

    // A cell cut in two at a corner.
    struct Split
    {
        double start = 0.0, at = 0.0, inverseBefore = 0.0, inverseAfter = 0.0;
        Polynomial before, after;
    };

    double nodeAt (int j) const noexcept { return j == cells ? high : low + step * j; }

    // Starts a table for a new key: its range and its first node. False when there is no storage.
    template <typename Fn>
    bool begin (const Key& newKey, Fn& f, double lo, double hi, double cellsPerUnit) noexcept
    {
        const auto capacity = static_cast<int> (polynomials.size());

        if (capacity < 1)
            return false;

        key = newKey;
        complete = false;
        low = lo;
        cells = std::max (1, std::min (capacity, static_cast<int> (std::ceil ((hi - lo) * cellsPerUnit))));
        step = (hi - lo) / cells;
        high = lo + step * cells;
        inverseStep = 1.0 / step;
        usedCorners = 0;

        building = {};
        readSides (f, lo, building);
        building.at = lo;
        slopeBelow = building.slopeBefore;
        integralLow = 0.0;
        nextCell = 1;
        return true;
    }

    // After the last cell: the ends, and the shift that puts the integral's zero at zero, where
    // the antiderivatives are defined.
    void finish() noexcept
    {
        slopeAbove = building.slopeAfter;
        integralHigh = building.integral;
        complete = true;

        if (low <= 0.0 && 0.0 <= high)
        {
            const auto atZero = (*this) (0.0);

            for (int j = 0; j < cells; ++j)
                polynomials[(size_t) j].c[0] -= atZero;

            for (int c = 0; c < usedCorners; ++c)
            {
                corners[(size_t) c].before.c[0] -= atZero;
                corners[(size_t) c].after.c[0] -= atZero;
            }

            integralLow -= atZero;
            integralHigh -= atZero;
        }
    }

    // One-sided values a hair away from x, and one-sided second-order differences for the slope,
    // so neither reads across a corner or a jump at x.
    template <typename Fn>
    void readSides (Fn& f, double x, Node& node) const noexcept
    {
        const auto inside = 1.0e-9 * step;
        const auto delta = 1.0e-3 * step;

        for (const auto direction : { 1.0, -1.0 })
        {
            const auto from = x + direction * inside;
            const auto f0 = f (from), f1 = f (from + direction * delta), f2 = f (from + direction * 2.0 * delta);
            const auto slope = direction * (-3.0 * f0 + 4.0 * f1 - f2) / (2.0 * delta);
            (direction > 0.0 ? node.slopeAfter : node.slopeBefore) = f0;
            (direction > 0.0 ? node.bendAfter : node.bendBefore) = slope;
        }
    }

    // Where edge changes sign inside a..b, by bisection; NaN when it does not.
    template <typename Edge>
    static double findCorner (Edge& edge, double a, double b) noexcept
    {
        auto ea = edge (a);
        const auto eb = edge (b);

        if (! ((ea < 0.0 && eb > 0.0) || (ea > 0.0 && eb < 0.0)))
            return std::nan ("");

        for (int i = 0; i < 64 && b - a > 0.0; ++i)
        {
            const auto mid = 0.5 * (a + b);

            if (mid <= a || mid >= b)
                break;

            const auto em = edge (mid);

            if ((em < 0.0) == (ea < 0.0))
            {
                a = mid;
                ea = em;
            }
            else
            {
                b = mid;
            }
        }

        return 0.5 * (a + b);
    }

    // Eight-point Gauss-Legendre over one cell: exact for polynomials up to degree 15.
    template <typename Fn>
    static double cellIntegral (Fn& f, double a, double b) noexcept
    {
        constexpr double nodes[] = { 0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363 };
        constexpr double weights[] = { 0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763 };
        const auto centre = 0.5 * (a + b), half = 0.5 * (b - a);
        double sum = 0.0;

        for (int i = 0; i < 4; ++i)
            sum += weights[i] * (f (centre - half * nodes[i]) + f (centre + half * nodes[i]));

        return sum * half;
    }

    std::vector<Polynomial> polynomials;
    std::vector<int> cornerOfCell;
    std::vector<Split> corners;
    Key key;
    double low = 0.0, high = 0.0, step = 1.0, inverseStep = 1.0;
    double slopeBelow = 0.0, slopeAbove = 0.0, integralLow = 0.0, integralHigh = 0.0;
    int cells = 0, usedCorners = 0;
    Node building;     // the last node built
    int nextCell = 1;  // the next cell to build
    double buildShare = 1.0;
    bool complete = false;
};
} // namespace halvex
