#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

/** The group filter worked out on paper: the cut-off laws of the filter parameter and the
    cookbook biquads in their textbook form, for tests to compare the patch against. */
namespace FilterResponse
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double quality = 0.8;

    /** The low-pass cut-off: 21500 Hz down to 20 Hz along a fourth power for x from 0 to -100. */
    inline double lowPassCutoff (double x)
    {
        return 20.0 + 21480.0 * std::pow ((100.0 + std::min (0.0, x)) / 100.0, 4.0);
    }

    /** The high-pass cut-off: 20 Hz up to 21500 Hz along a fourth power for x from 0 to 100. */
    inline double highPassCutoff (double x)
    {
        return 20.0 + 21480.0 * std::pow (std::max (0.0, x) / 100.0, 4.0);
    }

    /** What the stages use: never above 0.49 times the sample rate. */
    inline double usableCutoff (double f, double rate)
    {
        return std::min (f, 0.49 * rate);
    }

    struct Biquad
    {
        double b0, b1, b2, a0, a1, a2;
    };

    /** The audio EQ cookbook's low-pass or high-pass, before normalising by a0. */
    inline Biquad cookbook (bool highPass, double f, double rate, double q = quality)
    {
        const auto w0 = 2.0 * pi * f / rate;
        const auto alpha = std::sin (w0) / (2.0 * q);
        const auto cw = std::cos (w0);

        if (highPass)
            return { (1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha };

        return { (1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha };
    }

    /** H (e^jw) of one biquad at frequency f. */
    inline std::complex<double> response (const Biquad& s, double f, double rate)
    {
        const auto z1 = std::polar (1.0, -2.0 * pi * f / rate);
        const auto z2 = z1 * z1;
        return (s.b0 + s.b1 * z1 + s.b2 * z2) / (s.a0 + s.a1 * z1 + s.a2 * z2);
    }

    /** The two biquads of a group for a filter parameter value, low-pass first. */
    inline std::vector<Biquad> groupStages (double x, double rate)
    {
        return { cookbook (false, usableCutoff (lowPassCutoff (x), rate), rate),
                 cookbook (true, usableCutoff (highPassCutoff (x), rate), rate) };
    }

    /** |H| of the low-pass then high-pass pair at frequency f. */
    inline double groupMagnitude (double x, double f, double rate)
    {
        std::complex<double> h (1.0, 0.0);

        for (const auto& stage : groupStages (x, rate))
            h *= response (stage, f, rate);

        return std::abs (h);
    }

    /** The pair's first output sample for a unit step from silence: the two b0 / a0. */
    inline double groupFirstSample (double x, double rate)
    {
        auto gain = 1.0;

        for (const auto& stage : groupStages (x, rate))
            gain *= stage.b0 / stage.a0;

        return gain;
    }

    /** Runs a signal through the pair by the direct-form difference equation. */
    inline std::vector<double> filterSignal (double x, double rate, std::vector<double> signal)
    {
        for (const auto& s : groupStages (x, rate))
        {
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

            for (auto& v : signal)
            {
                const auto y = (s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2) / s.a0;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = y;
                v = y;
            }
        }

        return signal;
    }

    /** The amplitude of the component at frequency f over a whole number of its periods. */
    inline double amplitudeAt (const double* signal, size_t count, double f, double rate)
    {
        std::complex<double> sum (0.0, 0.0);

        for (size_t n = 0; n < count; ++n)
            sum += signal[n] * std::polar (1.0, -2.0 * pi * f * static_cast<double> (n) / rate);

        return 2.0 * std::abs (sum) / static_cast<double> (count);
    }
}
