// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {

namespace {

struct AxisFit {
    double at = 0;     // the value at hour 0
    double slope = 0;  // per hour
    double varianceAt = 0;
    double varianceSlope = 0;
};

template <typename Value>
std::optional<AxisFit> fitAxis(const std::vector<BinCentre>& bins, Value value)
{
    double weights = 0, hours = 0, values = 0;
    for (const BinCentre& bin : bins) {
        weights += bin.weight;
        hours += bin.weight * bin.hours;
        values += bin.weight * value(bin);
    }
    const double meanHours = hours / weights;
    const double meanValue = values / weights;
    double spreadHours = 0, cross = 0;
    for (const BinCentre& bin : bins) {
        const double dt = bin.hours - meanHours;
        spreadHours += bin.weight * dt * dt;
        cross += bin.weight * dt * (value(bin) - meanValue);
    }
    if (!(spreadHours > 0))
        return std::nullopt;
    AxisFit fit;
    fit.slope = cross / spreadHours;
    fit.at = meanValue - fit.slope * meanHours;
    double scatter = 0;
    for (const BinCentre& bin : bins) {
        const double off = value(bin) - (fit.at + fit.slope * bin.hours);
        scatter += bin.weight * off * off;
    }
    // The scatter of one unit of weight (a bin's centre of n flashes scatters as one flash over n), with
    // two of the bins' freedoms spent on the line.
    const double perWeight = scatter / double(bins.size() - 2);
    fit.varianceSlope = perWeight / spreadHours;
    fit.varianceAt = perWeight * (1 / weights + meanHours * meanHours / spreadHours);
    return fit;
}

} // namespace

std::optional<LineFit> fitLine(const std::vector<BinCentre>& bins)
{
    if (bins.size() < 3)
        return std::nullopt;
    const auto east = fitAxis(bins, [](const BinCentre& bin) { return bin.east; });
    const auto north = fitAxis(bins, [](const BinCentre& bin) { return bin.north; });
    if (!east || !north)
        return std::nullopt;
    return LineFit{east->at,         north->at,         east->slope,         north->slope,
                   east->varianceAt, north->varianceAt, east->varianceSlope, north->varianceSlope};
}

std::optional<double> hoursToReach(const LineFit& fit, double reachKm, double minClosingKmh)
{
    const double distance = std::hypot(fit.east, fit.north);
    if (distance <= reachKm)
        return 0.0;
    // The closing speed: the velocity's part towards the site.
    const double towards = -(fit.east * fit.velocityEast + fit.north * fit.velocityNorth);
    if (towards / distance < minClosingKmh)
        return std::nullopt;
    // |c + v h| = reach: v.v h² - 2 towards h + (c.c - reach²) = 0, the smaller root.
    const double speed2 = fit.velocityEast * fit.velocityEast + fit.velocityNorth * fit.velocityNorth;
    const double discriminant = towards * towards - speed2 * (distance * distance - reachKm * reachKm);
    if (discriminant < 0)
        return std::nullopt;
    return (towards - std::sqrt(discriminant)) / speed2;
}

std::optional<double> hoursToCloseFlash(const LineFit& fit, double radiusKm, double flashesPerHour, double logMean,
                                        double logSpread, double horizonHours, double threshold)
{
    constexpr double stepHours = 2.0 / 60;
    const double spread = std::max(logSpread, 0.03);
    const auto chanceAt = [&](double hours) {
        const double distance = std::hypot(fit.eastAt(hours), fit.northAt(hours));
        if (distance <= 0)
            return 1.0;
        return 0.5 * std::erfc((std::log(distance) + logMean - std::log(radiusKm)) / (spread * std::numbers::sqrt2));
    };
    const double speed2 = fit.velocityEast * fit.velocityEast + fit.velocityNorth * fit.velocityNorth;
    const double towards = -(fit.east * fit.velocityEast + fit.north * fit.velocityNorth);
    const double nearestHours = speed2 > 0 ? std::clamp(towards / speed2, 0.0, horizonHours) : 0.0;
    if (flashesPerHour * horizonHours * chanceAt(nearestHours) < threshold)
        return std::nullopt;
    double expected = 0;
    for (double from = 0; from < horizonHours; from += stepHours) {
        const double step = flashesPerHour * stepHours * chanceAt(from + stepHours / 2);
        if (expected + step >= threshold)
            return from + stepHours * (threshold - expected) / step;
        expected += step;
    }
    return std::nullopt;
}

} // namespace kep
