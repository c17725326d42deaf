// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A made-up but plausible detector site: thunderstorms that drift across the
// detection range, the flashes, warnings and flags they cause, and the
// station's own sensors. Deterministic for a seed.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace kep::bench {

// One flash as the detector reports it in one of its four slots.
struct Flash {
    int distance = 0;    // hundredths of a km; 0 = empty slot
    int direction = 0;   // degrees clockwise from north, 0-359
    int polarity = 0;    // -1 or +1; 0 in an empty slot
    int peakCurrent = 0; // kA
    int strokes = 0;     // return strokes in the flash
};

// Flag bits; a reading's flag is their sum, so 0 means no flag.
inline constexpr int flagSelfTest = 1;
inline constexpr int flagHighField = 4;
inline constexpr int flagFlashInRange = 8;
inline constexpr int flagApproaching = 16;

// Everything a data line holds apart from its time stamp and counters of the file.
struct Reading {
    int field = 0;          // electric field, thousandths of a kV/m
    int fieldMean = 0;      // the same, averaged over about a minute
    int fieldMax = 0;       // envelopes that relax towards the mean
    int fieldMin = 0;
    int millSpeed = 0;      // field mill rotor, rpm
    int internalTemp = 0;   // hundredths of a degree Celsius
    int externalTemp = 0;
    int humidity = 0;       // tenths of a percent
    int pressure = 0;       // tenths of a hPa
    int supplyVoltage = 0;  // hundredths of a volt
    int batteryVoltage = 0;
    bool heater = false;
    int warningLevel = 0;   // 0 none, 1 caution, 2 warning, 3 alert
    int warningFlag = 0;    // sum of the flag bits above
    int warningTimer = 0;   // seconds until the present level may drop
    int flashes1Min = 0;    // flashes reported in the last minute
    int flashes10Min = 0;   // and in the last ten minutes
    int nearest10Min = 0;   // hundredths of a km; 0 = no flash in ten minutes
    std::array<Flash, 4> flashes{};
};

// xoshiro256** seeded through splitmix64: the same numbers on every platform,
// which std::mt19937 would give but the standard distributions would not.
class Random {
public:
    explicit Random(std::uint64_t seed);
    std::uint64_t next();
    double uniform();                      // [0, 1)
    double uniform(double low, double high);
    double normal();                       // mean 0, standard deviation 1

private:
    std::array<std::uint64_t, 4> s_{};
};

// How far a detector misplaces a flash. A range read from the signal's
// strength errs by a factor, drawn evenly from 1 - rangeShare to 1 +
// rangeShare; the direction errs by a normal error in degrees. Real
// detectors' ranges scatter by about 30 % and their directions by about 15
// degrees; the default is a perfect detector.
struct DetectorNoise {
    double rangeShare = 0;      // the largest error of the distance, as a share of it (0.3: 30 %), below 1
    double bearingDegrees = 0;  // standard deviation of the direction, degrees
};

// A storm cell's true track: a straight line at a constant velocity, in km
// east and north of the detector, which stands at the origin. Its flashes
// scatter about the centre by a normal error of `cellRadius` in each
// direction; they come most often half way through its life and never
// before `born` or from `dies` on.
struct StormTrack {
    std::int64_t born = 0;  // seconds since 1970-01-01 00:00:00, calendar time
    std::int64_t dies = 0;
    double east = 0, north = 0;                  // km, the centre at `born`
    double velocityEast = 0, velocityNorth = 0;  // km/h; not both 0
    double cellRadius = 4;                       // km
    double peakChance = 0.17;                    // chance of a flash per reading at the storm's height

    // Where the centre is at `t`, km east and north.
    std::array<double, 2> centreAt(std::int64_t t) const;
};

class StormModel {
public:
    // Readings are taken every `cadence` seconds. Storms arrive at random;
    // `noise` misplaces their flashes, drawn from numbers of their own, so
    // that the storms, the field and the sensors are those of a perfect
    // detector of the same seed.
    StormModel(std::uint64_t seed, int cadence, DetectorNoise noise = {});
    // The storms `storms` alone, in the order given, instead of random arrivals.
    StormModel(std::uint64_t seed, int cadence, const std::vector<StormTrack>& storms, DetectorNoise noise = {});

    // The tracks of the storms born so far, in the order they were born; the
    // given storms all from the start.
    const std::vector<StormTrack>& truth() const { return truth_; }

    // The reading at `t` (seconds since 1970-01-01 00:00:00, calendar time);
    // successive calls must step `t` by the cadence.
    Reading next(std::int64_t t);

private:
    // A storm cell moving on a straight track past the detector, which
    // stands at the origin; positions in km east and north.
    struct Storm {
        std::int64_t born = 0;
        double nearestEast = 0, nearestNorth = 0; // point of the track nearest the detector
        double headingEast = 0, headingNorth = 0; // unit vector of travel
        double alongBorn = 0, alongDies = 0;      // km along the track, negative before the nearest point
        double speed = 0;                         // km per second
        double peakChance = 0;                    // chance of a flash per reading at the storm's height
        double cellRadius = 0;                    // km; spread of the flashes around the centre
    };
    struct StormNow {
        double east, north, distance, along, strength; // strength 0..1 over the storm's life
    };
    struct RecentFlash {
        std::int64_t t;
        int distance;
    };

    std::int64_t stormGap();
    Storm newStorm(std::int64_t t);
    static Storm stormOf(const StormTrack& track);
    static StormTrack trackOf(const Storm& s);
    static StormNow stateOf(const Storm& s, std::int64_t t);
    Flash flashFrom(const StormNow& at, const Storm& s);
    void updateField(const std::vector<StormNow>& now, Reading& r);
    void updateWarnings(std::int64_t t, bool approaching, Reading& r);
    void updateSensors(std::int64_t t, double nearbyStrength, Reading& r);

    Random random_;
    Random noiseRandom_;  // only for the detector's noise
    DetectorNoise noise_;
    bool givenStorms_ = false;
    std::vector<StormTrack> truth_;
    double meanKeep_;    // share of the old mean kept per reading
    double jumpKeep_;    // share of a flash's field jump left after one reading
    double wanderStep_;  // degrees, largest step of the weather's wander per reading
    double wanderPull_;  // share of the wander taken back per reading
    std::int64_t nextStormAt_ = -1;
    std::vector<Storm> storms_;
    std::deque<RecentFlash> recent_;   // flashes of the last ten minutes
    // Last time a flash came within each warning distance (index = level).
    std::array<std::int64_t, 4> lastWithin_{};
    double fairField_ = 0.12;  // kV/m, the fair-weather field, wandering slowly
    double fieldJump_ = 0;     // kV/m, left over from recent near flashes
    double fieldMean_ = 0.12, fieldMax_ = 0.12, fieldMin_ = 0.12;
    double tempWander_ = 0;    // degrees, slow departure from the usual weather
};

} // namespace kep::bench
