// SPDX-License-Identifier: GPL-3.0-or-later
#include "storm_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kep::bench {

namespace {

constexpr double pi = std::numbers::pi;

// The detector reports flashes out to this distance.
constexpr double rangeKm = 100.0;
// Storms arrive at random, on average this many seconds apart (1.5 a day);
// with the flash chances below about 2% of readings carry a flash. The chances
// are per reading, so the share stays the same at any cadence.
constexpr double meanStormGap = 16.0 * 3600.0;
// Chance that a reading with a flash in slot n - 1 also fills slot n.
constexpr std::array<double, 4> slotFollowOn = {0.0, 0.2, 0.35, 0.35};

// A flash within the distance of a level (index) raises the warning to that
// level, which holds until no such flash has come for `warningHold` seconds.
// The distances are 20, 10 and 5 nautical miles, in hundredths of a km.
constexpr std::array<int, 4> warningDistance = {0, 3704, 1852, 926};
constexpr std::int64_t warningHold = 900;
constexpr double highFieldKvPerM = 2.0;
constexpr int approachingKm = 37;
// The station's self test runs each day for a minute from 03:00.
constexpr std::int64_t selfTestStart = 3 * 3600;

std::uint64_t splitmix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

Random::Random(std::uint64_t seed)
{
    for (auto& word : s_)
        word = splitmix64(seed);
}

std::uint64_t Random::next()
{
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::uniform()
{
    // The top 53 bits make every double in [0, 1) on a grid of 2^-53.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::uniform(double low, double high) { return low + (high - low) * uniform(); }

double Random::normal()
{
    // Box-Muller; 1 - u keeps the logarithm away from zero.
    const double u = 1.0 - uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * pi * uniform());
}

StormModel::StormModel(std::uint64_t seed, int cadence, DetectorNoise noise)
    : random_(seed),
      // Numbers of their own: a perfect detector of the same seed sees the same storms.
      noiseRandom_(seed ^ 0x6E6F6973654B4550ULL),
      noise_(noise),
      meanKeep_(std::exp(-cadence / 60.0)),
      jumpKeep_(std::exp(-cadence / 8.0)),
      wanderStep_(0.03 * std::sqrt(cadence)),
      wanderPull_(1.0 - std::exp(-cadence / 21600.0))
{
    lastWithin_.fill(std::numeric_limits<std::int64_t>::min() / 2);
}

StormModel::StormModel(std::uint64_t seed, int cadence, const std::vector<StormTrack>& storms, DetectorNoise noise)
    : StormModel(seed, cadence, noise)
{
    givenStorms_ = true;
    truth_ = storms;
    for (const StormTrack& track : storms)
        storms_.push_back(stormOf(track));
}

std::array<double, 2> StormTrack::centreAt(std::int64_t t) const
{
    const double hours = static_cast<double>(t - born) / 3600.0;
    return {east + velocityEast * hours, north + velocityNorth * hours};
}

StormModel::Storm StormModel::stormOf(const StormTrack& track)
{
    Storm s;
    s.born = track.born;
    const double kmPerHour = std::hypot(track.velocityEast, track.velocityNorth);
    s.headingEast = track.velocityEast / kmPerHour;
    s.headingNorth = track.velocityNorth / kmPerHour;
    s.speed = kmPerHour / 3600.0;
    // Along the track from its point nearest the detector, negative before it.
    s.alongBorn = track.east * s.headingEast + track.north * s.headingNorth;
    s.alongDies = s.alongBorn + s.speed * static_cast<double>(track.dies - track.born);
    s.nearestEast = track.east - s.headingEast * s.alongBorn;
    s.nearestNorth = track.north - s.headingNorth * s.alongBorn;
    s.peakChance = track.peakChance;
    s.cellRadius = track.cellRadius;
    return s;
}

StormTrack StormModel::trackOf(const Storm& s)
{
    StormTrack track;
    track.born = s.born;
    track.dies = s.born + static_cast<std::int64_t>(std::ceil((s.alongDies - s.alongBorn) / s.speed));
    track.east = s.nearestEast + s.headingEast * s.alongBorn;
    track.north = s.nearestNorth + s.headingNorth * s.alongBorn;
    track.velocityEast = s.headingEast * s.speed * 3600.0;
    track.velocityNorth = s.headingNorth * s.speed * 3600.0;
    track.cellRadius = s.cellRadius;
    track.peakChance = s.peakChance;
    return track;
}

std::int64_t StormModel::stormGap()
{
    // Exponential gaps make the arrivals a Poisson process; at least a second apart.
    return 1 + static_cast<std::int64_t>(-meanStormGap * std::log(1.0 - random_.uniform()));
}

StormModel::Storm StormModel::newStorm(std::int64_t t)
{
    Storm s;
    s.born = t;
    const double nearest = random_.uniform(0.0, 60.0);
    const double bearing = random_.uniform(0.0, 2.0 * pi);
    s.nearestEast = nearest * std::sin(bearing);
    s.nearestNorth = nearest * std::cos(bearing);
    // Travel at right angles to the bearing of the nearest point, either way.
    const double way = random_.uniform() < 0.5 ? 1.0 : -1.0;
    s.headingEast = way * std::cos(bearing);
    s.headingNorth = -way * std::sin(bearing);
    // Storms form somewhere on the way in and die somewhere on the way out.
    const double halfChord = std::sqrt(rangeKm * rangeKm - nearest * nearest);
    s.alongBorn = -halfChord * random_.uniform(0.3, 1.0);
    s.alongDies = halfChord * random_.uniform(0.3, 1.0);
    s.speed = random_.uniform(15.0, 60.0) / 3600.0;
    s.peakChance = random_.uniform(0.055, 0.285);
    s.cellRadius = random_.uniform(2.0, 6.0);
    return s;
}

StormModel::StormNow StormModel::stateOf(const Storm& s, std::int64_t t)
{
    StormNow now{};
    now.along = s.alongBorn + s.speed * static_cast<double>(t - s.born);
    now.east = s.nearestEast + s.headingEast * now.along;
    now.north = s.nearestNorth + s.headingNorth * now.along;
    now.distance = std::hypot(now.east, now.north);
    const double life = (now.along - s.alongBorn) / (s.alongDies - s.alongBorn);
    now.strength = std::sin(pi * std::clamp(life, 0.0, 1.0));
    return now;
}

Flash StormModel::flashFrom(const StormNow& at, const Storm& s)
{
    const double east = at.east + random_.normal() * s.cellRadius;
    const double north = at.north + random_.normal() * s.cellRadius;
    double km = std::hypot(east, north);
    double degrees = std::atan2(east, north) * 180.0 / pi;
    // Drawn only for a detector that misplaces flashes, which keeps a perfect one's numbers.
    // A range read from the signal's strength errs by a factor, up to the share either way.
    if (noise_.rangeShare > 0)
        km *= noiseRandom_.uniform(1.0 - noise_.rangeShare, 1.0 + noise_.rangeShare);
    if (noise_.bearingDegrees > 0)
        degrees += noise_.bearingDegrees * noiseRandom_.normal();
    Flash f;
    // Never below 0.3 km: a distance of 0 would read as an empty slot.
    f.distance = static_cast<int>(std::lround(std::max(km, 0.3) * 100.0));
    f.direction = static_cast<int>(((std::lround(degrees) % 360) + 360) % 360);
    f.polarity = random_.uniform() < 0.12 ? 1 : -1;
    f.peakCurrent = static_cast<int>(std::lround(8.0 + std::fabs(random_.normal()) * (f.polarity > 0 ? 30.0 : 14.0)));
    f.strokes = 1;
    if (f.polarity < 0)
        while (f.strokes < 12 && random_.uniform() < 0.55)
            ++f.strokes;
    return f;
}

Reading StormModel::next(std::int64_t t)
{
    if (!givenStorms_) {
        if (nextStormAt_ < 0)
            nextStormAt_ = t + stormGap();
        while (t >= nextStormAt_) {
            storms_.push_back(newStorm(nextStormAt_));
            truth_.push_back(trackOf(storms_.back()));
            nextStormAt_ += stormGap();
        }
    }
    std::erase_if(storms_, [&](const Storm& s) { return stateOf(s, t).along >= s.alongDies; });

    Reading r;
    std::vector<StormNow> now;
    now.reserve(storms_.size());
    std::size_t slot = 0;
    bool approaching = false;
    double nearbyStrength = 0;
    for (const Storm& s : storms_) {
        const StormNow& at = now.emplace_back(stateOf(s, t));
        approaching = approaching || (at.along < 0 && at.distance < approachingKm && at.strength > 0.3);
        nearbyStrength = std::max(nearbyStrength, at.strength / (1.0 + at.distance * at.distance / 225.0));
        // Far flashes are missed more often.
        const double seen = 1.0 - 0.6 * std::pow(std::min(at.distance / rangeKm, 1.0), 2);
        if (slot == r.flashes.size() || random_.uniform() >= s.peakChance * at.strength * seen)
            continue;
        do
            r.flashes[slot++] = flashFrom(at, s);
        while (slot < r.flashes.size() && random_.uniform() < slotFollowOn[slot]);
    }

    updateField(now, r);
    updateWarnings(t, approaching, r);
    updateSensors(t, nearbyStrength, r);
    return r;
}

void StormModel::updateField(const std::vector<StormNow>& now, Reading& r)
{
    // The fair-weather field wanders a little and is pulled back to 0.12 kV/m.
    fairField_ += random_.uniform(-0.002, 0.002) + (0.12 - fairField_) * 0.001;
    // A near flash shakes the field; a negative one lifts it.
    for (const Flash& f : r.flashes) {
        const double km = f.distance / 100.0;
        if (f.distance != 0)
            fieldJump_ -= f.polarity * random_.uniform(1.0, 4.0) / (1.0 + km * km / 25.0);
    }
    double field = fairField_ + fieldJump_ + random_.uniform(-0.01, 0.01);
    // Charge overhead turns the field strongly negative.
    for (const StormNow& at : now)
        field -= 8.0 * at.strength / (1.0 + at.distance * at.distance / 49.0);
    fieldJump_ *= jumpKeep_;
    fieldMean_ = fieldMean_ * meanKeep_ + field * (1.0 - meanKeep_);
    fieldMax_ = std::max(field, fieldMax_ * meanKeep_ + fieldMean_ * (1.0 - meanKeep_));
    fieldMin_ = std::min(field, fieldMin_ * meanKeep_ + fieldMean_ * (1.0 - meanKeep_));
    const auto milli = [](double kv) { return static_cast<int>(std::lround(kv * 1000.0)); };
    r.field = milli(field);
    r.fieldMean = milli(fieldMean_);
    r.fieldMax = milli(fieldMax_);
    r.fieldMin = milli(fieldMin_);
}

void StormModel::updateWarnings(std::int64_t t, bool approaching, Reading& r)
{
    for (const Flash& f : r.flashes) {
        if (f.distance == 0)
            continue;
        recent_.push_back({t, f.distance});
        for (std::size_t level = 1; level < warningDistance.size(); ++level)
            if (f.distance <= warningDistance[level])
                lastWithin_[level] = t;
    }
    while (!recent_.empty() && recent_.front().t <= t - 600)
        recent_.pop_front();

    const bool highField = std::abs(r.field) > highFieldKvPerM * 1000;
    // A high field alone is worth a caution.
    if (highField)
        lastWithin_[1] = t;
    for (int level = 3; level > 0; --level)
        if (t - lastWithin_[level] < warningHold) {
            r.warningLevel = level;
            r.warningTimer = static_cast<int>(warningHold - (t - lastWithin_[level]));
            break;
        }

    bool flashInRange = false;
    for (auto it = recent_.rbegin(); it != recent_.rend() && it->t > t - 60; ++it) {
        ++r.flashes1Min;
        flashInRange = flashInRange || it->distance <= warningDistance[2];
    }
    r.flashes10Min = static_cast<int>(recent_.size());
    for (const RecentFlash& f : recent_)
        r.nearest10Min = r.nearest10Min == 0 ? f.distance : std::min(r.nearest10Min, f.distance);

    const std::int64_t secondOfDay = t % 86400;
    const bool selfTest = secondOfDay >= selfTestStart && secondOfDay < selfTestStart + 60;
    r.warningFlag = (selfTest ? flagSelfTest : 0) + (highField ? flagHighField : 0)
                  + (flashInRange ? flagFlashInRange : 0) + (approaching ? flagApproaching : 0);
}

void StormModel::updateSensors(std::int64_t t, double nearbyStrength, Reading& r)
{
    const double days = static_cast<double>(t) / 86400.0;
    const double dayFraction = days - std::floor(days);
    // Coldest in mid January, warmest in mid July; warmest at 15:00.
    const double season = 11.0 - 8.0 * std::cos(2.0 * pi * (std::fmod(days, 365.2425) - 15.0) / 365.2425);
    const double daily = 5.0 * std::sin(2.0 * pi * (dayFraction - 9.0 / 24.0));
    tempWander_ += random_.uniform(-wanderStep_, wanderStep_) - tempWander_ * wanderPull_;
    // A storm overhead brings cool, wet air.
    const double outside = season + daily + tempWander_ - 4.0 * nearbyStrength;
    r.heater = outside < 2.0;
    const double inside = outside + 7.0 + (r.heater ? 5.0 : 0.0) + random_.uniform(-0.1, 0.1);
    const double humidity = 70.0 - 2.0 * (daily + tempWander_) + 25.0 * nearbyStrength;
    // Pressure follows the wandering weather, with a dip under a storm.
    const double pressure = 1013.0 - 4.0 * tempWander_ - 3.0 * nearbyStrength;
    const auto scaled = [](double v, double scale) { return static_cast<int>(std::lround(v * scale)); };
    r.externalTemp = scaled(outside, 100.0);
    r.internalTemp = scaled(inside, 100.0);
    r.humidity = scaled(std::clamp(humidity, 15.0, 100.0), 10.0);
    r.pressure = scaled(pressure, 10.0);
    r.millSpeed = 1200 + static_cast<int>(random_.next() % 7) - 3;
    r.supplyVoltage = 1380 + static_cast<int>(random_.next() % 5) - 2;
    r.batteryVoltage = 1272 - (r.heater ? 8 : 0) + static_cast<int>(random_.next() % 3) - 1;
}

} // namespace kep::bench
