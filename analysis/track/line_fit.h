// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cell's centre against time: a straight line through its bins' centres,
// and where that line brings the cell's near edge.

#include <optional>
#include <vector>

namespace kep {

// One bin's centre: the medians of its flashes' x and y (km east and north)
// at their mean time, in hours from the instant of the fit; its weight is
// its flash count.
struct BinCentre {
    double hours = 0;
    double east = 0;
    double north = 0;
    double weight = 0;
};

// The centre at the instant of the fit and its velocity, with their variances.
struct LineFit {
    double east = 0, north = 0;             // km
    double velocityEast = 0, velocityNorth = 0;  // km/h
    double varianceEast = 0, varianceNorth = 0;  // km², of the position
    double varianceVelocityEast = 0, varianceVelocityNorth = 0;  // (km/h)²

    // The centre `hours` from the instant of the fit.
    double eastAt(double hours) const { return east + velocityEast * hours; }
    double northAt(double hours) const { return north + velocityNorth * hours; }
};

// Weighted least squares in x and in y against time; nothing for fewer than
// three bins or bins that all lie at one time. The variances come from the
// weighted scatter about the lines.
std::optional<LineFit> fitLine(const std::vector<BinCentre>& bins);

// The hours from the instant of the fit until the centre first lies within
// `reachKm` of the site: 0 when it does already, however it moves; nothing
// when it does not close by at least `minClosingKmh` now, or passes farther.
std::optional<double> hoursToReach(const LineFit& fit, double reachKm, double minClosingKmh);

std::optional<double> hoursToCloseFlash(const LineFit& fit, double radiusKm, double flashesPerHour, double logMean,
                                        double logSpread, double horizonHours, double threshold);

} // namespace kep
