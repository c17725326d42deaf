// SPDX-License-Identifier: GPL-3.0-or-later
#include "track/storm_tracker.h"

#include "line_fit.h"

#include "archive/bearings.h"
#include "archive/failure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace kep {

namespace {

// Before a cell knows its own scatter: what detectors show, radially a share
// of the distance (their ranges) and across it a share for 15 degrees.
constexpr double rangeScatterShare = 0.30;
constexpr double acrossScatterShare = 0.26;
constexpr double firstScatterKm = 3;
constexpr double minScatterKm = 2;
// A flash joins a cell within this many of its scatters; two cells become
// one when their centres lie within this many of the larger's.
constexpr double joinScatters = 3;
constexpr double mergeScatters = 2;
// Distances are taken against a centre at least this far: a cell overhead has no ratio to speak of.
constexpr double minCentreKm = 5;

constexpr double degreesPerRadian = 180 / std::numbers::pi;
constexpr double infinity = std::numeric_limits<double>::infinity();

double bearingOfVector(double east, double north)
{
    return bearingOf(std::atan2(east, north) * degreesPerRadian).value_or(0);
}

// The sine and cosine of a bearing in degrees; of a whole one, as the
// reader makes every direction, from a table of the same values.
std::array<double, 2> sineAndCosine(double degrees)
{
    static const std::array<std::array<double, 2>, 360> whole = [] {
        std::array<std::array<double, 2>, 360> table;
        for (std::size_t d = 0; d < table.size(); ++d)
            table[d] = {std::sin(double(d) / degreesPerRadian), std::cos(double(d) / degreesPerRadian)};
        return table;
    }();
    const auto index = static_cast<std::size_t>(degrees);
    if (double(index) == degrees && index < whole.size())
        return whole[index];
    return {std::sin(degrees / degreesPerRadian), std::cos(degrees / degreesPerRadian)};
}

// The 2-minute bin of the clock that holds `t`.
std::int64_t binKeyOf(std::int64_t t)
{
    return t / trackBinSeconds - (t % trackBinSeconds < 0 ? 1 : 0);
}

struct Point {
    std::int64_t t = 0;
    double east = 0, north = 0;
    double km = 0;
    double radialOff = 0, acrossOff = 0;  // from the cell's predicted centre when it joined, km
};

// The flashes of one bin, with their running sums and, when fresh, their medians.
struct Bin {
    std::int64_t key = 0;
    std::vector<Point> points;
    double sumEast = 0, sumNorth = 0, sumTime = 0;
    double lowestKm = infinity;
    bool fresh = false;
    double medianEast = 0, medianNorth = 0;
    std::int64_t first = 0, last = 0;  // the times of its earliest and latest flash

    void take(const Point& p)
    {
        points.push_back(p);
        sumEast += p.east;
        sumNorth += p.north;
        sumTime += double(p.t);
        lowestKm = std::min(lowestKm, p.km);
        fresh = false;
    }

    double meanTime() const { return sumTime / double(points.size()); }

    void refresh(std::vector<double>& scratch)
    {
        if (fresh)
            return;
        const auto median = [&scratch](const std::vector<Point>& of, double Point::*field) {
            scratch.clear();
            for (const Point& p : of)
                scratch.push_back(p.*field);
            const auto middle = scratch.begin() + std::ptrdiff_t(scratch.size() / 2);
            std::nth_element(scratch.begin(), middle, scratch.end());
            if (scratch.size() % 2 == 1)
                return *middle;
            return (*middle + *std::max_element(scratch.begin(), middle)) / 2;
        };
        medianEast = median(points, &Point::east);
        medianNorth = median(points, &Point::north);
        const auto [earliest, latest] = std::minmax_element(
            points.begin(), points.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
        first = earliest->t;
        last = latest->t;
        fresh = true;
    }
};

struct Cell {
    std::uint64_t number = 0;
    std::vector<Bin> bins;  // by key, none empty
    std::int64_t count = 0;
    double sumEast = 0, sumNorth = 0;  // of its points
    std::int64_t lastFlash = std::numeric_limits<std::int64_t>::min();
    double sumRadial2 = 0, sumAcross2 = 0;  // of the points' offsets when they joined
    // The last update's line, while the cell is tracked: where its flashes are expected.
    std::optional<LineFit> fit;
    std::int64_t fitAt = 0;

    void take(const Point& p)
    {
        const std::int64_t key = binKeyOf(p.t);
        auto at = std::lower_bound(bins.begin(), bins.end(), key,
                                   [](const Bin& b, std::int64_t k) { return b.key < k; });
        if (at == bins.end() || at->key != key) {
            at = bins.insert(at, Bin{});
            at->key = key;
        }
        at->take(p);
        ++count;
        sumEast += p.east;
        sumNorth += p.north;
        lastFlash = std::max(lastFlash, p.t);
        sumRadial2 += p.radialOff * p.radialOff;
        sumAcross2 += p.acrossOff * p.acrossOff;
    }

    // Where the centre is expected at `t`: on the line while tracked, else
    // the mean of the flashes, which lags little in a cell young or short.
    std::array<double, 2> centreAt(std::int64_t t) const
    {
        if (fit) {
            const double hours = double(t - fitAt) / 3600;
            return {fit->eastAt(hours), fit->northAt(hours)};
        }
        return {sumEast / double(count), sumNorth / double(count)};
    }

    // The scatter radially and across, km, for a centre `distanceKm` away.
    std::array<double, 2> scatter(double distanceKm) const
    {
        if (count < minTrackFlashes)
            return {rangeScatterShare * distanceKm + firstScatterKm, acrossScatterShare * distanceKm + firstScatterKm};
        // The sums lose terms as flashes age out; their rounding must not take them below 0.
        return {std::max(minScatterKm, std::sqrt(std::max(0.0, sumRadial2) / double(count))),
                std::max(minScatterKm, std::sqrt(std::max(0.0, sumAcross2) / double(count)))};
    }

    // A point's offsets from `centre`, radial and across, their square in
    // scatters, and how unlikely the point is to be one of this cell's: a
    // wide or small cell is a worse guess than a tight, large one that
    // reaches the point as well.
    struct Offset {
        double radial = 0, across = 0, scatters2 = 0, unlikeliness = 0;
    };
    Offset offsetOf(const Point& p, const std::array<double, 2>& centre) const
    {
        const double east = p.east, north = p.north;
        const double distance = std::sqrt(centre[0] * centre[0] + centre[1] * centre[1]);
        // A centre on the site has no radial direction: north stands in for it.
        const bool onSite = distance < 0.01;
        const double ux = onSite ? 0 : centre[0] / distance;
        const double uy = onSite ? 1 : centre[1] / distance;
        const double dx = east - centre[0], dy = north - centre[1];
        Offset off;
        // Radially the logarithm of the distances' ratio, in km at the centre, as a range errs by a factor:
        // ln(r / d) to within 4 % from r = d / 2 to 2 d, by the first term of its series in (r - d) / (r + d).
        off.radial = onSite ? dx * ux + dy * uy : distance * 2 * (p.km - distance) / (p.km + distance);
        off.across = dx * uy - dy * ux;
        const auto [radialScatter, acrossScatter] = scatter(distance);
        off.scatters2 = (off.radial / radialScatter) * (off.radial / radialScatter)
                        + (off.across / acrossScatter) * (off.across / acrossScatter);
        // The negative logarithm of the normal density times the cell's share, up to a constant.
        off.unlikeliness = off.scatters2 / 2 + std::log(radialScatter * acrossScatter / double(count));
        return off;
    }
};

} // namespace

class StormTracker::Cells {
public:
    Cells(const TrackRule& rule, double radiusKm)
        : periodSeconds_(std::int64_t(rule.trackMinutes) * 60), radiusKm_(radiusKm)
    {
    }

    void add(const Flash& flash)
    {
        const auto bearing = bearingOf(flash.direction);
        if (!bearing || !(flash.km > 0) || !std::isfinite(flash.km))
            return;
        // Its bin has left the period already.
        const std::int64_t binEnd = (binKeyOf(flash.time.seconds) + 1) * trackBinSeconds;
        if (lastUpdate_ && binEnd <= lastUpdate_->seconds - periodSeconds_)
            return;
        const auto [sine, cosine] = sineAndCosine(*bearing);
        Point p{flash.time.seconds, flash.km * sine, flash.km * cosine, flash.km};

        Cell* nearest = nullptr;
        Cell::Offset best;
        for (Cell& cell : cells_) {
            if (cell.lastFlash < p.t - std::int64_t(cellGapMinutes) * 60)
                continue;
            const Cell::Offset off = cell.offsetOf(p, cell.centreAt(p.t));
            if (off.scatters2 <= joinScatters * joinScatters && (!nearest || off.unlikeliness < best.unlikeliness)) {
                best = off;
                nearest = &cell;
            }
        }
        if (!nearest) {
            nearest = &cells_.emplace_back();
            nearest->number = nextNumber_++;
            best = {};
        }
        p.radialOff = best.radial;
        p.acrossOff = best.across;
        nearest->take(p);
    }

    const std::vector<CellTrack>& update(Instant now)
    {
        lastUpdate_ = now;
        dropUpTo(now.seconds - periodSeconds_);
        for (Cell& cell : cells_)
            refit(cell, now);
        mergeClose(now);
        tracks_.clear();
        for (const Cell& cell : cells_)
            if (cell.fit)
                tracks_.push_back(trackOf(cell, now));
        return tracks_;
    }

    std::size_t count() const { return cells_.size(); }

    void clear()
    {
        cells_.clear();
        tracks_.clear();
        lastUpdate_.reset();
    }

private:
    // Leaves out the bins that end at `cutoff` or before, and the cells they leave empty.
    void dropUpTo(std::int64_t cutoff)
    {
        for (Cell& cell : cells_) {
            const auto kept = std::find_if(cell.bins.begin(), cell.bins.end(), [cutoff](const Bin& bin) {
                return (bin.key + 1) * trackBinSeconds > cutoff;
            });
            for (auto bin = cell.bins.begin(); bin != kept; ++bin) {
                for (const Point& p : bin->points) {
                    cell.sumRadial2 -= p.radialOff * p.radialOff;
                    cell.sumAcross2 -= p.acrossOff * p.acrossOff;
                }
                cell.count -= std::int64_t(bin->points.size());
            }
            if (kept == cell.bins.begin())
                continue;
            cell.bins.erase(cell.bins.begin(), kept);
            // The mean's sums again from the bins that stay, so that they carry no rounding of those gone.
            cell.sumEast = cell.sumNorth = 0;
            for (const Bin& bin : cell.bins) {
                cell.sumEast += bin.sumEast;
                cell.sumNorth += bin.sumNorth;
            }
        }
        std::erase_if(cells_, [](const Cell& cell) { return cell.bins.empty(); });
    }

    // The cell's line at `now` when it meets the thresholds; none otherwise.
    void refit(Cell& cell, Instant now)
    {
        cell.fit.reset();
        if (cell.count < minTrackFlashes || cell.bins.size() < std::size_t(minTrackBins))
            return;
        centres_.clear();
        for (Bin& bin : cell.bins) {
            bin.refresh(scratch_);
            centres_.push_back({(bin.meanTime() - double(now.seconds)) / 3600, bin.medianEast, bin.medianNorth,
                                double(bin.points.size())});
        }
        if (cell.bins.back().last - cell.bins.front().first < std::int64_t(minTrackSpanMinutes) * 60)
            return;
        cell.fit = fitLine(centres_);
        cell.fitAt = now.seconds;
    }

    // Joins cells whose centres lie within two scatters of a larger one's.
    void mergeClose(Instant now)
    {
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t a = 0; a < cells_.size() && !merged; ++a) {
                for (std::size_t b = 0; b < cells_.size() && !merged; ++b) {
                    const Cell& larger = cells_[a];
                    const Cell& smaller = cells_[b];
                    if (a == b || larger.count < smaller.count || (larger.count == smaller.count && a > b))
                        continue;
                    const auto [east, north] = smaller.centreAt(now.seconds);
                    const Point centre{now.seconds, east, north, std::hypot(east, north)};
                    if (larger.offsetOf(centre, larger.centreAt(now.seconds)).scatters2
                        > mergeScatters * mergeScatters)
                        continue;
                    for (const Bin& bin : smaller.bins)
                        for (const Point& p : bin.points)
                            cells_[a].take(p);
                    cells_.erase(cells_.begin() + std::ptrdiff_t(b));
                    refit(cells_[b < a ? a - 1 : a], now);
                    merged = true;
                }
            }
        }
    }

    CellTrack trackOf(const Cell& cell, Instant now) const
    {
        const LineFit& fit = *cell.fit;
        CellTrack track;
        track.cell = cell.number;
        track.at = now;
        track.flashes = cell.count;
        track.spanSeconds = cell.bins.back().last - cell.bins.front().first;
        track.eastKm = fit.east;
        track.northKm = fit.north;
        track.distanceKm = std::hypot(fit.east, fit.north);
        track.bearing = bearingOfVector(fit.east, fit.north);
        track.speedKmh = std::hypot(fit.velocityEast, fit.velocityNorth);
        track.speedPlusMinusKmh = std::sqrt((fit.varianceVelocityEast + fit.varianceVelocityNorth) / 2);
        track.heading = bearingOfVector(fit.velocityEast, fit.velocityNorth);
        const double ux = track.distanceKm > 0 ? fit.east / track.distanceKm : 0;
        const double uy = track.distanceKm > 0 ? fit.north / track.distanceKm : 0;
        track.closingKmh = -(fit.velocityEast * ux + fit.velocityNorth * uy);

        // The nearest flash against the centre at its bin's time, as the ratio of their distances.
        double edgeShare = 1;
        for (const Bin& bin : cell.bins) {
            const double hours = (bin.meanTime() - double(now.seconds)) / 3600;
            const double east = fit.eastAt(hours), north = fit.northAt(hours);
            const double centre = std::max(minCentreKm, std::sqrt(east * east + north * north));
            edgeShare = std::min(edgeShare, bin.lowestKm / centre);
        }
        track.nearEdgeKm = edgeShare * track.distanceKm;

        if (track.speedPlusMinusKmh > maxSpeedPlusMinusKmh)
            return track;
        const auto hours = hoursToReach(fit, radiusKm_ / edgeShare, minClosingKmh);
        if (!hours || *hours * 60 > etaHorizonMinutes)
            return track;
        track.eta = Instant{now.seconds + std::llround(*hours * 3600)};
        // The distance still to close and the closing speed are known to within their errors.
        const double varianceDistance = ux * ux * fit.varianceEast + uy * uy * fit.varianceNorth;
        const double varianceClosing = ux * ux * fit.varianceVelocityEast + uy * uy * fit.varianceVelocityNorth;
        if (*hours > 0)
            track.etaPlusMinusMinutes = std::sqrt(varianceDistance + *hours * *hours * varianceClosing)
                                        / std::max(track.closingKmh, minClosingKmh) * 60;
        return track;
    }

    std::int64_t periodSeconds_;
    double radiusKm_;
    std::vector<Cell> cells_;  // in the order they formed
    std::uint64_t nextNumber_ = 1;
    std::optional<Instant> lastUpdate_;
    std::vector<CellTrack> tracks_;
    std::vector<BinCentre> centres_;
    std::vector<double> scratch_;
};

void checkTrackRule(const TrackRule& rule)
{
    if (rule.trackMinutes < minTrackMinutes || rule.trackMinutes > maxTrackMinutes
        || rule.approachMinutes < minApproachMinutes || rule.approachMinutes > maxApproachMinutes)
        throw Failure("the storm's track needs a period of 15 to 180 minutes and an approach time of 1 to 120 minutes");
}

StormTracker::StormTracker(const TrackRule& rule, double radiusKm)
{
    checkTrackRule(rule);
    if (!(radiusKm > 0) || !std::isfinite(radiusKm))
        throw Failure("the storm's track needs a stop radius above 0 km");
    cells_ = std::make_unique<Cells>(rule, radiusKm);
}

StormTracker::~StormTracker() = default;
StormTracker::StormTracker(StormTracker&&) noexcept = default;
StormTracker& StormTracker::operator=(StormTracker&&) noexcept = default;

void StormTracker::add(const Flash& flash)
{
    cells_->add(flash);
}

const std::vector<CellTrack>& StormTracker::update(Instant now)
{
    return cells_->update(now);
}

std::size_t StormTracker::cellCount() const
{
    return cells_->count();
}

void StormTracker::clear()
{
    cells_->clear();
}

const CellTrack* firstToArrive(const std::vector<CellTrack>& tracks)
{
    const CellTrack* first = nullptr;
    for (const CellTrack& track : tracks) {
        if (!track.approaching())
            continue;
        if (!first || *track.eta < *first->eta || (*track.eta == *first->eta && track.nearEdgeKm < first->nearEdgeKm))
            first = &track;
    }
    return first;
}

} // namespace kep
